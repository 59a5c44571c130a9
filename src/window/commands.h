#pragma once

#include <string_view>

#include "window/form.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// The menu commands (File, Transfer, Options, Help). Every command but Help runs
/// only once start-up has finished.
void menuClick(app::Program& program, Menu menu, int index);
/// The toolbar's buttons, by key; nothing runs before start-up has finished.
void toolbarClick(app::Program& program, std::string_view key);

/// File menu: New, Open, Save, Save As, Exit (indexes 2 and 5 are separators).
void mnuFileContents_Click(app::Program& program, int index);
/// Transfer menu: Get and Send Configuration; status panel 2 is emptied after either.
void mnuTransferContents_Click(app::Program& program, int index);
/// Help menu: About.
void mnuHelpContents_Click(app::Program& program, int index);
/// The toolbar: "new", "open", "save", "get", "send" (after "send" status panel 2 is
/// emptied; after "get" it keeps the link's text).
void Toolbar1_ButtonClick(app::Program& program, std::string_view key);

/// File > New: after the unsaved-changes question (asked while pages are shown), the
/// current card type's layout and factory defaults. Keeps the card type, the file name
/// and the connection; sends nothing.
void NewConfiguration(app::Program& program);
/// "Any unsaved changes will be lost.  Proceed?"; true when the operator answers Yes.
/// Asks every time: no record of unsaved changes is kept.
bool PromptUserFileNotSaved(app::Program& program);
/// File > Exit: closes the connection, lets pending events run, unloads the window.
void ExitProgram(app::Program& program);

/// Takes apart the full path in FileName: FileIsQRL becomes whether it ends in the
/// configuration extension's last letter (either case); FileName becomes the base name
/// (from after the last "/" or "\" to the first "." after it) and the folder, up to and
/// with that separator (empty when there is none), is stored under "load". A path whose
/// name part has no "." returns false with FileName and "load" unchanged (FileIsQRL is
/// set all the same).
bool SplitFileName(app::Program& program);

}  // namespace panelsmith::window
