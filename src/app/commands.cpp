/*
 * Maps menu items and toolbar buttons to the program's commands through fixed tables. menuClick
 * finds the menu an item sits under. Help runs at any time; every other menu runs only after
 * start-up has set state.started, then goes to its own handler. The File, Transfer and toolbar
 * handlers scan their table and run every entry that matches, so a duplicated entry would run
 * twice. Transfer always empties status panel 2 afterwards; the toolbar does so only for entries
 * flagged clearsStatus.
 */
#include "app/commands.h"

#include <array>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/file_commands.h"
#include "app/layout.h"
#include "app/link_commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/texts.h"
#include "link/link.h"

namespace panelsmith::app {

namespace {

using window::MenuItem;
using window::ToolbarButton;

using Command = void (*)(Program&);

// One row of a menu table; run takes the whole Program, so each command reads and writes the state
// itself.
struct MenuCommand {
    MenuItem item;
    Command run;
};
constexpr std::array kFileMenu = {
    MenuCommand{MenuItem::FileNew, &NewConfiguration},
    MenuCommand{MenuItem::FileOpen, &OpenFileFromDisk},
    MenuCommand{MenuItem::FileSave, &SaveFileToDisk},
    MenuCommand{MenuItem::FileSaveAs, &SaveFileToDisk},  // the same as Save
    MenuCommand{MenuItem::FileExit, &ExitProgram},
};

constexpr std::array kTransferMenu = {
    MenuCommand{MenuItem::TransferGet, &GetClicked},
    MenuCommand{MenuItem::TransferSend, &SendConfiguration},
};

struct ToolbarCommand {
    ToolbarButton button;
    Command run;
    bool clearsStatus;  // Get leaves the link's "Retrieving..." in panel 2
};
// Only Send clears the panel here, whereas the Transfer menu's Get empties it after running.
constexpr std::array kToolbar = {
    ToolbarCommand{ToolbarButton::New, &NewConfiguration, false},
    ToolbarCommand{ToolbarButton::Open, &OpenFileFromDisk, false},
    ToolbarCommand{ToolbarButton::Save, &SaveFileToDisk, false},
    ToolbarCommand{ToolbarButton::Get, &GetClicked, false},
    ToolbarCommand{ToolbarButton::Send, &SendConfiguration, true},
};

// The transfer-sensitive commands need the state that start-up builds.
bool commandsAllowed(const Program& program) { return program.state.started; }

}  // namespace

void menuClick(Program& program, MenuItem item) {
    // menuItemRow gives the menu the item belongs to. Help is handled first, so About works before
    // start-up has finished.
    const window::Menu menu = window::menuItemRow(item).menu;
    if (menu == window::Menu::Help) {
        mnuHelpContents_Click(program, item);
        return;
    }
    if (!commandsAllowed(program)) return;
    switch (menu) {
        case window::Menu::File: mnuFileContents_Click(program, item); break;
        case window::Menu::Transfer: mnuTransferContents_Click(program, item); break;
        case window::Menu::CardType: mnuOptionsCardTypeContents_Click(program, item); break;
        case window::Menu::ComPort: mnuOptionsComPortContents_Click(program, item); break;
        case window::Menu::Speed: mnuOptionsSpeedContents_Click(program, item); break;
        // Help never gets this far because it returned above; Headings and Options have no
        // commands, and listing them keeps the switch complete.
        case window::Menu::Headings:
        case window::Menu::Options:
        case window::Menu::Help: break;
    }
}

void toolbarClick(Program& program, ToolbarButton button) {
    if (!commandsAllowed(program)) return;
    Toolbar1_ButtonClick(program, button);
}

void mnuFileContents_Click(Program& program, MenuItem item) {
    for (const MenuCommand& command : kFileMenu) {
        if (command.item == item) command.run(program);
    }
}

void mnuTransferContents_Click(Program& program, MenuItem item) {
    for (const MenuCommand& command : kTransferMenu) {
        if (command.item != item) continue;
        command.run(program);
        // Emptied after the command returns, so any text the command put in panel 2, Get's
        // retrieval text included, is wiped.
        program.form.setStatusPanel(window::kTransferStatusPanel, "");
    }
}

void mnuHelpContents_Click(Program& program, MenuItem item) {
    if (item == MenuItem::HelpAbout) ShowAbout(program);
}

void Toolbar1_ButtonClick(Program& program, ToolbarButton button) {
    for (const ToolbarCommand& command : kToolbar) {
        if (command.button != button) continue;
        command.run(program);
        if (command.clearsStatus) program.form.setStatusPanel(window::kTransferStatusPanel, "");
    }
}

void mnuOptionsCardTypeContents_Click(Program& program, window::MenuItem item) {
    // Any other item passed here does nothing.
    if (item != window::MenuItem::CardTypeZ410 && item != window::MenuItem::CardTypeZ411) return;
    const bool singleInput = item == window::MenuItem::CardTypeZ410;
    // A ticked item is the card type already in use: the steps below would lay the window out
    // again and reset it to defaults, so the operator is only told.
    if (program.form.menuItem(item).checked) {
        program.message(singleInput ? text::kAlreadySingleInput : text::kAlreadyDualInput,
                        platform::MessageIcon::Information);
        return;
    }
    // A No answer leaves the card type, the menu and the window untouched.
    if (!PromptUserFileNotSaved(program)) return;
    // The order matters: the card name is set first so that UpdateMenuCardTypeCheckboxes and
    // GetCurrentCardType read the new type, the layout switch comes before the defaults, and
    // CopyTSToGUI shows them last.
    SetCurrentCardType(program.state, singleInput ? setup::CardType::SingleInput : setup::CardType::DualInput);
    UpdateMenuCardTypeCheckboxes(program);
    ChangeGUIType(program, GetCurrentCardType(program));
    SetDefaultValues(program);
    CopyTSToGUI(program);
}

void NewConfiguration(Program& program) {
    // No question is asked while the pages are hidden.
    if (program.form.tabVisible() && !PromptUserFileNotSaved(program)) return;
    ChangeGUIType(program, GetCurrentCardType(program));
    SetDefaultValues(program);
    CopyTSToGUI(program);
}

void ExitProgram(Program& program) {
    link::CloseConnection(program.link, link::CloseReason::Normal);
    // Lets the events queued by the close run before Form_Unload.
    program.svc.events.processEvents();
    Form_Unload(program);
}

}  // namespace panelsmith::app
