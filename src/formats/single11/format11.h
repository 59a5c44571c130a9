#pragma once

#include <cstdint>
#include <span>

#include "setup/image_result.h"
#include "setup/image_shapes.h"

namespace panelsmith::window {
class Form;
}

namespace panelsmith::formats::single11 {

// A codec is written in the setup layer's vocabulary (bits, texts, colours, shapes,
// results): all of it is its own to use unqualified.
using namespace setup;

/// The image: 143 elements, the message type of a setup image and the format version.
inline constexpr std::size_t kImageSize = 143;
inline constexpr std::uint8_t kMessageType = kSetupImageType;
inline constexpr std::uint8_t kFormatVersion = 11;

/// The format-11 image of the window's controls, shown or hidden: 143 elements with
/// the header 24, 11, always Ok. Reads the controls only. A text longer than its field's
/// 15 places keeps its first 15 characters and is named in Built::shortenedTexts. A
/// colour button that holds no RGB colour is a caller's bug (std::overflow_error).
Built build(const window::Form& form);
/// The image of build alone.
Bytes buildImage(const window::Form& form);

/// Shows a format-11 image in the window's controls, field by field; each write runs the
/// control's own event. The header is not examined and elements after 142 are ignored.
/// An image shorter than 143 elements is refused (TooShort) before any control changes.
Applied applyImage(std::span<const std::uint8_t> image, window::Form& form);

/// The format's builder in the table of image formats: build; the previous image
/// and the version are not needed (every bit of the format belongs to a control).
Built CopyGUIToTSFormat11(const window::Form& form, std::span<const std::uint8_t> previous, int version);
/// The format's applier in the table of image formats: applyImage.
Applied CopyTSToGUIFormat11(std::span<const std::uint8_t> image, window::Form& form);

}  // namespace panelsmith::formats::single11
