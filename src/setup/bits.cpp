#include "setup/bits.h"

namespace panelsmith::setup {

void FillBinaryArray(BitArray& bits, bool value) { bits.fill(value); }

int BinaryToDecimal(const BitArray& bits) {
    int value = 0;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) value += 1 << i;
    return value;
}

std::uint64_t BinaryToDecimalAnyLength(const std::vector<bool>& bits) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) value += std::uint64_t{1} << i;
    return value;
}

void DecimalToBinary(BitArray& bits, std::uint8_t value) {
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = ((value >> i) & 1u) != 0;
}

void DecimalToBinaryAnyLength(std::vector<bool>& bits, long long value, int n) {
    bits.assign(bits.size(), false);
    const auto size = bits.size();
    // Only a value the array can hold is taken; a negative one sets nothing either.
    if (value < 0 || (size < 63 && value >= (1LL << size))) return;
    long long remaining = value;
    for (int k = n - 1; k >= 0; --k) {
        if ((1LL << k) <= remaining) {
            bits.at(static_cast<std::size_t>(k)) = true;
            remaining -= 1LL << k;
        }
    }
}

void GetBitsFromTS(std::vector<bool>& bits, std::span<const std::uint8_t> image, int b, int p, int n) {
    const std::uint32_t value = getField(image, b, p, n);
    bits.assign(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) bits[static_cast<std::size_t>(i)] = ((value >> i) & 1u) != 0;
}

std::string GetStringFromTS(std::span<const std::uint8_t> image, int b, int p) {
    detail::checkAddress(b, p, kTextPlaceBits);
    detail::checkFits(image.size(), b, p, kTextFieldBits);
    constexpr std::uint32_t kLastPrintable = 126;
    std::string text;
    long long first = detail::firstStreamBit(b, p);
    for (int place = 0; place < kTextPlaces; ++place, first += kTextPlaceBits) {
        const auto code = static_cast<std::uint32_t>(detail::takeBits(image, first, kTextPlaceBits)) + kTextCodeBase;
        if (code <= kLastPrintable) text.push_back(static_cast<char>(code));
    }
    return text;
}

}  // namespace panelsmith::setup
