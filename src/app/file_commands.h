#pragma once

// The File commands: opening, saving, importing and exporting configuration files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setup/card_type.h"
#include "setup/image_result.h"

namespace panelsmith::app {

class Program;

/// File > Open and the toolbar's Open: after the unsaved-changes question, reads the
/// chosen file, lays the window out for its card type and shows its image. A cancel
/// changes nothing. Every failure shows one message: a refused file changes nothing
/// but the file name; a file read but not shown (old firmware, an image the window
/// cannot take) puts the image held before back whole, with the layout, the menu check
/// mark and the "CardType" setting of its card type.
void OpenFileFromDisk(Program& program);
/// File > Save, Save As and the toolbar's Save: writes the window's setup, built in
/// the newest image versions, as a configuration file. A cancel changes nothing; a
/// failure leaves any old file untouched and shows "Error during save, save aborted!".
void SaveFileToDisk(Program& program);
/// Open without the question and the dialog: reads the file at `path` as File > Open
/// does once a file is chosen, with the same boxes for a refused file. True when the
/// file's setup is shown.
bool OpenConfigurationFile(Program& program, const std::string& path);
/// Save As without the dialog: writes the window's setup to `path` as Save does once a
/// name is chosen, with the same boxes. True when the file was written.
bool SaveConfigurationFile(Program& program, const std::string& path);

/// What the reader made of a configuration file.
struct QrlImport {
    enum class Result {
        Loaded,       ///< the file's card type and image are the program's now
        Damaged,      ///< unreadable, damaged, or an image that fits no layout
        OldFirmware,  ///< an image older than any format of its card type
        NotShown,     ///< an image the window cannot show (`check` says why)
    };
    Result result;
    /// The check of the image against a window laid out for it, for NotShown.
    setup::Applied check{setup::ImageResult::Ok};
    /// For Loaded: the card type the image was checked for, and the image, to be shown
    /// without a second check.
    setup::CardType cardType = setup::CardType::None;
    std::vector<std::uint8_t> image = {};
    friend bool operator==(const QrlImport& import, Result result) { return import.result == result; }
};

/// Reads the configuration file at `path` and asks everything that can refuse it before
/// anything changes, the image's check on a window of its own included. On Loaded the
/// card type of the file is the current one (model name, layout, menu check mark and
/// "CardType" setting), TransSetup holds the file's image whole and the card counts as
/// a QRL card unless the file was a bare image; the image is still to be shown, and the
/// result holds it. On any other result nothing has changed. A file of another card
/// type's image, or of an image of the wrong size, is Damaged.
QrlImport rImportQRL(Program& program, const std::string& path);
/// Builds the image from the window in the newest versions (11 and 3, which stay set)
/// and writes the whole file at `path` atomically. The build that was written; nothing
/// when the image could not be built or the file could not be written, an existing
/// file being then left untouched.
std::optional<setup::Built> rExportQRL(Program& program, const std::string& path);
/// Reads the fields of the text file at `path` and applies none of them: the window has
/// no control that takes them. Always false (the open failed); nothing of the file
/// reaches the window, the image or a setting.
bool ImportSIDTextFile(Program& program, const std::string& path);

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
