#pragma once

// Helpers for the layout tests of the pages "GPO" to "Utilities": a program on fakes
// whose window is laid out by card type, and the property snapshot of pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/layout.h"
#include "fakes/program_fixture.h"
#include "window/form_snapshot.h"
#include "window/layout.h"
#include "window/pages/pages.h"

namespace panelsmith::window::testing {

inline constexpr int kGpoPageNumber = pages::Gpo;
inline constexpr int kFaultConditionsPageNumber = pages::FaultConditions;
inline constexpr int kFaultSettingsPageNumber = pages::FaultSettings;
inline constexpr int kFaultWindowsPageNumber = pages::FaultWindows;
inline constexpr int kUtilitiesPageNumber = pages::Utilities;

/// A program on fakes; `layOut` makes a card type current and lays the window out for
/// it, as the card-type command does.
class LayoutTest : public ::testing::Test {
protected:
    fakes::ProgramFixture fixture;
    Form& form() { return fixture.form(); }
    void layOut(int cardType) {
        app::SetCurrentCardType(fixture.p(), setup::CardType{cardType});
        app::ChangeGUIType(fixture.p(), setup::CardType{cardType});
    }
    void layOut(std::initializer_list<int> cardTypes) {
        for (int cardType : cardTypes) layOut(cardType);
    }
};

/// Visible controls of a frame (by their own flag), ordered top to bottom.
inline std::vector<const Control*> visibleIn(Form& form, int page, int frame, Kind kind) {
    std::vector<const Control*> out;
    for (const CatalogueRow& row : pageDefinitions()[static_cast<std::size_t>(page)]->catalogue) {
        if (row.kind != kind || row.parent != frame) continue;
        const Control& c = form.control(kind, row.index);
        if (c.visible()) out.push_back(&c);
    }
    std::sort(out.begin(), out.end(),
              [](const Control* a, const Control* b) { return a->geometry().top < b->geometry().top; });
    return out;
}

}  // namespace panelsmith::window::testing
