#pragma once

// Test support for the first five pages and the slider labels: a program on fake
// services whose slider change events relabel the slider, as the window's own handlers
// do, so these tests do not depend on the control events being wired.

#include <vector>

#include "app/current_card.h"
#include "app/application.h"
#include "app/layout.h"
#include "app/program.h"
#include "fakes/program_fixture.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::window::testing {

/// Forwards every event to the application, except that a slider change or scroll runs
/// UpdateSliderLabels directly and is recorded.
struct RelabellingEvents : FormEvents {
    explicit RelabellingEvents(app::Application& a) : application(a), program(a.program()) {}
    app::Application& application;
    app::Program& program;
    std::vector<int> sliderChanges;

    void chkCheckBox_Click(int i) override { application.chkCheckBox_Click(i); }
    void optOptionButton_Click(int i) override { application.optOptionButton_Click(i); }
    void sldSlider_Change(int i) override {
        sliderChanges.push_back(i);
        app::UpdateSliderLabels(program, i);
    }
    void sldSlider_Scroll(int i) override { app::UpdateSliderLabels(program, i); }
    void txtTextBox_Change(int i) override { application.txtTextBox_Change(i); }
    void cmdCommandButton_Click(int i) override { application.cmdCommandButton_Click(i); }
};

/// A program with its lookup tables built and relabelling slider events.
struct RelabellingProgram {
    RelabellingProgram() {
        form().setEvents(&events);
        BuildLookupTables(p().state.lookupTables);
    }
    ~RelabellingProgram() { form().setEvents(nullptr); }

    fakes::ProgramFixture fixture;
    RelabellingEvents events{*fixture.application};

    app::Program& p() { return fixture.p(); }
    Form& form() { return fixture.form(); }
    /// As every caller of the layout switch does: the card type first, then the layout.
    void switchTo(int cardType) {
        app::SetCurrentCardType(p(), setup::CardType{cardType});
        app::ChangeGUIType(p(), setup::CardType{cardType});
    }
};

}  // namespace panelsmith::window::testing
