#pragma once

// The File commands: opening, saving, importing and exporting configuration files.

namespace panelsmith::app {

class Program;

/// "Any unsaved changes will be lost.  Proceed?"; true when the operator answers Yes.
/// Asks every time: no record of unsaved changes is kept.
bool PromptUserFileNotSaved(Program& program);
/// Takes apart the full path in FileName: FileIsQRL becomes whether it ends in the
/// configuration extension's last letter (either case); FileName becomes the base name
/// (from after the last "/" or "\" to the first "." after it) and the folder, up to and
/// with that separator (empty when there is none), is stored under "load". A path whose
/// name part has no "." returns false with FileName and "load" unchanged (FileIsQRL is
/// set all the same).
bool SplitFileName(Program& program);

}  // namespace panelsmith::app
