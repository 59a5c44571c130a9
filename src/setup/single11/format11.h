#pragma once

#include <cstdint>
#include <span>

#include "app/dispatch.h"
#include "app/program.h"

namespace panelsmith::window {
class Form;
}

namespace panelsmith::setup::single11 {

/// The image: 143 elements, the message type of a setup image and the format version.
inline constexpr std::size_t kImageSize = 143;
inline constexpr std::uint8_t kMessageType = 24;
inline constexpr std::uint8_t kFormatVersion = 11;

/// The format-11 image of the window's controls, shown or hidden: 143 elements with
/// the header 24, 11. Reads the controls only. A colour button that holds no RGB colour
/// is a caller's bug (std::overflow_error).
app::Bytes buildImage(window::Form& form);

/// Shows a format-11 image in the window's controls, field by field; each write runs the
/// control's own event. The header is not examined and elements after 142 are ignored.
/// An image shorter than 143 elements is refused (TooShort) before any control changes.
app::ImageResult applyImage(std::span<const std::uint8_t> image, window::Form& form);

/// TransSetup becomes the format-11 image of the window; it is replaced only once the
/// image is complete.
app::ImageResult CopyGUIToTSFormat11(app::Program& program);
/// Shows TransSetup in the window as a format-11 image (see applyImage).
app::ImageResult CopyTSToGUIFormat11(app::Program& program);

}  // namespace panelsmith::setup::single11
