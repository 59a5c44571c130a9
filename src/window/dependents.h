#pragma once

// Controls that show, hide or resize others when their value changes: the tables the
// program's event handlers apply.

#include <array>

#include "setup/card_type.h"
#include "window/form.h"

namespace panelsmith::window {

/// A check box that shows a list while ticked and hides it while unticked (a greyed box
/// leaves it as it is), on the single-input card only.
struct CheckDependent {
    int box;
    int list;
};
/// The dependent list of check box `box`; null for a box without one.
const CheckDependent* checkDependent(int box);

/// What selecting an option shows or hides, as writes in their order.
struct OptionEffect {
    int option;
    setup::CardType cardType;  ///< None for every card type, or the only card type it acts on
    std::array<PropertyWrite, 2> writes;
};
/// The effect of selecting option `option`; null for an option without one.
const OptionEffect* optionEffect(int option);

}  // namespace panelsmith::window
