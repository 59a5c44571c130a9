/*
 * Decodes the fixed 15-place packed text at (b, p) back into characters, checking the whole field
 * fits before reading any bit.
 */
#include "setup/bits.h"

namespace panelsmith::setup {

std::string GetStringFromTS(std::span<const std::uint8_t> image, int b, int p) {
    detail::checkAddress(b, p, kTextPlaceBits);
    detail::checkFits(image.size(), b, p, kTextFieldBits);
    constexpr std::uint32_t kLastPrintable = 126;
    std::string text;
    long long first = detail::firstStreamBit(b, p);
    for (int place = 0; place < kTextPlaces; ++place, first += kTextPlaceBits) {
        const auto code = static_cast<std::uint32_t>(detail::takeBits(image, first, kTextPlaceBits)) + kTextCodeBase;
        // The filler 95 decodes to 127, above 126, so padding places add nothing; codes run
        // 32..159.
        if (code <= kLastPrintable) text.push_back(static_cast<char>(code));
    }
    return text;
}

}  // namespace panelsmith::setup
