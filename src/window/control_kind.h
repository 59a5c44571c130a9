#pragma once

#include <cstdint>

namespace panelsmith::window {

/// The eight control arrays of the main window.
enum class Kind : std::uint8_t { Label, Frame, Option, Check, Combo, Slider, Text, Command };

}  // namespace panelsmith::window
