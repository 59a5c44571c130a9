#pragma once

// Bit, byte and text helpers shared by every setup-image format, and the field
// accessors of the setup image.
//
// A field is addressed by image byte b, bit p and width n. Image byte b is element
// b + 1 of the image (image byte 0 is the version byte). The field's most significant
// bit sits at bit p of that element (7 = most significant) and the field runs on
// downwards, continuing at bit 7 of the next element after bit 0. Seen as one stream,
// the bits run from element 0 bit 7 to the last element's bit 0.
//
// The accessors check the whole field against the image before they touch it: a field
// that does not fit throws std::out_of_range and nothing has been written.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace panelsmith::setup {

/// The widest numeric field the accessors carry.
inline constexpr int kMaxFieldWidth = 32;
/// A packed text place: 7 bits holding the character code minus 32.
inline constexpr int kTextPlaceBits = 7;
/// Format-11 texts: 15 places.
inline constexpr int kTextPlaces = 15;
inline constexpr int kTextFieldBits = kTextPlaces * kTextPlaceBits;
/// What a place after the end of the text holds.
inline constexpr std::uint32_t kTextFiller = 95;
inline constexpr int kTextCodeBase = 32;

namespace detail {

constexpr long long firstStreamBit(int b, int p) { return (static_cast<long long>(b) + 1) * 8 + (7 - p); }

constexpr void checkAddress(int b, int p, int n) {
    if (p < 0 || p > 7) throw std::invalid_argument("field bit position out of 0..7");
    if (n < 1) throw std::invalid_argument("field width below 1");
    if (b < -1) throw std::out_of_range("field before the image");
}

constexpr void checkFits(std::size_t size, int b, int p, long long bits) {
    const long long last = firstStreamBit(b, p) + bits - 1;
    if (last / 8 >= static_cast<long long>(size)) throw std::out_of_range("field beyond the image");
}

// The stream bits of a field that is known to fit.
constexpr void putBits(std::span<std::uint8_t> image, std::uint64_t value, long long first, int n) {
    for (int i = n - 1; i >= 0; --i, ++first) {
        const auto element = static_cast<std::size_t>(first / 8);
        const auto mask = static_cast<std::uint8_t>(0x80u >> (first % 8));
        if ((value >> i) & 1u)
            image[element] = static_cast<std::uint8_t>(image[element] | mask);
        else
            image[element] = static_cast<std::uint8_t>(image[element] & ~mask);
    }
}

constexpr std::uint64_t takeBits(std::span<const std::uint8_t> image, long long first, int n) {
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i, ++first) {
        const auto element = static_cast<std::size_t>(first / 8);
        value = (value << 1) | ((image[element] >> (7 - first % 8)) & 1u);
    }
    return value;
}

}  // namespace detail

/// Writes `value` as the field (b, p, n); every bit outside the field keeps its value.
/// A value below 0 or not below 2^n is written as 0. n runs 1..32.
constexpr void CopyBitsToTS(std::span<std::uint8_t> image, long long value, int b, int p, int n) {
    detail::checkAddress(b, p, n);
    if (n > kMaxFieldWidth) throw std::invalid_argument("field wider than 32 bits");
    detail::checkFits(image.size(), b, p, n);
    const bool fits = value >= 0 && value < (1LL << n);
    detail::putBits(image, fits ? static_cast<std::uint64_t>(value) : 0u, detail::firstStreamBit(b, p), n);
}

/// The value of the field (b, p, n), most significant bit first.
constexpr std::uint32_t getField(std::span<const std::uint8_t> image, int b, int p, int n) {
    detail::checkAddress(b, p, n);
    if (n > kMaxFieldWidth) throw std::invalid_argument("field wider than 32 bits");
    detail::checkFits(image.size(), b, p, n);
    return static_cast<std::uint32_t>(detail::takeBits(image, detail::firstStreamBit(b, p), n));
}

