#pragma once

#include <cstdint>
#include <span>

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// The factory-default image of the single-input card: format 11, 143 elements.
std::span<const std::uint8_t> singleInputDefaults();
/// The factory-default image of the dual-input card: version 3, 348 elements, both
/// inputs complete.
std::span<const std::uint8_t> dualInputDefaults();

/// TransSetup becomes the factory-default image of the current card type, whatever it
/// held before; nothing else changes. The caller shows it with CopyTSToGUI.
void SetDefaultValues(app::Program& program);

}  // namespace panelsmith::window
