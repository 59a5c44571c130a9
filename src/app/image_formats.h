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

}  // namespace panelsmith::app
