/*
 * Runs the menu and toolbar commands from small constant tables that pair a menu index or toolbar
 * key with a function taking the Program. menuClick and toolbarClick drop every command except
 * Help until start-up has set state.started, then pass the click to the per-menu handler, which
 * finds the matching row and runs it. The file also holds File > New, the unsaved-changes prompt,
 * Exit, and the splitting of a loaded path.
 */
#include "window/commands.h"

#include <array>
#include <cctype>
#include <string>

#include "app/card_type.h"
#include "app/dispatch.h"
#include "app/link_commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "files/file_commands.h"
#include "link/link.h"
#include "window/defaults.h"
#include "window/layout.h"

namespace panelsmith::window {

namespace {

using Command = void (*)(app::Program&);

struct FileMenuCommand {
    int index;
    Command run;
};
// Indexes 2 and 5 have no row, so clicking them runs nothing; Save As runs the same save as Save.
constexpr std::array kFileMenu = {
    FileMenuCommand{0, &NewConfiguration},
    FileMenuCommand{1, &files::OpenFileFromDisk},
    FileMenuCommand{3, &files::SaveFileToDisk},  // Save
    FileMenuCommand{4, &files::SaveFileToDisk},  // Save As: the same
    FileMenuCommand{6, &ExitProgram},
};

// The position is the menu index: 0 gets, 1 sends.
constexpr std::array<Command, 2> kTransferMenu = {&app::GetClicked, &app::SendConfiguration};

constexpr int kAboutItem = 1;

struct ToolbarCommand {
    std::string_view key;
    Command run;
    bool clearsStatus;  // "get" leaves the link's "Retrieving..." in panel 2
};
constexpr std::array kToolbar = {
    ToolbarCommand{"new", &NewConfiguration, false},
    ToolbarCommand{"open", &files::OpenFileFromDisk, false},
    ToolbarCommand{"save", &files::SaveFileToDisk, false},
    ToolbarCommand{"get", &app::GetClicked, false},
    ToolbarCommand{"send", &app::SendConfiguration, true},
};

// The status bar panel that holds the link's transfer text.
constexpr int kTransferStatusPanel = 2;
constexpr char kQrlExtensionLastLetter = 'x';
constexpr std::string_view kFolderSeparators = "/\\";
// The settings key, in the file group, that keeps the folder of the last loaded file.
constexpr std::string_view kLoadFolderKey = "load";

// The transfer-sensitive commands need the state that start-up builds.
bool commandsAllowed(const app::Program& program) { return program.state.started; }

}  // namespace

void menuClick(app::Program& program, Menu menu, int index) {
    if (menu == Menu::Help) {
        mnuHelpContents_Click(program, index);
        return;
    }
    // Help returns above, so About still opens before start-up has finished.
    if (!commandsAllowed(program)) return;
    switch (menu) {
        case Menu::File: mnuFileContents_Click(program, index); break;
        case Menu::Transfer: mnuTransferContents_Click(program, index); break;
        case Menu::CardType: app::mnuOptionsCardTypeContents_Click(program, index); break;
        case Menu::ComPort: app::mnuOptionsComPortContents_Click(program, index); break;
        case Menu::Speed: app::mnuOptionsSpeedContents_Click(program, index); break;
        // Headings and Options have no handler here, and Help cannot reach this switch after the
        // early return.
        case Menu::Headings:
        case Menu::Options:
        case Menu::Help: break;
    }
}

void toolbarClick(app::Program& program, std::string_view key) {
    if (!commandsAllowed(program)) return;
    Toolbar1_ButtonClick(program, key);
}

// Each row whose index matches runs. The indexes are distinct, so at most one command runs, and an
// unknown index runs none.
void mnuFileContents_Click(app::Program& program, int index) {
    for (const FileMenuCommand& command : kFileMenu) {
        if (command.index == index) command.run(program);
    }
}

void mnuTransferContents_Click(app::Program& program, int index) {
    // An out-of-range index returns before the status panel is touched.
    if (index < 0 || index >= static_cast<int>(kTransferMenu.size())) return;
    kTransferMenu[static_cast<std::size_t>(index)](program);
    // The panel is emptied after Get as well as after Send.
    program.form.setStatusPanel(kTransferStatusPanel, "");
}

void mnuHelpContents_Click(app::Program& program, int index) {
    if (index == kAboutItem) app::ShowAbout(program);
}

void Toolbar1_ButtonClick(app::Program& program, std::string_view key) {
    for (const ToolbarCommand& command : kToolbar) {
        if (command.key != key) continue;
        command.run(program);
        if (command.clearsStatus) program.form.setStatusPanel(kTransferStatusPanel, "");
    }
}

// The prompt is asked only while the tab is visible, and declining returns with nothing changed.
// The layout for the card type comes first, then the defaults, then CopyTSToGUI shows them on the
// controls.
void NewConfiguration(app::Program& program) {
    if (program.form.tabVisible() && !PromptUserFileNotSaved(program)) return;
    ChangeGUIType(program, app::GetCurrentCardType(program));
    SetDefaultValues(program);
    app::CopyTSToGUI(program);
}

bool PromptUserFileNotSaved(app::Program& program) {
    return program.message("Any unsaved changes will be lost.  Proceed?", platform::MessageIcon::Question,
                           platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

void ExitProgram(app::Program& program) {
    link::CloseConnection(program.link, link::CloseReason::Normal);
    program.svc.events.processEvents();
    app::Form_Unload(program);
}

// Example: "C:\cfg\show.v2.qrx" ends in 'x', so fileIsQrl is true. The last separator is at 6, so
// nameStart is 7, and the first dot after it is at 11. "C:\cfg\" is written under "load", and
// fileName becomes "show". The dot search starts at nameStart, so a dot in a folder name is
// ignored. An empty path gives false.
bool SplitFileName(app::Program& program) {
    std::string& path = program.state.fileName;
    program.state.fileIsQrl =
        !path.empty() && std::tolower(static_cast<unsigned char>(path.back())) == kQrlExtensionLastLetter;
    const std::size_t separator = path.find_last_of(kFolderSeparators);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.find('.', nameStart);
    if (dot == std::string::npos) return false;
    program.svc.settings.write(platform::kFileGroup, kLoadFolderKey, std::string_view(path).substr(0, nameStart));
    path = path.substr(nameStart, dot - nameStart);
    return true;
}

}  // namespace panelsmith::window
