#include "app/commands.h"

#include <array>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/file_commands.h"
#include "app/layout.h"
#include "app/link_commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "link/link.h"

namespace panelsmith::app {

namespace {

using window::Menu;

using Command = void (*)(Program&);

struct FileMenuCommand {
    int index;
    Command run;
};
constexpr std::array kFileMenu = {
    FileMenuCommand{0, &NewConfiguration},
    FileMenuCommand{1, &OpenFileFromDisk},
    FileMenuCommand{3, &SaveFileToDisk},  // Save
    FileMenuCommand{4, &SaveFileToDisk},  // Save As: the same
    FileMenuCommand{6, &ExitProgram},
};

constexpr std::array<Command, 2> kTransferMenu = {&GetClicked, &SendConfiguration};

constexpr int kAboutItem = 1;

struct ToolbarCommand {
    std::string_view key;
    Command run;
    bool clearsStatus;  // "get" leaves the link's "Retrieving..." in panel 2
};
constexpr std::array kToolbar = {
    ToolbarCommand{"new", &NewConfiguration, false},
    ToolbarCommand{"open", &OpenFileFromDisk, false},
    ToolbarCommand{"save", &SaveFileToDisk, false},
    ToolbarCommand{"get", &GetClicked, false},
    ToolbarCommand{"send", &SendConfiguration, true},
};

constexpr int kTransferStatusPanel = 2;

// The transfer-sensitive commands need the state that start-up builds.
bool commandsAllowed(const Program& program) { return program.state.started; }

}  // namespace

void menuClick(Program& program, Menu menu, int index) {
    if (menu == Menu::Help) {
        mnuHelpContents_Click(program, index);
        return;
    }
    if (!commandsAllowed(program)) return;
    switch (menu) {
        case Menu::File: mnuFileContents_Click(program, index); break;
        case Menu::Transfer: mnuTransferContents_Click(program, index); break;
        case Menu::CardType: mnuOptionsCardTypeContents_Click(program, index); break;
        case Menu::ComPort: mnuOptionsComPortContents_Click(program, index); break;
        case Menu::Speed: mnuOptionsSpeedContents_Click(program, index); break;
        case Menu::Headings:
        case Menu::Options:
        case Menu::Help: break;
    }
}

void toolbarClick(Program& program, std::string_view key) {
    if (!commandsAllowed(program)) return;
    Toolbar1_ButtonClick(program, key);
}

void mnuFileContents_Click(Program& program, int index) {
    for (const FileMenuCommand& command : kFileMenu) {
        if (command.index == index) command.run(program);
    }
}

void mnuTransferContents_Click(Program& program, int index) {
    if (index < 0 || index >= static_cast<int>(kTransferMenu.size())) return;
    kTransferMenu[static_cast<std::size_t>(index)](program);
    program.form.setStatusPanel(kTransferStatusPanel, "");
}

void mnuHelpContents_Click(Program& program, int index) {
    if (index == kAboutItem) ShowAbout(program);
}

void Toolbar1_ButtonClick(Program& program, std::string_view key) {
    for (const ToolbarCommand& command : kToolbar) {
        if (command.key != key) continue;
        command.run(program);
        if (command.clearsStatus) program.form.setStatusPanel(kTransferStatusPanel, "");
    }
}

void NewConfiguration(Program& program) {
    if (program.form.tabVisible() && !PromptUserFileNotSaved(program)) return;
    ChangeGUIType(program, GetCurrentCardType(program));
    SetDefaultValues(program);
    CopyTSToGUI(program);
}

void ExitProgram(Program& program) {
    link::CloseConnection(program.link, link::CloseReason::Normal);
    program.svc.events.processEvents();
    Form_Unload(program);
}

}  // namespace panelsmith::app
