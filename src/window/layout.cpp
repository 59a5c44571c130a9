#include "window/layout.h"

#include <vector>

#include "app/program.h"
#include "setup/image_formats.h"
#include "window/frame.h"
#include "window/pages/pages.h"
#include "window/slider_labels.h"

namespace panelsmith::window {

namespace {

using setup::CardType;

constexpr int kInputSelectorFrame = 59;
constexpr int kSingleInputFirstPage = 0;
constexpr int kDualInputFirstPage = 1;
// The old-firmware format of the single-input card, whose image is the longer one.
constexpr int kFormat10Version = setup::versionRange(CardType::SingleInput).oldest;
constexpr std::size_t kFormat10ImageSize = *setup::formatSize(CardType::SingleInput, kFormat10Version);

// The image becomes the size of the card type's layout, keeping its contents. A
// format-10 image is never cut for the single-input card: its applier reads it to the end.
void resizeSetup(app::Bytes& image, CardType cardType) {
    const bool format10 = cardType == CardType::SingleInput && image.size() >= kFormat10ImageSize &&
                          image[setup::kVersionElement] == kFormat10Version;
    image.resize(format10 ? kFormat10ImageSize : setup::layoutSize(cardType));
}

// Runs one page procedure's writes in order. A relabel row needs the program, so it is
// run here; every other write goes through the form's setters, events included.
void runWrites(app::Program& program, std::span<const PropertyWrite> writes) {
    for (const PropertyWrite& write : writes) {
        if (write.prop == Prop::UpdateSliderLabels)
            UpdateSliderLabels(program, write.index);
        else
            program.form.apply(write);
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
    return form.fra(kInputSelectorFrame).visible() ? CardType::DualInput : CardType::SingleInput;
}

void ChangeGUIType(app::Program& program, CardType cardType) {
    Form& form = program.form;
    // 1. What lies outside the pages.
    if (cardType == CardType::SingleInput) {
        form.fra(kInputSelectorFrame).setVisible(false);
        form.lbl(193).setCaption("Z410QRL");
        form.lbl(193).setVisible(true);
        form.setStatusPanel(1, "Z410QRL");
        resizeSetup(program.state.transSetup, cardType);
    } else if (cardType == CardType::DualInput) {
        InitQuadrantSelector(program);
        form.fra(kInputSelectorFrame).setVisible(true);
        form.lbl(193).setCaption("Z411QRL-PX");
        form.lbl(193).setVisible(true);
        form.setStatusPanel(1, "Z411QRL-PX");
        resizeSetup(program.state.transSetup, cardType);
    }
    // 2. The page procedures, in page order.
    for (const PageDefinition* page : pageDefinitions()) {
        runWrites(program, page->common);
        if (cardType == CardType::SingleInput) runWrites(program, page->cardType1);
        if (cardType == CardType::DualInput) runWrites(program, page->cardType2);
    }
    // 3-4.
    if (cardType == CardType::SingleInput) form.selectPage(kSingleInputFirstPage);
    if (cardType == CardType::DualInput) form.selectPage(kDualInputFirstPage);
    EnableGUI(program, true);
}

}  // namespace panelsmith::window
