#pragma once

// What became of a setup image a codec built or applied: every layer may read it, the
// link and the files included, without knowing the codecs.

#include <cstdint>
#include <string_view>
#include <vector>

#include "setup/card_type.h"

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

/// The input whose block of settings holds a field on the dual-input card, which keeps
/// one block per input under the same field names; Common for every other field.
enum class InputBlock : std::uint8_t { Common, A, B };

/// What a refusal is about: the field, and the value that could not be shown or stored
/// beside the values that could. Values are in the control's own terms (a slider's
/// Value, not the stored byte), so that value and range compare; a text counts its
/// characters.
struct Refusal {
    std::string_view field = {};  ///< the field's name in its format's table
    CardType cardType = CardType::None;  ///< the card type of the format
    InputBlock input = InputBlock::Common;
    long long value = 0;
    long long lowest = 0;
    long long highest = 0;
    bool characters = false;  ///< value and range count a text's characters (lowest is 0)
    /// The slider that shows the value (its index in the window's catalogue), whose value
    /// label writes value and range in the window's units; -1 for none (a text, the version).
    int slider = -1;
    friend constexpr bool operator==(const Refusal&, const Refusal&) = default;
};

/// What an applier did. `refusal` says what a refusal is about.
struct Applied {
    ImageResult result = ImageResult::Ok;
    Refusal refusal = {};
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
    /// The texts longer than their fields, stored as their first characters that fit
    /// (field names of the format's table, in image order); belongs to this image only.
    std::vector<std::string_view> shortenedTexts = {};
    /// What a refusal is about.
    Refusal refusal = {};
    friend constexpr bool operator==(const Built& built, ImageResult result) { return built.result == result; }
};

}  // namespace panelsmith::setup
