#pragma once

// What became of a setup image a codec built or applied: every layer may read it, the
// link and the files included, without knowing the codecs.

#include <cstdint>
#include <string_view>
#include <vector>

namespace panelsmith::setup {

/// What became of an image built or applied. The window is left as it was on anything
/// but Ok.
enum class ImageResult : std::uint8_t {
    Ok,
    TooShort,           ///< the image is shorter than its format needs
    WrongSize,          ///< the image is not the size of its version
    UnsupportedFormat,  ///< no codec for this card type and version
    Refused,            ///< a stored value no control can show, or a value no field can hold
};

/// What an applier did. `field` names the field a refusal is about.
struct Applied {
    ImageResult result = ImageResult::Ok;
    std::string_view field = {};
    friend constexpr bool operator==(const Applied& applied, ImageResult result) { return applied.result == result; }
};

/// What a builder made.
struct Built {
    ImageResult result = ImageResult::Ok;
    /// The whole image, header included; empty unless Ok.
    std::vector<std::uint8_t> image = {};
    /// A value was limited to what the format can hold (format 10 and the video invalid
    /// duration); belongs to this image only.
    bool valueClamped = false;
    /// The field a refusal is about.
    std::string_view field = {};
    friend constexpr bool operator==(const Built& built, ImageResult result) { return built.result == result; }
};

}  // namespace panelsmith::setup
