#pragma once

// The filter that keeps the card's texts to the characters it can show.

#include <cstdint>
#include <string>
#include <string_view>

namespace panelsmith::window {

// The text filter. Text is single-byte: one character per byte.

/// `text` without any occurrence of `character` (exact comparison).
std::string RemoveCharacter(std::string_view text, char character);
/// How often `character` occurs in `text`; a Byte, so it stops counting at 255.
std::uint8_t CountCharacter(std::string_view text, char character);
/// One pass of the filter over `text`. After removing a character it moves on to the
/// next position, so the character that slid into the examined place is left for the
/// next pass: callers repeat until a pass removes nothing.
std::string RemoveInvalidCharacters(std::string text);

}  // namespace panelsmith::window
