#pragma once

#include <array>
#include <cstdint>

namespace panelsmith::app {

class Program;

using ModelName = std::array<std::uint8_t, 10>;
/// "Z410QRL" and three zero bytes.
inline constexpr ModelName kZ410Name = {'Z', '4', '1', '0', 'Q', 'R', 'L', 0, 0, 0};
/// "Z411QRL-PX".
inline constexpr ModelName kZ411Name = {'Z', '4', '1', '1', 'Q', 'R', 'L', '-', 'P', 'X'};

/// The card type stored under "CardType": a trimmed whole number; anything else is 1.
int storedCardType(const Program& program);
/// 1 or 2; falls back to the setting (and rewrites CardName) when CardName holds
/// neither model name.
int GetCurrentCardType(Program& program);
/// CardName for card type 0 (all zero), 1 or 2; any other value changes nothing.
void SetCurrentCardType(Program& program, int cardType);
/// Ticks the Configuration Type item of the current card type and stores it.
void UpdateMenuCardTypeCheckboxes(Program& program);
/// Options > Configuration Type.
void mnuOptionsCardTypeContents_Click(Program& program, int index);

}  // namespace panelsmith::app
