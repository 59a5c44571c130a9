#pragma once

#include <array>
#include <cstdint>

#include "link/link_state.h"

namespace panelsmith::link {

/// The CRC-16 table for polynomial 0x1021, most significant bit first: entry i is the
/// CRC of the single byte i with a zero start value.
std::array<std::uint32_t, 256> crc16Table();

/// Fills the link's CRC-16 table; called once at start-up before any frame.
void BuildCrcTable(LinkState& link);

}  // namespace panelsmith::link
