#pragma once

// One picture of the window model, for tests that show a command or a layout switch
// left the window exactly as it was (or changed only what it should).

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "window/form.h"
#include "window/pages/pages.h"

namespace panelsmith::window::testing {

/// Properties by key ("Headroom12.range"), sorted, so that two snapshots compare as a
/// whole and `differences` can say what changed.
using Snapshot = std::map<std::string, std::string>;

/// Every property of one control, keyed by its name.
inline void describe(const Form& form, Kind kind, int index, Snapshot& out) {
    const Control& c = form.control(kind, index);
    const std::string name = controlName(kind, index);
    const Geometry g = c.geometry();
    out[name + ".visible"] = std::to_string(c.visible());
    out[name + ".enabled"] = std::to_string(c.enabled());
    out[name + ".caption"] = c.caption();
    out[name + ".geometry"] = std::to_string(g.left) + "," + std::to_string(g.top) + "," + std::to_string(g.width) +
                              "," + std::to_string(g.height);
    switch (kind) {
        case Kind::Option: out[name + ".value"] = std::to_string(form.opt(index).value()); break;
        case Kind::Check: out[name + ".value"] = std::to_string(form.chk(index).value()); break;
        case Kind::Combo: {
            const ComboBox& list = form.cbo(index);
            out[name + ".listIndex"] = std::to_string(list.listIndex());
            std::string items;
            for (const std::string& item : list.items()) items += item + "|";
            out[name + ".items"] = items;
            break;
        }
        case Kind::Slider: {
            const Slider& s = form.sld(index);
            out[name + ".range"] = std::to_string(s.min()) + ".." + std::to_string(s.max()) + " @" +
                                   std::to_string(s.value()) + " step " + std::to_string(s.largeChange());
            break;
        }
        case Kind::Text: out[name + ".text"] = form.txt(index).text(); break;
        case Kind::Command: out[name + ".backColor"] = std::to_string(form.cmd(index).backColor()); break;
        default: break;
    }
}

/// Every property of every control of the given pages.
inline Snapshot snapshot(const Form& form, std::initializer_list<int> pages) {
    Snapshot out;
    for (int page : pages)
        for (const CatalogueRow& row : pageDefinitions()[static_cast<std::size_t>(page)]->catalogue)
            describe(form, row.kind, row.index, out);
    return out;
}

/// Shown on its own and through every frame that holds it (the page aside).
inline bool showing(const Form& form, const Control& c) {
    if (!c.visible()) return false;
    return c.parent() < 0 || showing(form, form.control(Kind::Frame, c.parent()));
}

/// Everything the operator can see of the main window: every control (one hidden
/// directly or through its frame reads only "hidden"), the pages, the status bar and
/// the File, Transfer and Configuration Type menus.
inline Snapshot formSnapshot(const Form& form) {
    Snapshot out;
    for (Kind kind : {Kind::Label, Kind::Frame, Kind::Option, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text,
                      Kind::Command}) {
        for (int index : form.indexes(kind)) {
            if (showing(form, form.control(kind, index)))
                describe(form, kind, index, out);
            else
                out[controlName(kind, index)] = "hidden";
        }
    }
    out["tab.visible"] = std::to_string(form.tabVisible());
    out["tab.selectedPage"] = std::to_string(form.selectedPage());
    for (int page = 0; page < kPageCount; ++page)
        out["tab.page(" + std::to_string(page) + ").available"] = std::to_string(form.pageAvailable(page));
    out["status(1)"] = form.statusPanel(1);
    out["status(2)"] = form.statusPanel(2);
    for (Menu menu : {Menu::File, Menu::Transfer, Menu::CardType}) {
        const std::vector<MenuEntry>& items = form.menu(menu);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string name = "menu(" + std::to_string(static_cast<int>(menu)) + "," + std::to_string(i) + ")";
            out[name + ".caption"] = items[i].caption;
            out[name + ".checked"] = std::to_string(items[i].checked);
            out[name + ".enabled"] = std::to_string(items[i].enabled);
        }
    }
    return out;
}

/// The controls and window parts whose entries differ, each named once
/// ("LossOfAudioDurationValue", "status(1)"), sorted by name.
inline std::vector<std::string> changedControls(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> names;
    auto note = [&](const std::string& key) {
        const std::string name = key.substr(0, key.find('.'));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const auto& [key, value] : before) {
        auto it = after.find(key);
        if (it == after.end() || it->second != value) note(key);
    }
    for (const auto& [key, value] : after)
        if (!before.contains(key)) note(key);
    std::sort(names.begin(), names.end());
    return names;
}

/// The entries that differ, "key: before -> after", for readable failures.
inline std::vector<std::string> differences(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> out;
    for (const auto& [key, value] : before) {
        auto it = after.find(key);
        const std::string now = it == after.end() ? "<missing>" : it->second;
        if (now != value) out.push_back(key + ": " + value + " -> " + now);
    }
    for (const auto& [key, value] : after)
        if (!before.contains(key)) out.push_back(key + ": <missing> -> " + value);
    return out;
}

}  // namespace panelsmith::window::testing
