#pragma once

#include <array>
#include <cstdint>

#include "app/program_state.h"
#include "platform/settings.h"
#include "setup/card_type.h"

namespace panelsmith::app {

class Program;

using ModelName = std::array<std::uint8_t, 10>;
/// "Z410QRL" and three zero bytes.
inline constexpr ModelName kZ410Name = {'Z', '4', '1', '0', 'Q', 'R', 'L', 0, 0, 0};
/// "Z411QRL-PX".
inline constexpr ModelName kZ411Name = {'Z', '4', '1', '1', 'Q', 'R', 'L', '-', 'P', 'X'};

/// The card type stored under "CardType": a trimmed whole number; anything else is 1.
setup::CardType storedCardType(const platform::Settings& settings);
/// The single- or dual-input card; falls back to the setting (and rewrites CardName) when CardName holds
/// neither model name. Given the program, its state and settings.
setup::CardType GetCurrentCardType(ProgramState& state, const platform::Settings& settings);
setup::CardType GetCurrentCardType(Program& program);
/// CardName for no card (all zero), or the single- or dual-input card; any other
/// value changes nothing. Given the program, its state.
void SetCurrentCardType(ProgramState& state, setup::CardType cardType);
void SetCurrentCardType(Program& program, setup::CardType cardType);
/// Ticks the Configuration Type item of the current card type and stores it.
void UpdateMenuCardTypeCheckboxes(Program& program);

}  // namespace panelsmith::app
