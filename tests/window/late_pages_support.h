#pragma once

// Helpers for the layout tests of the pages "GPO" to "Utilities": a program on fakes
// whose window is laid out by card type, and a property snapshot of pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/card_type.h"
#include "fakes/program_fixture.h"
#include "window/layout.h"
#include "window/pages/pages.h"

namespace panelsmith::window::testing {

inline constexpr int kGpoPageNumber = 5;
inline constexpr int kFaultConditionsPageNumber = 6;
inline constexpr int kFaultSettingsPageNumber = 7;
inline constexpr int kFaultWindowsPageNumber = 8;
inline constexpr int kUtilitiesPageNumber = 9;

/// Every property of every control of the given pages, keyed "sldSlider(8).min".
using Snapshot = std::map<std::string, std::string>;

inline Snapshot snapshot(Form& form, std::initializer_list<int> pages) {
    Snapshot out;
    for (int page : pages) {
        for (const CatalogueRow& row : pageDefinitions()[static_cast<std::size_t>(page)]->catalogue) {
            const Control& c = form.control(row.kind, row.index);
            const std::string name = controlName(row.kind, row.index);
            const Geometry g = c.geometry();
            out[name + ".visible"] = std::to_string(c.visible());
            out[name + ".caption"] = c.caption();
            out[name + ".geometry"] = std::to_string(g.left) + "," + std::to_string(g.top) + "," +
                                      std::to_string(g.width) + "," + std::to_string(g.height);
            switch (row.kind) {
                case Kind::Option: out[name + ".value"] = std::to_string(form.opt(row.index).value()); break;
                case Kind::Check: out[name + ".value"] = std::to_string(form.chk(row.index).value()); break;
                case Kind::Combo: {
                    ComboBox& list = form.cbo(row.index);
                    out[name + ".listIndex"] = std::to_string(list.listIndex());
                    std::string items;
                    for (const std::string& item : list.items()) items += item + "|";
                    out[name + ".items"] = items;
                    break;
                }
                case Kind::Slider: {
                    Slider& s = form.sld(row.index);
                    out[name + ".range"] = std::to_string(s.min()) + ".." + std::to_string(s.max()) + " @" +
                                           std::to_string(s.value()) + " step " + std::to_string(s.largeChange());
                    break;
                }
                case Kind::Text: out[name + ".text"] = form.txt(row.index).text(); break;
                case Kind::Command: out[name + ".backColor"] = std::to_string(form.cmd(row.index).backColor()); break;
                default: break;
            }
        }
    }
    return out;
}

/// The entries that differ, "key: before -> after", for readable failures.
inline std::vector<std::string> differences(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> out;
    for (const auto& [key, value] : before) {
        auto it = after.find(key);
        const std::string now = it == after.end() ? "<missing>" : it->second;
        if (now != value) out.push_back(key + ": " + value + " -> " + now);
    }
    return out;
}

/// A program on fakes; `layOut` makes a card type current and lays the window out for
/// it, as the card-type command does.
class LayoutTest : public ::testing::Test {
protected:
    fakes::ProgramFixture fixture;
    Form& form() { return fixture.form(); }
    void layOut(int cardType) {
        app::SetCurrentCardType(fixture.p(), setup::CardType{cardType});
        ChangeGUIType(fixture.p(), setup::CardType{cardType});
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
