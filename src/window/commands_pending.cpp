// Placeholder until the commands land: only what start-up and exit need.
#include "app/card_type.h"
#include "app/program.h"
#include "app/startup.h"
#include "link/link.h"
#include "window/commands.h"

namespace panelsmith::window {

// Each test is separate, and there is no start-up check. Card Type and COM port forward any index,
// File runs only index 6 (Exit) and Help runs only index 1 (About); everything else does nothing.
void menuClick(app::Program& program, Menu menu, int index) {
    if (menu == Menu::CardType) app::mnuOptionsCardTypeContents_Click(program, index);
    if (menu == Menu::File && index == 6) ExitProgram(program);
    if (menu == Menu::Help && index == 1) app::ShowAbout(program);
    if (menu == Menu::ComPort) link::mnuOptionsComPortContents_Click(program, index);
}

bool PromptUserFileNotSaved(app::Program& program) {
    return program.message("Any unsaved changes will be lost.  Proceed?", platform::MessageIcon::Question,
                           platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

// Every toolbar key is ignored.
void toolbarClick(app::Program&, std::string_view) {}

// The connection closes first, then the queued events run before the window is unloaded.
void ExitProgram(app::Program& program) {
    link::CloseConnection(program, link::kCloseNormal);
    program.svc.events.processEvents();
    app::Form_Unload(program);
}

}  // namespace panelsmith::window
