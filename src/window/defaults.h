#pragma once

#include <cstdint>
#include <span>

#include "setup/card_type.h"

namespace panelsmith::window {

/// The factory-default image of the single-input card: format 11, 143 elements.
std::span<const std::uint8_t> singleInputDefaults();
/// The factory-default image of the dual-input card: version 3, 348 elements, both
/// inputs complete.
std::span<const std::uint8_t> dualInputDefaults();

/// The factory-default image of `cardType`; empty for a value that is neither card.
std::span<const std::uint8_t> defaultImage(setup::CardType cardType);

}  // namespace panelsmith::window
