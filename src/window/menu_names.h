#pragma once

// The menus and the toolbar in their design state, one row per item or button in the
// form's order; the row of an item the program refers to carries its name, and its
// position (or button number) is where the row stands. Commands, events, the script
// runner and tests use the names; the views and the records walk the positions.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace panelsmith::window {

/// Menus of the main window: the headings and the control arrays of their items. Every
/// menu has its rows in kMenuRows, which gives their count (kMenuCount).
enum class Menu : std::uint8_t {
    Headings,  ///< mnuMenuHeadings: File, Transfer, Options, Help
    File,      ///< mnuFileContents
    Transfer,  ///< mnuTransferContents
    Options,   ///< mnuOptionsContents
    CardType,  ///< mnuOptionsCardTypeContents
    ComPort,   ///< mnuOptionsComPortContents
    Speed,     ///< mnuOptionsSpeedContents
    Help,      ///< mnuHelpContents
};

/// The items of the menus by name.
enum class MenuItem : std::uint8_t {
    FileHeading, TransferHeading, OptionsHeading, HelpHeading,
    FileNew, FileOpen, FileSave, FileSaveAs, FileExit,
    TransferGet, TransferSend,
    OptionsCardType, OptionsComPort, OptionsSpeed,
    CardTypeZ410, CardTypeZ411,
    ComPort1, ComPort2, ComPortSeparator, ComPortRefresh,
    Speed1200, Speed9600,
    HelpContents, HelpAbout,
};

/// One item of a menu in its design state, in menu order: an item's position in its
/// menu's control array is its place among the rows of that menu. Separators have no
/// name, except the one of the Com Port menu that the port search shows and hides.
struct MenuRow {
    Menu menu;
    std::string_view caption;             ///< "-" for a separator
    std::optional<MenuItem> item = {};    ///< the item's name, if the program names it
    std::string_view shortcut = {};
    bool visible = true;
    std::optional<Menu> opens = {};       ///< the menu a heading or a submenu item opens
};

// The menus in their design state. The Speed submenu is hidden in the design and
// never shown; Help > Contents is hidden at start-up.
inline constexpr auto kMenuRows = std::to_array<MenuRow>({
    {.menu = Menu::Headings, .caption = "&File", .item = MenuItem::FileHeading, .opens = Menu::File},
    {.menu = Menu::Headings, .caption = "&Transfer", .item = MenuItem::TransferHeading, .opens = Menu::Transfer},
    {.menu = Menu::Headings, .caption = "&Options", .item = MenuItem::OptionsHeading, .opens = Menu::Options},
    {.menu = Menu::Headings, .caption = "&Help", .item = MenuItem::HelpHeading, .opens = Menu::Help},
    {.menu = Menu::File, .caption = "&New", .item = MenuItem::FileNew, .shortcut = "Ctrl+N"},
    {.menu = Menu::File, .caption = "&Open", .item = MenuItem::FileOpen, .shortcut = "Ctrl+O"},
    {.menu = Menu::File, .caption = "-"},
    {.menu = Menu::File, .caption = "&Save", .item = MenuItem::FileSave, .shortcut = "Ctrl+S"},
    {.menu = Menu::File, .caption = "Save &As", .item = MenuItem::FileSaveAs},
    {.menu = Menu::File, .caption = "-"},
    {.menu = Menu::File, .caption = "E&xit", .item = MenuItem::FileExit},
    {.menu = Menu::Transfer, .caption = "&Get Configuration", .item = MenuItem::TransferGet, .shortcut = "F4"},
    {.menu = Menu::Transfer, .caption = "&Send Configuration", .item = MenuItem::TransferSend, .shortcut = "F5"},
    {.menu = Menu::Options, .caption = "&Configuration Type", .item = MenuItem::OptionsCardType,
     .opens = Menu::CardType},
    {.menu = Menu::Options, .caption = "Com &Port", .item = MenuItem::OptionsComPort, .opens = Menu::ComPort},
    // Positions 2 and 3 hold no item of their own.
    {.menu = Menu::Options, .caption = "-", .visible = false},
    {.menu = Menu::Options, .caption = "-", .visible = false},
    {.menu = Menu::Options, .caption = "&Speed", .item = MenuItem::OptionsSpeed, .visible = false,
     .opens = Menu::Speed},
    {.menu = Menu::CardType, .caption = "Z410&QRL", .item = MenuItem::CardTypeZ410},
    {.menu = Menu::CardType, .caption = "Z41&1QRL-&PX", .item = MenuItem::CardTypeZ411},
    {.menu = Menu::ComPort, .caption = "Com &1", .item = MenuItem::ComPort1},
    {.menu = Menu::ComPort, .caption = "Com &2", .item = MenuItem::ComPort2},
    {.menu = Menu::ComPort, .caption = "-", .item = MenuItem::ComPortSeparator},
    {.menu = Menu::ComPort, .caption = "&Refresh Available Com Ports...", .item = MenuItem::ComPortRefresh},
    {.menu = Menu::Speed, .caption = "&1200 baud", .item = MenuItem::Speed1200},
    {.menu = Menu::Speed, .caption = "&9600 baud", .item = MenuItem::Speed9600},
    {.menu = Menu::Help, .caption = "&Contents", .item = MenuItem::HelpContents},
    {.menu = Menu::Help, .caption = "&About", .item = MenuItem::HelpAbout},
});

