#pragma once

// Everything the operator can see of the main window (the state of controls hidden
// directly or through their frame aside), as text, so that a test can
// show that a command left the window exactly as it was.

#include <sstream>
#include <string>

#include "window/form.h"

namespace panelsmith::files::testing {

// Shown on its own and through every frame that holds it (the page aside).
inline bool showing(const window::Form& form, const window::Control& c) {
    if (!c.visible()) return false;
    return c.parent() < 0 || showing(form, form.control(window::Kind::Frame, c.parent()));
}

inline std::string formSnapshot(const window::Form& form) {
    using window::Kind;
    std::ostringstream out;
    for (Kind kind : {Kind::Label, Kind::Frame, Kind::Option, Kind::Check, Kind::Combo, Kind::Slider, Kind::Text,
                      Kind::Command}) {
        for (int index : form.indexes(kind)) {
            const window::Control& c = form.control(kind, index);
            if (!showing(form, c)) {
                out << window::controlName(kind, index) << " hidden\n";
                continue;
            }
            const window::Geometry& g = c.geometry();
            out << window::controlName(kind, index) << " v" << c.visible() << " e" << c.enabled() << " '"
                << c.caption() << "' " << g.left << ',' << g.top << ',' << g.width << ',' << g.height;
            if (auto* o = dynamic_cast<const window::OptionButton*>(&c)) out << " =" << o->value();
            if (auto* k = dynamic_cast<const window::CheckBox*>(&c)) out << " =" << k->value();
            if (auto* s = dynamic_cast<const window::Slider*>(&c))
                out << " =" << s->value() << " [" << s->min() << ".." << s->max() << ']';
            if (auto* t = dynamic_cast<const window::TextBox*>(&c)) out << " ='" << t->text() << '\'';
            if (auto* b = dynamic_cast<const window::CommandButton*>(&c)) out << " bg" << b->backColor();
            if (auto* l = dynamic_cast<const window::ComboBox*>(&c)) {
                out << " =" << l->listIndex() << " {";
                for (const std::string& item : l->items()) out << item << '|';
                out << '}';
            }
            out << '\n';
        }
    }
    out << "tab v" << form.tabVisible() << " page " << form.selectedPage() << " available ";
    for (int page = 0; page < window::kPageCount; ++page) out << form.pageAvailable(page);
    out << "\nstatus '" << form.statusPanel(1) << "' '" << form.statusPanel(2) << "'\n";
    for (window::Menu menu : {window::Menu::File, window::Menu::Transfer, window::Menu::CardType}) {
        for (const window::MenuItem& item : form.menu(menu))
            out << item.caption << " c" << item.checked << " e" << item.enabled << '\n';
    }
    return out.str();
}

}  // namespace panelsmith::files::testing
