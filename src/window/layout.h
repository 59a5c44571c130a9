#pragma once

#include <span>

#include "window/form.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// The catalogue of every control on the ten pages (design state).
std::span<const CatalogueRow> pageCatalogue();

/// Lays the whole window out for card type 1 or 2 and shows the pages.
void ChangeGUIType(app::Program& program, int cardType);

}  // namespace panelsmith::window