/// How many menus there are: one past the highest menu a row stands in or opens, so that
/// a menu added with its rows is counted without more ado.
inline constexpr int kMenuCount = [] {
    int highest = 0;
    for (const MenuRow& row : kMenuRows) {
        highest = std::max(highest, static_cast<int>(row.menu));
        if (row.opens) highest = std::max(highest, static_cast<int>(*row.opens));
    }
    return highest + 1;
}();

// No gap below the count: every menu has rows, and every menu but the headings is opened
// by exactly one row. (A menu given no row at all has no place in the window; coming
// last in the enumeration, it would not be counted either.)
static_assert([] {
    for (int menu = 0; menu < kMenuCount; ++menu) {
        int rows = 0;
        int openers = 0;
        for (const MenuRow& row : kMenuRows) {
            rows += static_cast<int>(row.menu) == menu ? 1 : 0;
            openers += row.opens && static_cast<int>(*row.opens) == menu ? 1 : 0;
        }
        if (rows == 0 || openers != (menu == static_cast<int>(Menu::Headings) ? 0 : 1)) return false;
    }
    return true;
}(), "every menu has rows and one way in");

/// A named item, where kMenuRows puts it.
struct MenuItemRow {
    MenuItem item = {};
    Menu menu = {};
    int position = 0;                ///< index of the item in its menu's control array
    std::optional<Menu> opens = {};  ///< the menu a heading or a submenu item opens
};

/// How many of `rows` carry a name in their member `name`.
template <class Row, std::size_t Size, class Name>
constexpr std::size_t namedRowCount(const std::array<Row, Size>& rows, std::optional<Name> Row::*name) {
    std::size_t count = 0;
    for (const Row& row : rows) count += (row.*name).has_value() ? 1 : 0;
    return count;
}

/// The named items of kMenuRows, in its order, each with its position.
inline constexpr auto kMenuItems = [] {
    std::array<MenuItemRow, namedRowCount(kMenuRows, &MenuRow::item)> out{};
    std::array<int, kMenuCount> next{};
    std::size_t n = 0;
    for (const MenuRow& row : kMenuRows) {
        const int position = next[static_cast<std::size_t>(row.menu)]++;
        if (row.item) out[n++] = {*row.item, row.menu, position, row.opens};
    }
    return out;
}();

/// The row of a named item. Every name has one (the menu-name test checks it).
constexpr const MenuItemRow& menuItemRow(MenuItem item) {
    for (const MenuItemRow& row : kMenuItems)
        if (row.item == item) return row;
    throw std::logic_error("menu item without a row");
}

/// The named item at `position` of `menu`; nothing for a separator or a position
/// without a name.
constexpr std::optional<MenuItem> menuItemAt(Menu menu, int position) {
    for (const MenuItemRow& row : kMenuItems)
        if (row.menu == menu && row.position == position) return row.item;
    return std::nullopt;
}

/// The menu that the item at `position` of `menu` opens, if it is a heading or a
/// submenu item.
constexpr std::optional<Menu> submenuAt(Menu menu, int position) {
    if (const auto item = menuItemAt(menu, position)) return menuItemRow(*item).opens;
    return std::nullopt;
}

/// Toolbar1's buttons by name.
enum class ToolbarButton : std::uint8_t { New, Open, Save, Get, Send };

/// One of Toolbar1's buttons in its design state, in order from the left: a button's
/// number is its place here, from 1. The row without a name is the separator.
struct ToolbarRow {
    std::optional<ToolbarButton> button;
    std::string_view key = {};   ///< the button's key, as the records of a run print it
    std::string_view text = {};  ///< its text
};

inline constexpr auto kToolbarRows = std::to_array<ToolbarRow>({
    {ToolbarButton::New, "new", "New"},
    {ToolbarButton::Open, "open", "Open"},
    {ToolbarButton::Save, "save", "Save"},
    {std::nullopt},
    {ToolbarButton::Get, "get", "Get Configuration"},
    {ToolbarButton::Send, "send", "Send Configuration"},
});

/// A named button, where kToolbarRows puts it.
struct ToolbarButtonRow {
    ToolbarButton button = {};
    int number = 0;             ///< the button's number on the form, from 1
    std::string_view key = {};  ///< the button's key, as the records of a run print it
};

/// The named buttons of kToolbarRows, in its order, each with its number.
inline constexpr auto kToolbarButtonRows = [] {
    std::array<ToolbarButtonRow, namedRowCount(kToolbarRows, &ToolbarRow::button)> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kToolbarRows.size(); ++i)
        if (const auto button = kToolbarRows[i].button)
            out[n++] = {*button, static_cast<int>(i) + 1, kToolbarRows[i].key};
    return out;
}();

constexpr const ToolbarButtonRow& toolbarButtonRow(ToolbarButton button) {
    for (const ToolbarButtonRow& row : kToolbarButtonRows)
        if (row.button == button) return row;
    throw std::logic_error("toolbar button without a row");
}

/// The named button with `number`; nothing for the separator or a number off the bar.
constexpr std::optional<ToolbarButton> toolbarButtonAt(int number) {
    for (const ToolbarButtonRow& row : kToolbarButtonRows)
        if (row.number == number) return row.button;
    return std::nullopt;
}

}  // namespace panelsmith::window
