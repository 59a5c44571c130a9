#pragma once

#include <cstddef>
#include <span>

#include "setup/card_type.h"
#include "window/form.h"
#include "window/slider_labels.h"

namespace panelsmith::window {

/// The catalogue of every control on the ten pages (design state).
std::span<const CatalogueRow> pageCatalogue();

/// Lays the whole window out for card type 1 or 2 and shows the pages; any other value
/// makes only the writes every layout makes. The slider labels the layout rewrites take
/// `cardType`'s texts and `tables`. Every write runs its control's event. The setup
/// image is the caller's: it keeps its size here.
void ChangeGUIType(Form& form, setup::CardType cardType, LookupTables& tables);

/// The card type whose layout is shown: the input selector is visible exactly in the
/// dual-input layout.
setup::CardType shownLayoutCardType(const Form& form);

}  // namespace panelsmith::window
