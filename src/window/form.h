#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/control_names.h"
#include "window/controls.h"
#include "window/form_events.h"
#include "window/menu_names.h"

namespace panelsmith::window {

/// One item of a menu as the form holds it.
struct MenuEntry {
    std::string caption;   ///< "-" marks a separator
    std::string shortcut;  ///< "Ctrl+N", "F4", or empty
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool separator() const { return caption == "-"; }
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

/// One of Toolbar1's buttons as the form holds it, numbered from 1 as on the form
/// (kToolbarRows).
struct ToolbarEntry {
    std::string key;   ///< the button's key; empty for the separator
    std::string text;  ///< "New", ...
    bool enabled = true;
    bool separator() const { return key.empty(); }
};
inline constexpr int kToolbarButtons = static_cast<int>(kToolbarRows.size());

inline constexpr int kPageCount = static_cast<int>(kPageNames.size());
/// The page the dual-input window opens on (it has no page Audio); the single-input one
/// opens on page Audio.
inline constexpr int kSingleInputFirstPage = pages::Audio;
inline constexpr int kDualInputFirstPage = pages::VideoAndSid;

/// The status bar's panels: the card type the window shows, then what a transfer is doing.
inline constexpr int kCardTypePanel = 1;
inline constexpr int kTransferStatusPanel = 2;

/// What the view redraws when the form (not a single control) changed.
enum class FormPart : std::uint8_t { Window, Tabs, Menus, Toolbar, StatusBar, Forms /* splash and About */ };

/// One property write of a layout table, run through the model's setters so that
/// clamping and events happen as a written-out sequence of writes would.
enum class Prop : std::uint8_t {
    Visible, Caption, ListItem, Left, Top, Width, Height,
    Value, ListIndex, Min, Max, LargeChange,
    PageAvailable,  ///< tab `index`'s availability flag = value != 0 (kind ignored)
    SelectPage,     ///< selects tab `index` (kind ignored)
    /// Rewrites slider `index`'s value label for the card type laid out. Only the layout
    /// switch runs it (it needs the card type and the look-up tables); Form::apply
    /// refuses it.
    UpdateSliderLabels,
};
struct PropertyWrite {
    Kind kind;
    int index;
    Prop prop;
    int value = 0;               ///< numbers, and 0/1 for Visible
    std::string_view text = {};  ///< Caption and ListItem
    int item = 0;                ///< ListItem: which item
};

/// One control of the catalogue with its design state (its state before any layout
/// switch). Rows are constexpr data; `Form::load` creates the controls from them.
struct CatalogueRow {
    Kind kind;
    int index;
    int page = -1;    ///< tab page holding it, -1 outside the pages
    int parent = -1;  ///< fraFrame index holding it, -1 directly on the page or window
    std::string_view caption = {};  ///< caption, or a text box's text
    Geometry geometry = {};
    std::span<const std::string_view> items = {};  ///< list items of a drop-down list
    int value = 0;        ///< option 1 = chosen, check 0..2, slider Value
    int listIndex = -1;   ///< drop-down list
    int min = 0;          ///< slider
    int max = 10;         ///< slider
    int largeChange = 1;  ///< slider
    Orientation orientation = Orientation::Horizontal;
    bool tickMarks = true;  ///< slider
    bool hidden = false;
    bool bold = false;
    int fontPoints = 0;   ///< 0 = the form's font
    Align align = Align::Left;
    bool borderless = false;  ///< frames
    std::string_view toolTip = {};
    std::uint32_t backColor = kButtonFace;  ///< command buttons
};

/// The main window Form1 as a model: the control arrays, the page control SSTab1,
/// the menus, Toolbar1 and StatusBar1. Toolkit-free; a view draws it and feeds the
/// operator's actions back through the operator entry points.
class Form {
public:
    Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    /// Creates the controls of `rows`; a control that exists already is a programming
    /// error. Sets design state without raising events, then pairs the option buttons
    /// by their frame.
    void load(std::span<const CatalogueRow> rows);

    // Control arrays. A missing index is a programming error: it throws std::logic_error.
    Label& lbl(int index);
    Frame& fra(int index);
    OptionButton& opt(int index);
    CheckBox& chk(int index);
    ComboBox& cbo(int index);
    Slider& sld(int index);
    TextBox& txt(int index);
    CommandButton& cmd(int index);
    const Label& lbl(int index) const;
    const Frame& fra(int index) const;
    const OptionButton& opt(int index) const;
    const CheckBox& chk(int index) const;
    const ComboBox& cbo(int index) const;
    const Slider& sld(int index) const;
    const TextBox& txt(int index) const;
    const CommandButton& cmd(int index) const;
    Control& control(Kind kind, int index);
    const Control& control(Kind kind, int index) const;
    bool has(Kind kind, int index) const;
    // The same by name. A name of another array than the accessor's is a programming
    // error: it throws std::logic_error.
    Label& lbl(ControlId id);
    Frame& fra(ControlId id);
    OptionButton& opt(ControlId id);
    CheckBox& chk(ControlId id);
    ComboBox& cbo(ControlId id);
    Slider& sld(ControlId id);
    TextBox& txt(ControlId id);
    CommandButton& cmd(ControlId id);
    const Label& lbl(ControlId id) const;
    const Frame& fra(ControlId id) const;
    const OptionButton& opt(ControlId id) const;
    const CheckBox& chk(ControlId id) const;
    const ComboBox& cbo(ControlId id) const;
    const Slider& sld(ControlId id) const;
    const TextBox& txt(ControlId id) const;
    const CommandButton& cmd(ControlId id) const;
    Control& control(ControlId id) { return control(id.kind, id.index); }
    const Control& control(ControlId id) const { return control(id.kind, id.index); }
    bool has(ControlId id) const { return has(id.kind, id.index); }
    /// The indexes that exist in one array, ascending.
    std::vector<int> indexes(Kind kind) const;

