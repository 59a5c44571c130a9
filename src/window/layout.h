#pragma once

#include <cstddef>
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

/// The card type whose layout is shown: the input selector is visible exactly in the
/// dual-input layout.
int shownLayoutCardType(Form& form);

/// Elements of TransSetup after the layout switch: the current image of each card type.
inline constexpr std::size_t kSingleInputImageSize = 143;
inline constexpr std::size_t kDualInputImageSize = 348;

}  // namespace panelsmith::window
