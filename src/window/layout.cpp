#include "window/layout.h"

#include <vector>

#include "window/frame.h"
#include "window/pages/pages.h"
#include "window/slider_labels.h"

namespace panelsmith::window {

namespace {

using setup::CardType;

// Runs one page procedure's writes in order. A relabel row needs the card type and the
// tables, so it is run here; every other write goes through the form's setters, events
// included.
void runWrites(Form& form, CardType cardType, LookupTables& tables, std::span<const PropertyWrite> writes) {
    for (const PropertyWrite& write : writes) {
        if (write.prop == Prop::UpdateSliderLabels)
            UpdateSliderLabels(form, cardType, tables, write.index);
        else
            form.apply(write);
    }
}

}  // namespace

std::array<const PageDefinition*, kPageCount> pageDefinitions() {
    return {&kAudioPage,      &kVideoAndSidPage,     &kBarGraphSettingsPage, &kBarGraphPositionsPage,
            &kWindowSettingsPage, &kGpoPage,         &kFaultConditionsPage,  &kFaultSettingsPage,
            &kFaultWindowsPage, &kUtilitiesPage};
}

std::span<const CatalogueRow> pageCatalogue() {
    static const std::vector<CatalogueRow> rows = [] {
        std::vector<CatalogueRow> all;
        for (const PageDefinition* page : pageDefinitions())
            all.insert(all.end(), page->catalogue.begin(), page->catalogue.end());
        return all;
    }();
    return rows;
}

CardType shownLayoutCardType(const Form& form) {
    return form.fra(names::InputSelectorFrame).visible() ? CardType::DualInput : CardType::SingleInput;
}

void ChangeGUIType(Form& form, CardType cardType, LookupTables& tables) {
    // What lies outside the pages: the input selector and the card-type caption.
    if (cardType == CardType::SingleInput) {
        form.fra(names::InputSelectorFrame).setVisible(false);
        form.lbl(names::CardTypeCaption).setCaption("Z410QRL");
        form.lbl(names::CardTypeCaption).setVisible(true);
        form.setStatusPanel(kCardTypePanel, "Z410QRL");
    } else if (cardType == CardType::DualInput) {
        InitQuadrantSelector(form);
        form.fra(names::InputSelectorFrame).setVisible(true);
        form.lbl(names::CardTypeCaption).setCaption("Z411QRL-PX");
        form.lbl(names::CardTypeCaption).setVisible(true);
        form.setStatusPanel(kCardTypePanel, "Z411QRL-PX");
    }
    // The page procedures, in page order.
    for (const PageDefinition* page : pageDefinitions()) {
        runWrites(form, cardType, tables, page->common);
        if (cardType == CardType::SingleInput) runWrites(form, cardType, tables, page->cardType1);
        if (cardType == CardType::DualInput) runWrites(form, cardType, tables, page->cardType2);
    }
    // The card type's first page, then the pages shown.
    if (cardType == CardType::SingleInput) form.selectPage(kSingleInputFirstPage);
    if (cardType == CardType::DualInput) form.selectPage(kDualInputFirstPage);
    EnableGUI(form, true);
}

}  // namespace panelsmith::window
