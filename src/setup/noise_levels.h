#pragma once

// The card's level table: the dual-input card stores its picture noise level, 1 to 10 on
// the slider, as one of these codes. The window's look-up tables hold the same levels.

#include <array>

namespace panelsmith::setup {

/// The picture noise level's codes, by slider value kNoiseLevelLowest up.
inline constexpr std::array<int, 10> kNoiseLevelCodes = {28, 30, 32, 33, 34, 35, 36, 37, 38, 40};
inline constexpr int kNoiseLevelLowest = 1;

}  // namespace panelsmith::setup
