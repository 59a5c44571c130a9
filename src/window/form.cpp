/*
 * Models the main window as plain data: keyed maps of controls built from catalogue rows, the tab
 * pages, the menus, the toolbar and two status panels. Program code reaches a control by array and
 * index or by ControlId, and changes state through setters. Most form-level setters return early
 * on an unchanged value and otherwise call onFormChanged with the part to redraw, while controls
 * report through notify to onControlChanged. The view feeds the operator's actions through the
 * operator entry points, which mostly drop actions on disabled controls or out-of-range choices;
 * some raise a FormEvents callback directly, others go through the control setters. The arrays
 * start empty, so load must run before any control lookup.
 */
#include "window/form.h"

#include <algorithm>
#include <stdexcept>

namespace panelsmith::window {

namespace {

// Indexed by page number; the constructor copies them in this order, so the order here fixes which
// caption each page number shows.
constexpr std::array<std::string_view, kPageCount> kPageCaptions = {
    "Audio",        "Video and SID",    "Bar Graph Settings", "Bar Graph Positions", "Window Settings",
    "GPO",          "Fault Conditions", "Fault Settings",     "Fault Windows",       "Utilities",
};

}  // namespace

// Where a control reaches its form (its observer, its events, an option's partner):
// defined beside the form, so that the controls need not include it.
void Control::changed() { m_form->notify(*this); }
// Controls reach the event sink only through their form, so a call made before setEvents, or after
// setEvents(nullptr), gets null.
FormEvents* Control::events() const { return m_form->events(); }
// load sets m_partner only for buttons whose frame holds exactly two options; for any other button
// m_partner keeps its initial value, and opt throws std::logic_error if no option has that index.
OptionButton& OptionButton::partnerButton() const { return form().opt(m_partner); }

// Toolbar number n comes from kToolbarRows row n-1, every page starts available, and the menus are
// filled from kMenuRows.
Form::Form() : m_title("Ombrix QRL Panelsmith"), m_tabGeometry{0, 0, 11835, 6930} {
    for (std::size_t i = 0; i < kToolbarRows.size(); ++i)
        m_toolbar[i] = {std::string(kToolbarRows[i].key), std::string(kToolbarRows[i].text)};
    for (int page = 0; page < kPageCount; ++page) {
        m_pageCaptions[static_cast<std::size_t>(page)] = std::string(kPageCaptions[static_cast<std::size_t>(page)]);
        m_pageAvailable[static_cast<std::size_t>(page)] = true;
    }
    // Each row is appended to its menu, so an item's position is its rank among that menu's rows
    // in kMenuRows.
    for (const MenuRow& row : kMenuRows) {
        MenuEntry item;
        item.caption = std::string(row.caption);
        item.shortcut = std::string(row.shortcut);
        item.visible = row.visible;
        menu(row.menu).push_back(std::move(item));
    }
}

// Shared by all the accessors. The map holds unique_ptr, so even a const array yields a non-const
// T&. A missing index throws std::logic_error naming the control, for example an option that no
// catalogue row created.
template <class T>
T& Form::lookup(const Array<T>& array, Kind kind, int index) {
    auto it = array.find(index);
    if (it == array.end()) throw std::logic_error("no control " + controlName(kind, index));
    return *it->second;
}

Label& Form::lbl(int index) { return lookup(m_labels, Kind::Label, index); }
Frame& Form::fra(int index) { return lookup(m_frames, Kind::Frame, index); }
OptionButton& Form::opt(int index) { return lookup(m_options, Kind::Option, index); }
CheckBox& Form::chk(int index) { return lookup(m_checks, Kind::Check, index); }
ComboBox& Form::cbo(int index) { return lookup(m_combos, Kind::Combo, index); }
Slider& Form::sld(int index) { return lookup(m_sliders, Kind::Slider, index); }
TextBox& Form::txt(int index) { return lookup(m_texts, Kind::Text, index); }
CommandButton& Form::cmd(int index) { return lookup(m_commands, Kind::Command, index); }
const Label& Form::lbl(int index) const { return lookup(m_labels, Kind::Label, index); }
const Frame& Form::fra(int index) const { return lookup(m_frames, Kind::Frame, index); }
const OptionButton& Form::opt(int index) const { return lookup(m_options, Kind::Option, index); }
const CheckBox& Form::chk(int index) const { return lookup(m_checks, Kind::Check, index); }
const ComboBox& Form::cbo(int index) const { return lookup(m_combos, Kind::Combo, index); }
const Slider& Form::sld(int index) const { return lookup(m_sliders, Kind::Slider, index); }
const TextBox& Form::txt(int index) const { return lookup(m_texts, Kind::Text, index); }
const CommandButton& Form::cmd(int index) const { return lookup(m_commands, Kind::Command, index); }

// Goes through the typed accessors, so a missing index throws the same error they do; the final
// throw is reached only for a Kind value outside the listed enumerators.
Control& Form::control(Kind kind, int index) {
    switch (kind) {
        case Kind::Label: return lbl(index);
        case Kind::Frame: return fra(index);
        case Kind::Option: return opt(index);
        case Kind::Check: return chk(index);
        case Kind::Combo: return cbo(index);
        case Kind::Slider: return sld(index);
        case Kind::Text: return txt(index);
        case Kind::Command: return cmd(index);
    }
    throw std::logic_error("unknown control kind");
}

const Control& Form::control(Kind kind, int index) const {
    return const_cast<Form*>(this)->control(kind, index);
}

namespace {

// The index of `id` for an accessor of array `kind`.
int indexIn(Kind kind, ControlId id) {
    // The kind is checked before the index, so a check box's id passed to sld throws here even
    // when a slider of that index exists.
    if (id.kind != kind) throw std::logic_error("not of this array: " + controlName(id.kind, id.index));
    return id.index;
}

}  // namespace

// Each by-id accessor first rejects an id of another kind, then does the normal index lookup, so
// the two mistakes give different messages.
Label& Form::lbl(ControlId id) { return lbl(indexIn(Kind::Label, id)); }
Frame& Form::fra(ControlId id) { return fra(indexIn(Kind::Frame, id)); }
OptionButton& Form::opt(ControlId id) { return opt(indexIn(Kind::Option, id)); }
CheckBox& Form::chk(ControlId id) { return chk(indexIn(Kind::Check, id)); }
ComboBox& Form::cbo(ControlId id) { return cbo(indexIn(Kind::Combo, id)); }
Slider& Form::sld(ControlId id) { return sld(indexIn(Kind::Slider, id)); }
TextBox& Form::txt(ControlId id) { return txt(indexIn(Kind::Text, id)); }
CommandButton& Form::cmd(ControlId id) { return cmd(indexIn(Kind::Command, id)); }
const Label& Form::lbl(ControlId id) const { return lbl(indexIn(Kind::Label, id)); }
const Frame& Form::fra(ControlId id) const { return fra(indexIn(Kind::Frame, id)); }
const OptionButton& Form::opt(ControlId id) const { return opt(indexIn(Kind::Option, id)); }
const CheckBox& Form::chk(ControlId id) const { return chk(indexIn(Kind::Check, id)); }
const ComboBox& Form::cbo(ControlId id) const { return cbo(indexIn(Kind::Combo, id)); }
const Slider& Form::sld(ControlId id) const { return sld(indexIn(Kind::Slider, id)); }
const TextBox& Form::txt(ControlId id) const { return txt(indexIn(Kind::Text, id)); }
const CommandButton& Form::cmd(ControlId id) const { return cmd(indexIn(Kind::Command, id)); }

// The by-id operator entry points check the kind the same way, then behave exactly as the index
// forms.
void Form::operatorClickOption(ControlId id) { operatorClickOption(indexIn(Kind::Option, id)); }
void Form::operatorSetCheck(ControlId id, int value) { operatorSetCheck(indexIn(Kind::Check, id), value); }
void Form::operatorSetSlider(ControlId id, int value) { operatorSetSlider(indexIn(Kind::Slider, id), value); }
void Form::operatorScrollSlider(ControlId id, int value) { operatorScrollSlider(indexIn(Kind::Slider, id), value); }
void Form::operatorSelectCombo(ControlId id, int listIndex) {
    operatorSelectCombo(indexIn(Kind::Combo, id), listIndex);
}
void Form::operatorSetText(ControlId id, std::string_view text) { operatorSetText(indexIn(Kind::Text, id), text); }
void Form::operatorClickCommand(ControlId id) { operatorClickCommand(indexIn(Kind::Command, id)); }

// Unlike the accessors this never throws; a Kind outside the listed enumerators gives false.
bool Form::has(Kind kind, int index) const {
    switch (kind) {
        case Kind::Label: return m_labels.contains(index);
        case Kind::Frame: return m_frames.contains(index);
        case Kind::Option: return m_options.contains(index);
        case Kind::Check: return m_checks.contains(index);
        case Kind::Combo: return m_combos.contains(index);
        case Kind::Slider: return m_sliders.contains(index);
        case Kind::Text: return m_texts.contains(index);
        case Kind::Command: return m_commands.contains(index);
    }
    return false;
}

// std::map iterates its keys in ascending order, which gives the ascending result; an empty array
// gives an empty vector.
std::vector<int> Form::indexes(Kind kind) const {
    std::vector<int> out;
    auto collect = [&out](const auto& array) {
        for (const auto& entry : array) out.push_back(entry.first);
    };
    switch (kind) {
        case Kind::Label: collect(m_labels); break;
        case Kind::Frame: collect(m_frames); break;
        case Kind::Option: collect(m_options); break;
        case Kind::Check: collect(m_checks); break;
        case Kind::Combo: collect(m_combos); break;
        case Kind::Slider: collect(m_sliders); break;
        case Kind::Text: collect(m_texts); break;
        case Kind::Command: collect(m_commands); break;
    }
    return out;
}

// Writes member fields directly rather than calling setters, so no notification or event fires
// while loading. The duplicate check also sees controls made by earlier calls, so catalogues can
// be loaded in several calls as long as no kind and index repeat; a throw stops the load with the
// earlier rows already created.
void Form::load(std::span<const CatalogueRow> rows) {
    for (const CatalogueRow& row : rows) {
        if (has(row.kind, row.index)) throw std::logic_error("control catalogued twice: " + controlName(row.kind, row.index));
        Control* made = nullptr;
        // Stores the new control in its map slot, records it as a Control in made for the shared
        // fields below, and returns it with its own type for the kind-specific fields.
        auto make = [&](auto& array, auto ptr) -> decltype(*ptr)& {
            auto& slot = array[row.index];
            slot = std::move(ptr);
            made = slot.get();
            return *slot;
        };
        switch (row.kind) {
            case Kind::Label: make(m_labels, std::make_unique<Label>(*this, row.index)); break;
            case Kind::Frame: make(m_frames, std::make_unique<Frame>(*this, row.index)).m_borderless = row.borderless; break;
            // Any nonzero value makes the option chosen.
            case Kind::Option: make(m_options, std::make_unique<OptionButton>(*this, row.index)).m_value = row.value != 0; break;
            case Kind::Check: {
                auto& box = make(m_checks, std::make_unique<CheckBox>(*this, row.index));
                box.m_value = row.value;
                break;
            }
            case Kind::Combo: {
                auto& list = make(m_combos, std::make_unique<ComboBox>(*this, row.index));
                for (std::string_view item : row.items) list.m_items.emplace_back(item);
                list.m_listIndex = row.listIndex;
                break;
            }
            case Kind::Slider: {
                auto& slider = make(m_sliders, std::make_unique<Slider>(*this, row.index));
                slider.m_min = row.min;
                slider.m_max = row.max;
                slider.m_value = row.value;
                slider.m_largeChange = row.largeChange;
                slider.m_orientation = row.orientation;
                slider.m_tickMarks = row.tickMarks;
                break;
            }
            // A text box takes the row's caption as its text, which is why the shared caption
            // write below skips Text.
            case Kind::Text: make(m_texts, std::make_unique<TextBox>(*this, row.index)).m_text = std::string(row.caption); break;
            case Kind::Command:
                make(m_commands, std::make_unique<CommandButton>(*this, row.index)).m_backColor = row.backColor;
                break;
        }
        if (row.kind != Kind::Text) made->m_caption = std::string(row.caption);
        made->m_geometry = row.geometry;
        made->m_page = row.page;
        made->m_parent = row.parent;
        // Rows mark hidden controls, so visibility is the inverse of that flag.
        made->m_visible = !row.hidden;
        made->m_bold = row.bold;
        made->m_fontPoints = row.fontPoints;
        made->m_align = row.align;
        made->m_toolTip = std::string(row.toolTip);
    }
    // Pair the option buttons by the frame that holds them.
    std::map<int, std::vector<int>> byFrame;
    // Options directly on a page or the window have parent -1 and are grouped under -1 as well.
    // Only a group of exactly two is paired: if frame 4 holds options 7 and 9, option 7's partner
    // becomes 9 and option 9's becomes 7; a frame with one option or with three stays unpaired.
    for (auto& [index, option] : m_options) byFrame[option->parent()].push_back(index);
    for (auto& [frame, members] : byFrame) {
        if (members.size() != 2) continue;
        m_options[members[0]]->m_partner = members[1];
        m_options[members[1]]->m_partner = members[0];
    }
}

// Every write goes through the public setters, so clamping and events happen as they would for the
// same writes in code. PageAvailable and SelectPage ignore kind; ListItem and ListIndex address a
// combo, and Min, Max and LargeChange a slider, by index alone. Value picks its array by kind;
// Value for any other kind, and UpdateSliderLabels, fall through to the throw.
void Form::apply(const PropertyWrite& w) {
    switch (w.prop) {
        case Prop::PageAvailable: setPageAvailable(w.index, w.value != 0); return;
        case Prop::SelectPage: selectPage(w.index); return;
        case Prop::Visible: control(w.kind, w.index).setVisible(w.value != 0); return;
        case Prop::Caption: control(w.kind, w.index).setCaption(w.text); return;
        case Prop::Left: control(w.kind, w.index).setLeft(w.value); return;
        case Prop::Top: control(w.kind, w.index).setTop(w.value); return;
        case Prop::Width: control(w.kind, w.index).setWidth(w.value); return;
        case Prop::Height: control(w.kind, w.index).setHeight(w.value); return;
        case Prop::ListItem: cbo(w.index).setItem(w.item, w.text); return;
        case Prop::ListIndex: cbo(w.index).setListIndex(w.value); return;
        case Prop::Min: sld(w.index).setMin(w.value); return;
        case Prop::Max: sld(w.index).setMax(w.value); return;
        case Prop::LargeChange: sld(w.index).setLargeChange(w.value); return;
        case Prop::Value:
            switch (w.kind) {
                case Kind::Slider: sld(w.index).setValue(w.value); return;
                case Kind::Check: chk(w.index).setValue(w.value); return;
                case Kind::Option: opt(w.index).setValue(w.value != 0); return;
                default: break;
            }
            break;
        case Prop::UpdateSliderLabels: break;
    }
    throw std::logic_error("layout write not supported for " + controlName(w.kind, w.index));
}

// Writes run in order; if one throws, the earlier ones stay applied and the rest are skipped.
void Form::apply(std::span<const PropertyWrite> writes) {
    for (const PropertyWrite& w : writes) apply(w);
}

// An unchanged value raises no redraw.
void Form::setShown(bool on) {
    if (m_shown == on) return;
    m_shown = on;
    notifyForm(FormPart::Window);
}

void Form::setTabVisible(bool on) {
    if (m_tabVisible == on) return;
    m_tabVisible = on;
    notifyForm(FormPart::Tabs);
}

// Always notifies, even when the position is unchanged; the tab's width and height are kept.
void Form::setTabPosition(int left, int top) {
    m_tabGeometry.left = left;
    m_tabGeometry.top = top;
    notifyForm(FormPart::Tabs);
}

// Valid pages are 0 to kPageCount - 1.
static void checkPage(int page) {
    if (page < 0 || page >= kPageCount) throw std::logic_error("no page " + std::to_string(page));
}

const std::string& Form::pageCaption(int page) const {
    checkPage(page);
    return m_pageCaptions[static_cast<std::size_t>(page)];
}

bool Form::pageAvailable(int page) const {
    checkPage(page);
    return m_pageAvailable[static_cast<std::size_t>(page)];
}

void Form::setPageAvailable(int page, bool on) {
    checkPage(page);
    if (m_pageAvailable[static_cast<std::size_t>(page)] == on) return;
    m_pageAvailable[static_cast<std::size_t>(page)] = on;
    notifyForm(FormPart::Tabs);
}

// Program selection ignores availability; only operatorSelectPage refuses a withdrawn page.
void Form::selectPage(int page) {
    checkPage(page);
    if (m_selectedPage == page) return;
    m_selectedPage = page;
    notifyForm(FormPart::Tabs);
}

// Positions count from 0 within the menu's current entries.
MenuEntry& Form::menuItem(Menu which, int index) {
    auto& items = menu(which);
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw std::logic_error("no menu item " + std::to_string(index));
    return items[static_cast<std::size_t>(index)];
}

const MenuEntry& Form::menuItem(Menu which, int index) const {
    return const_cast<Form*>(this)->menuItem(which, index);
}

// Resolves the name to its menu and position, then bounds-checks, so after setMenuItems shortens a
// menu a named item past its end throws.
MenuEntry& Form::menuItem(MenuItem item) {
    const MenuItemRow& row = menuItemRow(item);
    return menuItem(row.menu, row.position);
}

const MenuEntry& Form::menuItem(MenuItem item) const { return const_cast<Form*>(this)->menuItem(item); }

// Checks only that the item's position lies within the menu's current length, for example position
// 3 in a menu of two entries gives false; it does not check the entry's caption.
bool Form::has(MenuItem item) const {
    const MenuItemRow& row = menuItemRow(item);
    return row.position < static_cast<int>(menu(row.menu).size());
}

void Form::setMenuChecked(MenuItem which, bool on) {
    MenuEntry& item = menuItem(which);
    if (item.checked == on) return;
    item.checked = on;
    notifyForm(FormPart::Menus);
}

void Form::setMenuEnabled(MenuItem which, bool on) {
    MenuEntry& item = menuItem(which);
    if (item.enabled == on) return;
    item.enabled = on;
    notifyForm(FormPart::Menus);
}

void Form::setMenuVisible(MenuItem which, bool on) {
    MenuEntry& item = menuItem(which);
    if (item.visible == on) return;
    item.visible = on;
    notifyForm(FormPart::Menus);
}

// Replaces the whole menu and always notifies; named items then refer to whatever entries hold
// their positions.
void Form::setMenuItems(Menu which, std::vector<MenuEntry> items) {
    menu(which) = std::move(items);
    notifyForm(FormPart::Menus);
}

// Numbers count from 1, so button n is m_toolbar[n - 1].
const ToolbarEntry& Form::toolbarButton(int number) const {
    if (number < 1 || number > kToolbarButtons) throw std::logic_error("no toolbar button " + std::to_string(number));
    return m_toolbar[static_cast<std::size_t>(number - 1)];
}

const ToolbarEntry& Form::toolbarButton(ToolbarButton button) const {
    return toolbarButton(toolbarButtonRow(button).number);
}

void Form::setToolbarEnabled(ToolbarButton which, bool on) {
    auto& button = m_toolbar[static_cast<std::size_t>(toolbarButtonRow(which).number - 1)];
    if (button.enabled == on) return;
    button.enabled = on;
    notifyForm(FormPart::Toolbar);
}

// Only panels 1 and 2 exist; any other number throws.
const std::string& Form::statusPanel(int number) const {
    if (number < 1 || number > 2) throw std::logic_error("no status panel " + std::to_string(number));
    return m_status[static_cast<std::size_t>(number - 1)];
}

// Equal text raises no redraw.
void Form::setStatusPanel(int number, std::string_view text) {
    if (number < 1 || number > 2) throw std::logic_error("no status panel " + std::to_string(number));
    auto& panel = m_status[static_cast<std::size_t>(number - 1)];
    if (panel == text) return;
    panel = std::string(text);
    notifyForm(FormPart::StatusBar);
}

// With no hook set nothing happens, so the model runs without a view.
void Form::notify(const Control& control) {
    if (onControlChanged) onControlChanged(control);
}

void Form::notifyForm(FormPart part) {
    if (onFormChanged) onFormChanged(part);
}

// Only sets the option chosen; whatever follows comes from setValue.
void Form::operatorClickOption(int index) {
    OptionButton& option = opt(index);
    if (!option.enabled()) return;
    option.setValue(true);
}

void Form::operatorSetCheck(int index, int value) {
    CheckBox& box = chk(index);
    if (!box.enabled()) return;
    box.setValue(value);
}

void Form::operatorSetSlider(int index, int value) {
    Slider& slider = sld(index);
    if (!slider.enabled()) return;
    slider.setValue(value);
}

// Same as operatorSetSlider, then raises sldSlider_Scroll after whatever setValue raised.
void Form::operatorScrollSlider(int index, int value) {
    Slider& slider = sld(index);
    if (!slider.enabled()) return;
    slider.setValue(value);
    if (m_events) m_events->sldSlider_Scroll(index);
}

void Form::operatorSelectCombo(int index, int listIndex) {
    ComboBox& list = cbo(index);
    // Accepts -1 up to listCount - 1; with three items, 3 or -2 is dropped silently, as is any
    // choice on a disabled list, and no event fires.
    if (!list.enabled() || listIndex < -1 || listIndex >= list.listCount()) return;
    list.setListIndex(listIndex);
    // The click event fires after the index is set, even when the operator picked the item already
    // selected.
    if (m_events) m_events->cboComboBox_Click(index);
}

void Form::operatorSetText(int index, std::string_view text) {
    TextBox& box = txt(index);
    if (!box.enabled()) return;
    // Whatever the box held before: a longer text an image gave it stays whole only
    // until the operator edits it.
    box.setText(text.substr(0, std::min(text.size(), TextBox::kTypedLength)));
}

void Form::operatorClickCommand(int index) {
    CommandButton& button = cmd(index);
    // A command button must also be visible to take a click.
    if (!button.enabled() || !button.visible()) return;
    if (m_events) m_events->cmdCommandButton_Click(index);
}

void Form::operatorSelectPage(int page) {
    // An out-of-range page is dropped here rather than thrown as selectPage does; the range test
    // comes first, so pageAvailable never throws here.
    if (page < 0 || page >= kPageCount || !pageAvailable(page)) return;
    selectPage(page);
}

void Form::operatorClickMenu(MenuItem which) {
    const MenuEntry& item = menuItem(which);
    // Separators are dropped as well.
    if (!item.enabled || !item.visible || item.separator()) return;
    if (m_events) m_events->menuClick(which);
}

void Form::operatorClickMenu(Menu which, int index) {
    // Throws if the position is off the menu; menuItemAt then maps the position to a named item,
    // and a position without one is ignored.
    menuItem(which, index);  // a position off the menu is the caller's error
    if (const auto item = menuItemAt(which, index)) operatorClickMenu(*item);
}

// Refuses a disabled button only; no other state is checked.
void Form::operatorClickToolbar(ToolbarButton which) {
    if (!toolbarButton(which).enabled) return;
    if (m_events) m_events->toolbarClick(which);
}

// Raised whenever a sink is set; whether the window closes is left to the event.
void Form::operatorClose() {
    if (m_events) m_events->closeRequested();
}

}  // namespace panelsmith::window
