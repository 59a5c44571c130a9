/*
 * Checks the table of control names against the catalogues and the window code that uses them.
 * Each name must stand for a catalogued control, and names and controls must pair one to one. Each
 * catalogued control, and each control that a layout write, an option effect or a check-box
 * dependent touches, must have a name. Lookups must work both ways, messages fall back to the
 * array form where no name exists, and a Form accessor throws logic_error when handed a name of
 * another kind.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "window/control_names.h"
#include "window/dependents.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/pages/pages.h"
#include "window/slider_labels.h"

namespace panelsmith::window {
namespace {

// Drops a ControlId to a kind and index pair so it can be looked up in the sets below.
std::pair<Kind, int> key(ControlId id) { return {id.kind, id.index}; }

std::set<std::pair<Kind, int>> catalogued() {
    std::set<std::pair<Kind, int>> all;
    for (const CatalogueRow& row : pageCatalogue()) all.insert({row.kind, row.index});
    for (const CatalogueRow& row : frameCatalogue()) all.insert({row.kind, row.index});
    return all;
}

TEST(ControlNamesTest, EveryNameStandsForACataloguedControl) {
    const auto all = catalogued();
    for (const NamedControl& named : kControlNames)
        EXPECT_TRUE(all.contains(key(named.id))) << named.name << " is " << controlName(named.id.kind, named.id.index);
}

TEST(ControlNamesTest, NoNameOrControlTwice) {
    std::set<std::string_view> names;
    std::set<std::pair<Kind, int>> controls;
    for (const NamedControl& named : kControlNames) {
        EXPECT_TRUE(names.insert(named.name).second) << named.name << " names two controls";
        EXPECT_TRUE(controls.insert(key(named.id)).second)
            << controlName(named.id.kind, named.id.index) << " has two names, one " << named.name;
    }
}

// The same index names different controls in different arrays, and a slider index with no entry
// gives an empty name.
TEST(ControlNamesTest, NameOfTellsArraysApart) {
    EXPECT_EQ(nameOf(Kind::Slider, names::VideoInvalidDuration.index), "VideoInvalidDuration");
    EXPECT_EQ(nameOf(Kind::Label, names::VideoInvalidDuration.index), "SourceIdWindowXLabel");
    EXPECT_EQ(nameOf(Kind::Slider, 62), "");
}

TEST(ControlNamesTest, EveryCataloguedControlHasAName) {
    for (const auto& [kind, index] : catalogued())
        EXPECT_FALSE(nameOf(kind, index).empty()) << controlName(kind, index);
}

// A slider's value label is the slider's name and "Value".
TEST(ControlNamesTest, EveryValueLabelIsNamedAfterItsSlider) {
    // Each label row pairs a run of sliders with a run of labels at the same offset: the slider at
    // firstSlider + 2 has its label at firstLabel + 2.
    for (const LabelRow& row : sliderLabelRows())
        for (int slider = row.firstSlider; slider <= row.lastSlider; ++slider)
            EXPECT_EQ(nameOf(Kind::Label, row.firstLabel + slider - row.firstSlider),
                      std::string(nameOf(Kind::Slider, slider)) + "Value");
}

TEST(ControlNamesTest, MessagesUseTheNameAndTheArrayWhereThereIsNone) {
    EXPECT_EQ(controlName(Kind::Label, names::PeakOutputLevel12Value.index), "PeakOutputLevel12Value");
    EXPECT_EQ(controlName(Kind::Slider, 62), "sldSlider(62)");
}

// Lookup by name is case-sensitive and does not accept an index written as digits, for controls
// and for pages alike.
TEST(ControlNamesTest, ScriptsFindControlsAndPagesByName) {
    EXPECT_EQ(controlNamed("VideoInvalidDuration"), names::VideoInvalidDuration);
    EXPECT_EQ(controlNamed("videoinvalidduration"), std::nullopt);
    EXPECT_EQ(controlNamed("61"), std::nullopt);
    EXPECT_EQ(pageNamed("FaultSettings"), kFaultSettingsPage.page);
    EXPECT_EQ(pageNamed("7"), std::nullopt);
    // Each name stands for the page of that name.
    const std::pair<int, const PageDefinition*> named[] = {
        {pages::Audio, &kAudioPage},
        {pages::VideoAndSid, &kVideoAndSidPage},
        {pages::BarGraphSettings, &kBarGraphSettingsPage},
        {pages::BarGraphPositions, &kBarGraphPositionsPage},
        {pages::WindowSettings, &kWindowSettingsPage},
        {pages::Gpo, &kGpoPage},
        {pages::FaultConditions, &kFaultConditionsPage},
        {pages::FaultSettings, &kFaultSettingsPage},
        {pages::FaultWindows, &kFaultWindowsPage},
        {pages::Utilities, &kUtilitiesPage},
    };
    // The size check makes sure this table covers every page name before each page's number is
    // checked against its definition.
    ASSERT_EQ(std::size(named), kPageNames.size());
    for (const auto& [page, definition] : named) EXPECT_EQ(page, definition->page) << kPageNames[page];
}

TEST(ControlNamesTest, EveryControlALayoutWriteTouchesHasAName) {
    for (const PageDefinition* page : pageDefinitions()) {
        for (auto writes : {page->common, page->cardType1, page->cardType2}) {
            for (const PropertyWrite& w : writes) {
                // Writes of PageAvailable and SelectPage are left out of the check.
                if (w.prop == Prop::PageAvailable || w.prop == Prop::SelectPage) continue;
                EXPECT_FALSE(nameOf(w.kind, w.index).empty())
                    << "page " << page->page << " writes " << controlName(w.kind, w.index);
            }
        }
    }
}

TEST(ControlNamesTest, EveryControlAnOptionOrCheckBoxActsOnHasAName) {
    for (const NamedControl& named : kControlNames) {
        if (named.id.kind == Kind::Option) {
            // Only options with an effect and check boxes with a dependent list are checked; the
            // rest have nothing further to name.
            if (const OptionEffect* effect = optionEffect(named.id.index))
                for (const PropertyWrite& w : effect->writes)
                    EXPECT_FALSE(nameOf(w.kind, w.index).empty()) << named.name << " writes " << controlName(w.kind, w.index);
        }
        if (named.id.kind == Kind::Check) {
            if (const CheckDependent* d = checkDependent(named.id.index))
                EXPECT_FALSE(nameOf(Kind::Combo, d->list).empty()) << named.name;
        }
    }
}

// Only the frame catalogue is loaded, and it holds the Input A button: cmd accepts the
// command-button name, while lbl rejects it because the name belongs to another array.
TEST(ControlNamesTest, AnAccessorRefusesANameOfAnotherArray) {
    Form form;
    form.load(frameCatalogue());
    EXPECT_NO_THROW(form.cmd(names::InputAButton));
    EXPECT_THROW(form.lbl(names::InputAButton), std::logic_error);
}

}  // namespace
}  // namespace panelsmith::window