    /// Runs one layout write through the setters.
    void apply(const PropertyWrite& write);
    void apply(std::span<const PropertyWrite> writes);

    // The window itself.
    const std::string& title() const { return m_title; }
    bool shown() const { return m_shown; }
    void setShown(bool on);

    // SSTab1: its visibility is the configuration-shown state.
    bool tabVisible() const { return m_tabVisible; }
    void setTabVisible(bool on);
    Geometry tabGeometry() const { return m_tabGeometry; }
    void setTabPosition(int left, int top);
    const std::string& pageCaption(int page) const;
    bool pageAvailable(int page) const;
    void setPageAvailable(int page, bool on);
    int selectedPage() const { return m_selectedPage; }
    void selectPage(int page);

    // Menus. The views and the records walk them by position; the program names the
    // item. A named item that is not in its menu (the Com Port menu may be rebuilt
    // shorter) is a programming error: it throws std::logic_error.
    std::vector<MenuEntry>& menu(Menu menu) { return m_menus[static_cast<int>(menu)]; }
    const std::vector<MenuEntry>& menu(Menu menu) const { return m_menus[static_cast<int>(menu)]; }
    MenuEntry& menuItem(Menu menu, int index);
    const MenuEntry& menuItem(Menu menu, int index) const;
    MenuEntry& menuItem(MenuItem item);
    const MenuEntry& menuItem(MenuItem item) const;
    bool has(MenuItem item) const;
    void setMenuChecked(MenuItem item, bool on);
    void setMenuEnabled(MenuItem item, bool on);
    void setMenuVisible(MenuItem item, bool on);
    void setMenuItems(Menu menu, std::vector<MenuEntry> items);

    // Toolbar1: by number (1 to 6, for the views that lay it out) or by name.
    const ToolbarEntry& toolbarButton(int number) const;
    const ToolbarEntry& toolbarButton(ToolbarButton button) const;
    void setToolbarEnabled(ToolbarButton button, bool on);

    // StatusBar1, panels 1 and 2.
    const std::string& statusPanel(int number) const;
    void setStatusPanel(int number, std::string_view text);

    // Events and observers.
    void setEvents(FormEvents* events) { m_events = events; }
    FormEvents* events() const { return m_events; }
    /// The view's hooks: a control's properties changed, or a part of the form did.
    std::function<void(const Control&)> onControlChanged;
    std::function<void(FormPart)> onFormChanged;

    // Operator entry points: the view calls these so that the same events run as for
    // program writes.
    void operatorClickOption(int index);
    void operatorSetCheck(int index, int value);
    void operatorSetSlider(int index, int value);
    void operatorScrollSlider(int index, int value);
    void operatorSelectCombo(int index, int listIndex);
    /// Typing and pasting: the box keeps at most TextBox::kTypedLength characters.
    void operatorSetText(int index, std::string_view text);
    void operatorClickCommand(int index);
    // The same by name; a name of another array throws std::logic_error.
    void operatorClickOption(ControlId id);
    void operatorSetCheck(ControlId id, int value);
    void operatorSetSlider(ControlId id, int value);
    void operatorScrollSlider(ControlId id, int value);
    void operatorSelectCombo(ControlId id, int listIndex);
    void operatorSetText(ControlId id, std::string_view text);
    void operatorClickCommand(ControlId id);
    /// Ignored for a page that is withdrawn.
    void operatorSelectPage(int page);
    /// Ignored for a disabled or hidden item.
    void operatorClickMenu(MenuItem item);
    /// The same by position, for the view that lays the menus out; ignored for a
    /// separator or any other position without a named item.
    void operatorClickMenu(Menu menu, int index);
    /// Ignored for a disabled button.
    void operatorClickToolbar(ToolbarButton button);
    void operatorClose();

    /// Tells the view that something outside the form's own parts changed (the splash
    /// or About form).
    void notifyForms() { notifyForm(FormPart::Forms); }

private:
    friend class Control;
    friend class OptionButton;
    friend class CheckBox;
    friend class Slider;
    friend class TextBox;
    void notify(const Control& control);
    void notifyForm(FormPart part);

    template <class T>
    using Array = std::map<int, std::unique_ptr<T>>;
    template <class T>
    static T& lookup(const Array<T>& array, Kind kind, int index);

    Array<Label> m_labels;
    Array<Frame> m_frames;
    Array<OptionButton> m_options;
    Array<CheckBox> m_checks;
    Array<ComboBox> m_combos;
    Array<Slider> m_sliders;
    Array<TextBox> m_texts;
    Array<CommandButton> m_commands;

    std::string m_title;
    bool m_shown = false;
    bool m_tabVisible = true;
    Geometry m_tabGeometry;
    std::array<std::string, kPageCount> m_pageCaptions;
    std::array<bool, kPageCount> m_pageAvailable;
    int m_selectedPage = 0;
    std::array<std::vector<MenuEntry>, kMenuCount> m_menus;
    std::array<ToolbarEntry, kToolbarButtons> m_toolbar;
    std::array<std::string, 2> m_status;
    FormEvents* m_events = nullptr;
};

}  // namespace panelsmith::window
