#pragma once

#include "window/menu_names.h"

namespace panelsmith::app {

class Program;

/// The menu commands (File, Transfer, Options, Help). Every command but Help runs
/// only once start-up has finished.
void menuClick(Program& program, window::MenuItem item);
/// The toolbar's buttons; nothing runs before start-up has finished.
void toolbarClick(Program& program, window::ToolbarButton button);

/// File menu: New, Open, Save, Save As (the same as Save), Exit.
void mnuFileContents_Click(Program& program, window::MenuItem item);
/// Transfer menu: Get and Send Configuration; status panel 2 is emptied after either.
void mnuTransferContents_Click(Program& program, window::MenuItem item);
/// Options > Configuration Type: after the unsaved-changes question, the chosen card
/// type's layout and factory defaults; the card type already chosen is only told.
void mnuOptionsCardTypeContents_Click(Program& program, window::MenuItem item);
/// Help menu: About.
void mnuHelpContents_Click(Program& program, window::MenuItem item);
/// The toolbar: New, Open, Save, Get, Send (after Send status panel 2 is emptied;
/// after Get it keeps the link's text).
void Toolbar1_ButtonClick(Program& program, window::ToolbarButton button);

/// File > New: after the unsaved-changes question (asked while pages are shown), the
/// current card type's layout and factory defaults. Keeps the card type, the file name
/// and the connection; sends nothing.
void NewConfiguration(Program& program);
/// File > Exit: closes the connection, lets pending events run, unloads the window.
void ExitProgram(Program& program);

}  // namespace panelsmith::app
