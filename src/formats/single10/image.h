#pragma once

// The format-10 image's shape and limit, which its field table and its codec share.

#include <cstddef>
#include <cstdint>

#include "setup/image_shapes.h"

namespace panelsmith::formats::single10 {

// A codec is written in the setup layer's vocabulary (bits, texts, colours, shapes,
// results): all of it is its own to use unqualified.
using namespace setup;

/// The image of old single-input firmware: 191 elements, the message type of a setup
/// image and the format version, then fields aligned on whole elements.
inline constexpr std::size_t kImageSize = 191;
inline constexpr std::uint8_t kMessageType = kSetupImageType;
inline constexpr std::uint8_t kFormatVersion = 10;

/// The longest video invalid duration, in frames, the old firmware takes: a longer one
/// is sent as this and the build says so (Built::valueClamped).
inline constexpr int kVideoInvalidLimit = 30;

}  // namespace panelsmith::formats::single10
