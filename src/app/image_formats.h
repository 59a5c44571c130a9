#pragma once

#include <array>
#include <cstddef>

namespace panelsmith::app {

/// One setup-image version of a card type and its size; byte 1 of an image holds its
/// version.
struct ImageFormat {
    int cardType;
    int version;
    std::size_t size;
};

/// Every image version the program knows, oldest first per card type.
inline constexpr std::array kImageFormats = {
    ImageFormat{1, 10, 191},
    ImageFormat{1, 11, 143},
    ImageFormat{2, 2, 347},
    ImageFormat{2, 3, 348},
};

/// The versions a card type takes: the oldest is that of old firmware, the newest the
/// one the program builds by default.
struct VersionRange {
    int cardType;
    int oldest;
    int newest;
};

/// The range of card type 1 or 2, read off the table above.
constexpr VersionRange versionRange(int cardType) {
    VersionRange range{cardType, 0, 0};
    for (const ImageFormat& format : kImageFormats) {
        if (format.cardType != cardType) continue;
        if (range.oldest == 0) range.oldest = format.version;
        range.newest = format.version;
    }
    return range;
}
static_assert(versionRange(1).oldest == 10 && versionRange(1).newest == 11);
static_assert(versionRange(2).oldest == 2 && versionRange(2).newest == 3);

}  // namespace panelsmith::app
