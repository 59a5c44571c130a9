#pragma once

#include <string_view>

#include "window/form.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// The menu commands (File, Transfer, Options, Help).
void menuClick(app::Program& program, Menu menu, int index);
/// The toolbar's buttons, by key.
void toolbarClick(app::Program& program, std::string_view key);
/// "Any unsaved changes will be lost.  Proceed?"; true when the operator answers Yes.
bool PromptUserFileNotSaved(app::Program& program);
/// File > Exit: closes the connection, lets pending events run, unloads the window.
void ExitProgram(app::Program& program);

}  // namespace panelsmith::window
