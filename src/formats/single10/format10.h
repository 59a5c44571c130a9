#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/single10/image.h"
#include "setup/image_result.h"

namespace panelsmith::window {
class Form;
}

namespace panelsmith::formats::single10 {

/// The format's builder in the table of image formats. Reads the window's controls,
/// shown or hidden, through const accessors only. The elements no field stands for are
/// taken from `previous` when it is a 191-element image, and are 0 otherwise; `version`
/// is always 10. Ok with the whole image, valueClamped set when the video invalid
/// duration was 30 or more (stored as 30); Refused with the field when a control holds
/// a value its field cannot store (a slider beyond what its field holds). Colours are
/// taken as their low 24 bits.
Built CopyGUIToTSFormat10(const window::Form& form, std::span<const std::uint8_t> previous, int version);

/// The format's applier in the table of image formats. Checks the whole image first:
/// TooShort below 191 elements, WrongSize above, Refused (with the field) when a stored
/// value lies outside the range of the slider it goes to; then no control has changed.
/// Otherwise sets the controls field by field, each write running the control's own
/// event. Elements 0 and 1 and the elements no field stands for are never read, and a
/// text is read within its own 16 elements.
Applied CopyTSToGUIFormat10(std::span<const std::uint8_t> image, window::Form& form);

}  // namespace panelsmith::formats::single10
