#pragma once

#include <string_view>

#include "window/form.h"

namespace panelsmith::app {

class Program;

/// The menu commands (File, Transfer, Options, Help). Every command but Help runs
/// only once start-up has finished.
void menuClick(Program& program, window::Menu menu, int index);
/// The toolbar's buttons, by key; nothing runs before start-up has finished.
void toolbarClick(Program& program, std::string_view key);

/// File menu: New, Open, Save, Save As, Exit (indexes 2 and 5 are separators).
void mnuFileContents_Click(Program& program, int index);
/// Transfer menu: Get and Send Configuration; status panel 2 is emptied after either.
void mnuTransferContents_Click(Program& program, int index);
/// Help menu: About.
void mnuHelpContents_Click(Program& program, int index);
/// The toolbar: "new", "open", "save", "get", "send" (after "send" status panel 2 is
/// emptied; after "get" it keeps the link's text).
void Toolbar1_ButtonClick(Program& program, std::string_view key);

/// File > New: after the unsaved-changes question (asked while pages are shown), the
/// current card type's layout and factory defaults. Keeps the card type, the file name
/// and the connection; sends nothing.
void NewConfiguration(Program& program);
/// File > Exit: closes the connection, lets pending events run, unloads the window.
void ExitProgram(Program& program);

}  // namespace panelsmith::app
