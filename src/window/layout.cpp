#include "window/layout.h"

#include <vector>

#include "app/program.h"
#include "window/frame.h"
#include "window/pages/pages.h"
#include "window/slider_labels.h"

namespace panelsmith::window {

namespace {

constexpr int kInputSelectorFrame = 59;
constexpr int kSingleInputFirstPage = 0;
constexpr int kDualInputFirstPage = 1;
// The longest image of the single-input card: format 10, element 1 = 10.
constexpr std::size_t kFormat10ImageSize = 191;
constexpr std::uint8_t kFormat10Version = 10;

// The resize keeps the contents. A format-10 image is never cut for card type 1: its
// applier reads it to the end.
void resizeSetup(app::Bytes& image, int cardType) {
    if (cardType == 1) {
        const bool format10 = image.size() >= kFormat10ImageSize && image[1] == kFormat10Version;
        image.resize(format10 ? kFormat10ImageSize : kSingleInputImageSize);
    } else {
        image.resize(kDualInputImageSize);
    }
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

int shownLayoutCardType(Form& form) { return form.fra(kInputSelectorFrame).visible() ? 2 : 1; }

void ChangeGUIType(app::Program& program, int cardType) {
    Form& form = program.form;
    // 1. What lies outside the pages.
    if (cardType == 1) {
        form.fra(kInputSelectorFrame).setVisible(false);
        form.lbl(193).setCaption("Z410QRL");
        form.lbl(193).setVisible(true);
        form.setStatusPanel(1, "Z410QRL");
        resizeSetup(program.state.transSetup, 1);
    } else if (cardType == 2) {
        InitQuadrantSelector(program);
        form.fra(kInputSelectorFrame).setVisible(true);
        form.lbl(193).setCaption("Z411QRL-PX");
        form.lbl(193).setVisible(true);
        form.setStatusPanel(1, "Z411QRL-PX");
        resizeSetup(program.state.transSetup, 2);
    }
    // 2. The page procedures, in page order.
    for (const PageDefinition* page : pageDefinitions()) {
        runWrites(program, page->common);
        if (cardType == 1) runWrites(program, page->cardType1);
        if (cardType == 2) runWrites(program, page->cardType2);
    }
    // 3-4.
    if (cardType == 1) form.selectPage(kSingleInputFirstPage);
    if (cardType == 2) form.selectPage(kDualInputFirstPage);
    EnableGUI(program, true);
}

}  // namespace panelsmith::window
