#pragma once

// The setup image's formats: one row per card type and version, with the image's size
// and the codec that builds and applies it. Every size and version the program uses is
// read from this table.
//
// The link and the file formats need the sizes but never the codecs: they read the
// shapes (kImageShapes and the functions over it), which are worked out from the table
// at compile time and refer to no codec.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "setup/card_type.h"

namespace panelsmith::window {
class Form;
}

namespace panelsmith::setup {

using Bytes = std::vector<std::uint8_t>;

/// Element 0 of every image: the message type that carries a setup image.
inline constexpr std::uint8_t kSetupImageType = 24;
/// Element 1 of every image: its version.
inline constexpr std::size_t kVersionElement = 1;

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
    Bytes image = {};
    /// A value was limited to what the format can hold (format 10 and the video invalid
    /// duration); belongs to this image only.
    bool valueClamped = false;
    /// What a refusal is about.
    Refusal refusal = {};
    friend constexpr bool operator==(const Built& built, ImageResult result) { return built.result == result; }
};

/// Shows `image` in the window's controls. Checks the whole image first: anything but Ok
/// changes no control. Every control write runs that control's own event.
using ApplyFn = Applied (*)(std::span<const std::uint8_t> image, window::Form& form);
/// Builds an image of `version` from the window's controls (read only). `previous` is the
/// image held before; a format that keeps bytes no control stands for takes them from it.
using BuildFn = Built (*)(const window::Form& form, std::span<const std::uint8_t> previous, int version);

/// One image format: a card type's version, its size, and its codec.
struct ImageFormat {
    CardType cardType;
    int version;
    std::size_t size;
    ApplyFn apply;
    BuildFn build;
};

// The codecs, each defined in its own folder.
namespace single11 {
Applied CopyTSToGUIFormat11(std::span<const std::uint8_t> image, window::Form& form);
Built CopyGUIToTSFormat11(const window::Form& form, std::span<const std::uint8_t> previous, int version);
}  // namespace single11
namespace single10 {
Applied CopyTSToGUIFormat10(std::span<const std::uint8_t> image, window::Form& form);
Built CopyGUIToTSFormat10(const window::Form& form, std::span<const std::uint8_t> previous, int version);
}  // namespace single10
namespace dual {
Applied CopyTSToGUIDualInput(std::span<const std::uint8_t> image, window::Form& form);
Built CopyGUIToTSDualInput(const window::Form& form, std::span<const std::uint8_t> previous, int version);
}  // namespace dual

/// Every image format the program knows, oldest first per card type.
inline constexpr std::array kImageFormats = {
    ImageFormat{CardType::SingleInput, 10, 191, &single10::CopyTSToGUIFormat10, &single10::CopyGUIToTSFormat10},
    ImageFormat{CardType::SingleInput, 11, 143, &single11::CopyTSToGUIFormat11, &single11::CopyGUIToTSFormat11},
    ImageFormat{CardType::DualInput, 2, 347, &dual::CopyTSToGUIDualInput, &dual::CopyGUIToTSDualInput},
    ImageFormat{CardType::DualInput, 3, 348, &dual::CopyTSToGUIDualInput, &dual::CopyGUIToTSDualInput},
};
static_assert(std::ranges::all_of(kImageFormats,
                                  [](const ImageFormat& format) { return format.apply && format.build; }),
              "every image format has its applier and its builder");

/// The codec of an image of `version` for `cardType`: its own row, or the newest format
/// of the card type for any other version (format 11 takes every single-input version
/// but 10). Null for a card type without formats.
constexpr const ImageFormat* formatFor(CardType cardType, int version) {
    const ImageFormat* newest = nullptr;
    for (const ImageFormat& format : kImageFormats) {
        if (format.cardType != cardType) continue;
        if (format.version == version) return &format;
        newest = &format;
    }
    return newest;
}

/// A format without its codec.
struct ImageShape {
    CardType cardType;
    int version;
    std::size_t size;
};

/// The table's shapes, free of the codecs.
inline constexpr auto kImageShapes = [] {
    std::array<ImageShape, kImageFormats.size()> shapes{};
    for (std::size_t i = 0; i < kImageFormats.size(); ++i)
        shapes[i] = {kImageFormats[i].cardType, kImageFormats[i].version, kImageFormats[i].size};
    return shapes;
}();

/// The versions a card type takes: the oldest is that of old firmware, the newest the
/// one the program builds by default. Both 0 for a card type without formats.
struct VersionRange {
    CardType cardType;
    int oldest;
    int newest;
};

constexpr VersionRange versionRange(CardType cardType) {
    VersionRange range{cardType, 0, 0};
    for (const ImageShape& shape : kImageShapes) {
        if (shape.cardType != cardType) continue;
        if (range.oldest == 0) range.oldest = shape.version;
        range.newest = shape.version;
    }
    return range;
}
static_assert(versionRange(CardType::SingleInput).oldest == 10 && versionRange(CardType::SingleInput).newest == 11);
static_assert(versionRange(CardType::DualInput).oldest == 2 && versionRange(CardType::DualInput).newest == 3);

/// The size of `cardType`'s image of exactly `version`; nullopt for a version it has no
/// format of.
constexpr std::optional<std::size_t> formatSize(CardType cardType, int version) {
    for (const ImageShape& shape : kImageShapes)
        if (shape.cardType == cardType && shape.version == version) return shape.size;
    return std::nullopt;
}

/// The size a card sends an image of `version` in: 0 below the card type's oldest
/// version; a version above the newest has the newest's size.
constexpr std::size_t imageSize(CardType cardType, int version) {
    const VersionRange range = versionRange(cardType);
    if (range.oldest == 0 || version < range.oldest) return 0;
    return formatSize(cardType, version < range.newest ? version : range.newest).value_or(0);
}

/// The size of the card type's newest image: the size its layout holds.
constexpr std::size_t layoutSize(CardType cardType) {
    return formatSize(cardType, versionRange(cardType).newest).value_or(0);
}

/// The card type whose formats have an image of `size`; None for any other size.
constexpr CardType cardTypeOfImageSize(std::size_t size) {
    for (const ImageShape& shape : kImageShapes)
        if (shape.size == size) return shape.cardType;
    return CardType::None;
}

}  // namespace panelsmith::setup
