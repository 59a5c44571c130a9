#pragma once

// The menu items and toolbar buttons the program refers to, each written once below
// beside its menu and its position there (or its button number). The positions stay as
// data here because the menu catalogue of the form is laid out by them; commands,
// events, the script runner and tests use the names.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace panelsmith::window {

/// Menus of the main window: the headings and the control arrays of their items.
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
inline constexpr int kMenuCount = 8;

/// The items of the menus by name. Separators have no name, except the one of the Com
/// Port menu that the port search shows and hides.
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

struct MenuItemRow {
    MenuItem item;
    Menu menu;
    int position;                   ///< index of the item in its menu's control array
    std::optional<Menu> opens = {}; ///< the menu a heading or a submenu item opens
};

inline constexpr std::array kMenuItems = {
    MenuItemRow{MenuItem::FileHeading, Menu::Headings, 0, Menu::File},
    MenuItemRow{MenuItem::TransferHeading, Menu::Headings, 1, Menu::Transfer},
    MenuItemRow{MenuItem::OptionsHeading, Menu::Headings, 2, Menu::Options},
    MenuItemRow{MenuItem::HelpHeading, Menu::Headings, 3, Menu::Help},
    MenuItemRow{MenuItem::FileNew, Menu::File, 0},
    MenuItemRow{MenuItem::FileOpen, Menu::File, 1},
    MenuItemRow{MenuItem::FileSave, Menu::File, 3},
    MenuItemRow{MenuItem::FileSaveAs, Menu::File, 4},
    MenuItemRow{MenuItem::FileExit, Menu::File, 6},
    MenuItemRow{MenuItem::TransferGet, Menu::Transfer, 0},
    MenuItemRow{MenuItem::TransferSend, Menu::Transfer, 1},
    MenuItemRow{MenuItem::OptionsCardType, Menu::Options, 0, Menu::CardType},
    MenuItemRow{MenuItem::OptionsComPort, Menu::Options, 1, Menu::ComPort},
    MenuItemRow{MenuItem::OptionsSpeed, Menu::Options, 4, Menu::Speed},
    MenuItemRow{MenuItem::CardTypeZ410, Menu::CardType, 0},
    MenuItemRow{MenuItem::CardTypeZ411, Menu::CardType, 1},
    MenuItemRow{MenuItem::ComPort1, Menu::ComPort, 0},
    MenuItemRow{MenuItem::ComPort2, Menu::ComPort, 1},
    MenuItemRow{MenuItem::ComPortSeparator, Menu::ComPort, 2},
    MenuItemRow{MenuItem::ComPortRefresh, Menu::ComPort, 3},
    MenuItemRow{MenuItem::Speed1200, Menu::Speed, 0},
    MenuItemRow{MenuItem::Speed9600, Menu::Speed, 1},
    MenuItemRow{MenuItem::HelpContents, Menu::Help, 0},
    MenuItemRow{MenuItem::HelpAbout, Menu::Help, 1},
};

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

struct ToolbarButtonRow {
    ToolbarButton button;
    int number;            ///< the button's number on the form, from 1; 4 is the separator
    std::string_view key;  ///< the button's key, as the records of a run print it
};

inline constexpr std::array kToolbarButtonRows = {
    ToolbarButtonRow{ToolbarButton::New, 1, "new"},
    ToolbarButtonRow{ToolbarButton::Open, 2, "open"},
    ToolbarButtonRow{ToolbarButton::Save, 3, "save"},
    ToolbarButtonRow{ToolbarButton::Get, 5, "get"},
    ToolbarButtonRow{ToolbarButton::Send, 6, "send"},
};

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
