#pragma once

#include <cstddef>
#include <span>

#include "setup/card_type.h"
#include "window/form.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// The catalogue of every control on the ten pages (design state).
std::span<const CatalogueRow> pageCatalogue();

/// Lays the whole window out for card type 1 or 2 and shows the pages.
void ChangeGUIType(app::Program& program, setup::CardType cardType);

/// The card type whose layout is shown: the input selector is visible exactly in the
/// dual-input layout.
setup::CardType shownLayoutCardType(const Form& form);

}  // namespace panelsmith::window
