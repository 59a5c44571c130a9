#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// The page controls' event handlers; each receives the index of the control that
/// raised the event and runs synchronously inside the write or action that raised it.
/// Program writes raise them as the operator's actions do, so the image appliers rely
/// on them to show dependent controls and relabel sliders.
void chkCheckBox_Click(app::Program& program, int index);
void optOptionButton_Click(app::Program& program, int index);
void sldSlider_Change(app::Program& program, int index);
void sldSlider_Scroll(app::Program& program, int index);
/// Keeps the text boxes free of characters the card cannot show (codes outside 32 to
/// 126), telling the operator "Invalid character" once for each pass that removed one.
void txtTextBox_Change(app::Program& program, int index);
void cmdCommandButton_Click(app::Program& program, int index);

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
