#pragma once

#include <cstdint>

namespace panelsmith::setup {

/// The card a setup belongs to. The numbers are those stored under "CardType" and
/// in configuration files; None clears the model name. A number read from outside
/// may hold any other value: it then stands for no card the program knows.
enum class CardType : int {
    None = 0,
    SingleInput = 1,  ///< Z410QRL
    DualInput = 2,    ///< Z411QRL-PX
};

/// The number a card type is stored as.
constexpr int cardTypeNumber(CardType type) { return static_cast<int>(type); }

/// A known card type (single- or dual-input).
constexpr bool isKnownCardType(CardType type) {
    return type == CardType::SingleInput || type == CardType::DualInput;
}

}  // namespace panelsmith::setup