/// Writes `text` as a packed text of bitCount / 7 places from (b, p): each character as
/// its single-byte code minus 32 (a code below 32 or above 159 stores 0), then the
/// filler 95 in the remaining places. A text with more characters than places keeps
/// its first ones that fit, never a blank field. Returns whether the whole text was
/// stored: false for a shortened text, and for a bitCount that is not a multiple of 7,
/// which writes nothing.
constexpr bool CopyStringToTS(std::span<std::uint8_t> image, std::string_view text, int b, int p, int bitCount) {
    if (bitCount < 1 || bitCount % kTextPlaceBits != 0) return false;
    const auto places = static_cast<std::size_t>(bitCount / kTextPlaceBits);
    const bool whole = text.size() <= places;
    text = text.substr(0, std::min(text.size(), places));
    detail::checkAddress(b, p, kTextPlaceBits);
    detail::checkFits(image.size(), b, p, bitCount);
    long long first = detail::firstStreamBit(b, p);
    for (std::size_t place = 0; place < places; ++place, first += kTextPlaceBits) {
        const long long code = place < text.size()
                                   ? static_cast<long long>(static_cast<unsigned char>(text[place])) - kTextCodeBase
                                   : static_cast<long long>(kTextFiller);
        const bool fits = code >= 0 && code < (1LL << kTextPlaceBits);
        detail::putBits(image, fits ? static_cast<std::uint64_t>(code) : 0u, first, kTextPlaceBits);
    }
    return whole;
}

/// Reads the 15 places of a packed text from (b, p); places whose code + 32 lies
/// outside 32..126 (the filler among them) add nothing but do not end the text.
std::string GetStringFromTS(std::span<const std::uint8_t> image, int b, int p);

/// The bytes of a text field of the byte-aligned formats (format 10, dual input).
inline constexpr int kTextFieldBytes = 16;
/// The text stored from `element` on in a byte-aligned format: up to its first zero
/// byte, and never past its own kTextFieldBytes, so it cannot run into the next field.
inline std::string zeroEndedText(std::span<const std::uint8_t> image, int element) {
    const auto first = image.begin() + element;
    const auto last = first + kTextFieldBytes;
    return std::string(first, std::find(first, last, std::uint8_t{0}));
}

/// The largest colour value: red + 256*green + 65536*blue with parts 0..255.
inline constexpr std::uint32_t kMaxColour = 0xFFFFFF;

/// The red, green and blue parts of a colour value. A value above kMaxColour (a system
/// colour) has no such parts: std::overflow_error.
constexpr std::uint8_t GetByte0(std::uint32_t colour) {
    if (colour > kMaxColour) throw std::overflow_error("not a colour value");
    return static_cast<std::uint8_t>(colour & 0xFFu);
}
constexpr std::uint8_t GetByte1(std::uint32_t colour) {
    if (colour > kMaxColour) throw std::overflow_error("not a colour value");
    return static_cast<std::uint8_t>((colour >> 8) & 0xFFu);
}
constexpr std::uint8_t GetByte2(std::uint32_t colour) {
    if (colour > kMaxColour) throw std::overflow_error("not a colour value");
    return static_cast<std::uint8_t>((colour >> 16) & 0xFFu);
}

/// A stored byte 128..255 of a signed field as its value -128..-1.
constexpr int ByteToSigned(int x) { return x - 256; }
/// A negative value -128..-1 as the byte 128..255 that stores it.
constexpr int SignedToByte(int x) { return x + 256; }

/// The colours of the bar-graph colour codes 0 to 5: white, black, grey, yellow, red,
/// green. Code 6 stands for a custom colour stored beside it, 7 for no change.
inline constexpr std::array<std::uint32_t, 6> kBarGraphColours = {
    255u + 256u * 255u + 65536u * 255u,  // 0 white
    0u,                                  // 1 black
    111u + 256u * 111u + 65536u * 111u,  // 2 grey
    192u + 256u * 192u,                  // 3 yellow
    191u,                                // 4 red
    256u * 191u,                         // 5 green
};
inline constexpr int kColourCodeCustom = 6;

/// The colour bar-graph colour code `code` shows: its own for codes 0 to 5, the custom
/// colour stored beside it for kColourCodeCustom (`custom()`, asked for that code
/// alone), none for any other code: the button keeps its colour.
template <class CustomColour>
constexpr std::optional<std::uint32_t> barGraphColour(std::uint32_t code, CustomColour custom) {
    if (code < kBarGraphColours.size()) return kBarGraphColours[code];
    if (code == kColourCodeCustom) return custom();
    return std::nullopt;
}

}  // namespace panelsmith::setup
