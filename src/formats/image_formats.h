#pragma once

// The setup image's codecs: one row per image shape naming the codec that builds and
// applies it. The shapes themselves (sizes and versions) are the setup layer's; this
// table only adds to each the functions of its codec folder.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/dual/dual_input.h"
#include "formats/single10/format10.h"
#include "formats/single11/format11.h"
#include "setup/card_type.h"
#include "setup/image_result.h"
#include "setup/image_shapes.h"
#include "window/form.h"

namespace panelsmith::formats {

using setup::Applied;
using setup::Built;
using setup::CardType;

/// Shows `image` in the window's controls. Checks the whole image first: anything but Ok
/// changes no control. Every control write runs that control's own event.
using ApplyFn = Applied (*)(std::span<const std::uint8_t> image, window::Form& form);
/// Builds an image of `version` from the window's controls (read only). `previous` is the
/// image held before; a format that keeps bytes no control stands for takes them from it.
using BuildFn = Built (*)(const window::Form& form, std::span<const std::uint8_t> previous, int version);

/// One image format: a card type's version and its codec.
struct ImageFormat {
    CardType cardType;
    int version;
    ApplyFn apply;
    BuildFn build;
    /// The size of its image, from the shapes.
    constexpr std::size_t size() const { return setup::formatSize(cardType, version).value_or(0); }
};

/// Every image format the program knows, oldest first per card type.
inline constexpr std::array kImageFormats = {
    ImageFormat{CardType::SingleInput, 10, &single10::CopyTSToGUIFormat10, &single10::CopyGUIToTSFormat10},
    ImageFormat{CardType::SingleInput, 11, &single11::CopyTSToGUIFormat11, &single11::CopyGUIToTSFormat11},
    ImageFormat{CardType::DualInput, 2, &dual::CopyTSToGUIDualInput, &dual::CopyGUIToTSDualInput},
    ImageFormat{CardType::DualInput, 3, &dual::CopyTSToGUIDualInput, &dual::CopyGUIToTSDualInput},
};
static_assert(std::ranges::all_of(kImageFormats,
                                  [](const ImageFormat& format) { return format.apply && format.build; }),
              "every image format has its applier and its builder");
static_assert(kImageFormats.size() == setup::kImageShapes.size() &&
                  std::ranges::equal(kImageFormats, setup::kImageShapes,
                                     [](const ImageFormat& format, const setup::ImageShape& shape) {
                                         return format.cardType == shape.cardType && format.version == shape.version;
                                     }),
              "one codec for every image shape, in the shapes' order");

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

}  // namespace panelsmith::formats
