#pragma once

namespace panelsmith::app {
class Program;
}

namespace panelsmith::files {

/// File > Open and the toolbar's "open": after the unsaved-changes question, reads the
/// chosen file, lays the window out for its card type and shows its image. A cancel
/// changes nothing. Every failure shows one message: a refused file changes nothing
/// but the file name; a file read but not shown (old firmware, an image the window
/// cannot take) puts the image held before back whole, with the layout, the menu check
/// mark and the "CardType" setting of its card type.
void OpenFileFromDisk(app::Program& program);
/// File > Save, Save As and the toolbar's "save": writes the window's setup, built in
/// the newest image versions, as a configuration file. A cancel changes nothing; a
/// failure leaves any old file untouched and shows "Error during save, save aborted!".
void SaveFileToDisk(app::Program& program);

// What the operator reads.
inline constexpr const char* kSaveFailed = "Error during save, save aborted!";
inline constexpr const char* kLoadFailed = "Error during load, open aborted!";
inline constexpr const char* kNothingToSave = "Cannot save.  No configuration loaded.";
inline constexpr const char* kCorruptFile = "File is corrupt.  Could not open ";
inline constexpr const char* kCorruptFileTitle = "Error Opening File";
inline constexpr const char* kOldFirmwareImage =
    "Configuration not loaded.  Incompatible firmware version.\n"
    "\n"
    "Please extract or load a Z41XQRL configuration originally configured with firmware version 2.0 or higher.\n"
    "See About box in Help menu for firmware version details.";
/// The dialogs' filter, and the extension a name typed without one gets.
inline constexpr const char* kConfigFileFilter = "Ombrix Z41XQRL Card Configuration (*.qcx)";
inline constexpr const char* kConfigFileSuffix = "qcx";

}  // namespace panelsmith::files
