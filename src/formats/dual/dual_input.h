#pragma once

#include <cstdint>
#include <span>

#include "formats/dual/fields.h"
#include "setup/image_result.h"
#include "setup/image_shapes.h"

namespace panelsmith::window {
class Form;
}

namespace panelsmith::formats::dual {

// A codec is written in the setup layer's vocabulary (bits, texts, colours, shapes,
// results): all of it is its own to use unqualified.
using namespace setup;

/// The input the window shows: the one whose selector button is black; None when
/// neither is.
Input shownInput(const window::Form& form);

/// The dual-input image of `version` (347 elements for version 2, 348 for any other)
/// from the window's controls, read only. Starts from `previous`, cut or padded with
/// zeros to the size: the block of the input not shown, the other input's bits of the
/// shared elements and the untouched elements keep what it held. The shown input's own
/// elements and the common part are rebuilt whole from 0. A value no field can hold
/// (a slider outside its field, a text over 16 characters, a version outside a byte)
/// refuses the build (Refused, the field named) and nothing is built. Colour buttons
/// count with the low 24 bits of their colour.
Built buildImage(const window::Form& form, std::span<const std::uint8_t> previous, int version);

/// Shows the shown input's block and the common part of a dual-input image in the
/// window; the element 347 only for version 3 and later. Checks first, before any
/// control changes: the image holds at least 347 elements (348 from version 3 on;
/// TooShort) and at most 348 (WrongSize), and every stored value of both blocks and the
/// common part lies in its slider's range (Refused, the field named). Each control write
/// runs that control's own event.
Applied applyImage(std::span<const std::uint8_t> image, window::Form& form);

/// The layout's builder in the table of image formats: buildImage.
Built CopyGUIToTSDualInput(const window::Form& form, std::span<const std::uint8_t> previous, int version);
/// The layout's applier in the table of image formats: applyImage.
Applied CopyTSToGUIDualInput(std::span<const std::uint8_t> image, window::Form& form);

}  // namespace panelsmith::formats::dual
