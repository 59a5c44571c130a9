/*
 * Pictures a form's controls and parts when the checkpoint is made, learns through the form's two
 * change hooks which of them change, and on restore writes only those back through the model's
 * setters. The constructor stores one ControlState per existing control, by kind and index, and
 * installs the hooks; note records each changed control once, in order of first change. restore
 * switches the form's events off, puts controls back, sets options in two passes, rewrites the
 * parts if any changed, turns events on again and then checks every restored control against its
 * picture.
 */
#include "fakes/form_checkpoint.h"

#include <limits>
#include <stdexcept>

namespace panelsmith::fakes {

using window::Form;
using window::Kind;

namespace {

// The kinds pictured; slot() turns each kind's enum value into an index into the arrays of eight,
// so each kind here must map below eight.
constexpr std::array kKinds = {Kind::Label, Kind::Frame, Kind::Option, Kind::Check,
                               Kind::Combo, Kind::Slider, Kind::Text,   Kind::Command};
constexpr std::array kMenus = {window::Menu::Headings, window::Menu::File,    window::Menu::Transfer,
                               window::Menu::Options,  window::Menu::CardType, window::Menu::ComPort,
                               window::Menu::Speed,    window::Menu::Help};
// restore pairs kMenus[m] with menus[m] as formPartsState pushed them, so this list must name
// every menu once.
static_assert(kMenus.size() == window::kMenuCount);

std::size_t slot(Kind kind) { return static_cast<std::size_t>(kind); }

// Sets everything but an option's value, which goes back pair by pair.
void putBack(Form& form, const ControlState& s) {
    // Throws std::out_of_range or similar only as Form::control does; the caller passes only
    // pictured controls.
    window::Control& c = form.control(s.kind, s.index);
    c.setVisible(s.visible);
    c.setEnabled(s.enabled);
    c.setCaption(s.caption);
    c.setLeft(s.left);
    c.setTop(s.top);
    c.setWidth(s.width);
    c.setHeight(s.height);
    switch (s.kind) {
        case Kind::Check: static_cast<window::CheckBox&>(c).setValue(s.value); break;
        case Kind::Combo: {
            auto& list = static_cast<window::ComboBox&>(c);
            // Items go back before the list index, so the index points into the pictured list; an
            // equal list is left alone.
            if (list.items() != s.items) list.setItems(s.items);
            list.setListIndex(s.listIndex);
            break;
        }
        case Kind::Slider: {
            // Open the range downwards first, so that neither bound drags the other.
            auto& slider = static_cast<window::Slider&>(c);
            // E.g. from 50..100 back to 0..10: with min still 50, setting max 10 would clash, but
            // with min at the lowest int, setMax(10) and then setMin(0) meet no bound.
            slider.setMin(std::numeric_limits<int>::min());
            slider.setMax(s.max);
            slider.setMin(s.min);
            // The value goes back after the range, so the pictured range holds it.
            slider.setValue(s.value);
            slider.setLargeChange(s.largeChange);
            break;
        }
        case Kind::Text: static_cast<window::TextBox&>(c).setText(s.text); break;
        case Kind::Command: static_cast<window::CommandButton&>(c).setBackColor(s.backColor); break;
        default: break;
    }
}

}  // namespace

ControlState controlState(const Form& form, Kind kind, int index) {
    const window::Control& c = form.control(kind, index);
    ControlState s;
    s.kind = kind;
    s.index = index;
    s.visible = c.visible();
    s.enabled = c.enabled();
    s.caption = c.caption();
    s.left = c.geometry().left;
    s.top = c.geometry().top;
    s.width = c.geometry().width;
    s.height = c.geometry().height;
    // The control's kind is its class: one look-up serves every property.
    switch (kind) {
        // An option's boolean is kept as 0 or 1 so that restore can sort options by it.
        case Kind::Option: s.value = static_cast<const window::OptionButton&>(c).value() ? 1 : 0; break;
        case Kind::Check: s.value = static_cast<const window::CheckBox&>(c).value(); break;
        case Kind::Combo: {
            const auto& list = static_cast<const window::ComboBox&>(c);
            s.listIndex = list.listIndex();
            s.items = list.items();
            break;
        }
        case Kind::Slider: {
            const auto& slider = static_cast<const window::Slider&>(c);
            s.value = slider.value();
            s.min = slider.min();
            s.max = slider.max();
            s.largeChange = slider.largeChange();
            break;
        }
        case Kind::Text: s.text = static_cast<const window::TextBox&>(c).text(); break;
        case Kind::Command: s.backColor = static_cast<const window::CommandButton&>(c).backColor(); break;
        default: break;
    }
    return s;
}

FormPartsState formPartsState(const Form& form) {
    FormPartsState s;
    s.shown = form.shown();
    s.tabVisible = form.tabVisible();
    s.tabLeft = form.tabGeometry().left;
    s.tabTop = form.tabGeometry().top;
    for (int page = 0; page < window::kPageCount; ++page)
        s.pageAvailable[static_cast<std::size_t>(page)] = form.pageAvailable(page);
    s.selectedPage = form.selectedPage();
    for (window::Menu menu : kMenus) s.menus.push_back(form.menu(menu));
    for (int number = 1; number <= window::kToolbarButtons; ++number)
        s.toolbarEnabled[static_cast<std::size_t>(number - 1)] = form.toolbarButton(number).enabled;
    s.status = {form.statusPanel(1), form.statusPanel(2)};
    return s;
}

FormCheckpoint::FormCheckpoint(Form& form) : m_form(form), m_parts(formPartsState(form)) {
    for (Kind kind : kKinds) {
        const std::vector<int> indexes = form.indexes(kind);
        // Sized to the highest index plus one; e.g. indexes {0, 3} give four slots, and slots 1
        // and 2 keep index -1, marking no control.
        const std::size_t size = indexes.empty() ? 0 : static_cast<std::size_t>(indexes.back()) + 1;
        m_pictured[slot(kind)].assign(size, ControlState{.index = -1});
        m_noted[slot(kind)].assign(size, false);
        for (int index : indexes) m_pictured[slot(kind)][static_cast<std::size_t>(index)] = controlState(form, kind, index);
    }
    // The hooks capture this; the destructor clears them, so they never outlive the checkpoint.
    m_form.onControlChanged = [this](const window::Control& control) { note(control); };
    m_form.onFormChanged = [this](window::FormPart) {
        // restore's own writes to the parts would otherwise mark them changed again.
        if (!m_restoring) m_partsChanged = true;
    };
}

FormCheckpoint::~FormCheckpoint() {
    m_form.onControlChanged = nullptr;
    m_form.onFormChanged = nullptr;
}

const ControlState& FormCheckpoint::pictured(Kind kind, int index) const {
    const std::vector<ControlState>& pictures = m_pictured[slot(kind)];
    // A negative index, one past the pictured slots, or a gap slot has no picture.
    if (index < 0 || static_cast<std::size_t>(index) >= pictures.size() || pictures[static_cast<std::size_t>(index)].index < 0)
        throw std::logic_error("no picture of " + window::controlName(kind, index));
    return pictures[static_cast<std::size_t>(index)];
}

void FormCheckpoint::note(const window::Control& control) {
    // Changes made by restore's setters are not noted, so a restore leaves the list empty.
    if (m_restoring) return;
    std::vector<bool>& noted = m_noted[slot(control.kind())];
    const auto index = static_cast<std::size_t>(control.index());
    // A control made after the picture has none to go back to.
    if (index >= noted.size() || m_pictured[slot(control.kind())][index].index < 0)
        throw std::logic_error(window::controlName(control.kind(), control.index()) + " is not pictured");
    // A control already noted keeps its place from its first change.
    if (noted[index]) return;
    noted[index] = true;
    m_changed.emplace_back(control.kind(), control.index());
}

void FormCheckpoint::restore() {
    window::FormEvents* events = m_form.events();
    // The form's handler is kept aside and given back after the writes.
    m_form.setEvents(nullptr);
    m_restoring = true;

    for (const auto& [kind, index] : m_changed) putBack(m_form, pictured(kind, index));
    // An option set clears its partner: clear first, then set the chosen ones.
    for (const auto& [kind, index] : m_changed)
        if (kind == Kind::Option && pictured(kind, index).value == 0) m_form.opt(index).setValue(false);
    for (const auto& [kind, index] : m_changed)
        if (kind == Kind::Option && pictured(kind, index).value != 0) m_form.opt(index).setValue(true);

    // Parts are rewritten only when a form change was reported since the picture or the last
    // restore.
    if (m_partsChanged) {
        const FormPartsState& s = m_parts;
        m_form.setShown(s.shown);
        m_form.setTabVisible(s.tabVisible);
        m_form.setTabPosition(s.tabLeft, s.tabTop);
        for (int page = 0; page < window::kPageCount; ++page)
            m_form.setPageAvailable(page, s.pageAvailable[static_cast<std::size_t>(page)]);
        m_form.selectPage(s.selectedPage);
        for (std::size_t m = 0; m < kMenus.size(); ++m) m_form.setMenuItems(kMenus[m], s.menus[m]);
        // Buttons are numbered from 1, as formPartsState reads them, hence number - 1.
        for (const window::ToolbarButtonRow& row : window::kToolbarButtonRows)
            m_form.setToolbarEnabled(row.button, s.toolbarEnabled[static_cast<std::size_t>(row.number - 1)]);
        m_form.setStatusPanel(1, s.status[0]);
        m_form.setStatusPanel(2, s.status[1]);
    }

    m_restoring = false;
    m_form.setEvents(events);

    // Checked with events back on: any control that differs from its picture throws
    // std::logic_error before the change record is cleared.
    for (const auto& [kind, index] : m_changed) {
        if (controlState(m_form, kind, index) != pictured(kind, index))
            throw std::logic_error(window::controlName(kind, index) + " did not go back to its picture");
        // Clearing the flag lets the control's next change be noted again.
        m_noted[slot(kind)][static_cast<std::size_t>(index)] = false;
    }
    if (m_partsChanged && formPartsState(m_form) != m_parts) throw std::logic_error("the form's parts did not go back");
    m_changed.clear();
    m_partsChanged = false;
}

}  // namespace panelsmith::fakes
