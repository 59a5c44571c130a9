#pragma once

// The setup image's shapes: one row per card type and version with the image's size.
// Every size and version the program uses is read from this table; the codecs that
// build and apply each shape sit in a layer of their own above the window, so the link
// and the file formats, which need the sizes only, know nothing of them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "setup/card_type.h"

namespace panelsmith::setup {

using Bytes = std::vector<std::uint8_t>;

/// Element 0 of every image: the message type that carries a setup image.
inline constexpr std::uint8_t kSetupImageType = 24;
/// Element 1 of every image: its version.
inline constexpr std::size_t kVersionElement = 1;

/// An image of one card type and version, and its size.
struct ImageShape {
    CardType cardType;
    int version;
    std::size_t size;
};

/// Every image shape the program knows, oldest first per card type.
inline constexpr std::array kImageShapes = {
    ImageShape{CardType::SingleInput, 10, 191},
    ImageShape{CardType::SingleInput, 11, 143},
    ImageShape{CardType::DualInput, 2, 347},
    ImageShape{CardType::DualInput, 3, 348},
};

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
