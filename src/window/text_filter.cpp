#include "window/text_filter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace panelsmith::window {

namespace {

// The card shows none of the characters outside 32 to 126.
constexpr unsigned char kFirstShownCode = 32;
constexpr unsigned char kLastShownCode = 126;
constexpr std::ptrdiff_t kLargestCount = 255;

}  // namespace

std::string RemoveCharacter(std::string_view text, char character) {
    std::string out;
    out.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [character](char c) { return c != character; });
    return out;
}

std::uint8_t CountCharacter(std::string_view text, char character) {
    const auto count = std::count(text.begin(), text.end(), character);
    return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(count, kLargestCount));
}

std::string RemoveInvalidCharacters(std::string text) {
    std::string result = text;
    std::size_t limit = text.size();
    // Positions count from 1. The second bound only matters for texts with more than
    // 255 of one character, which CountCharacter cannot count.
    for (std::size_t position = 1; position <= limit && position <= result.size(); ++position) {
        text = result;
        const char character = text[position - 1];
        const auto code = static_cast<unsigned char>(character);
        if (code < kFirstShownCode || code > kLastShownCode) {
            result = RemoveCharacter(text, character);
            limit -= CountCharacter(text, character);
        }
    }
    return result;
}

}  // namespace panelsmith::window
