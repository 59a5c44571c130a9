#pragma once

// Every text the operator reads in a message box or the status bar, word for word, in
// one place: the layers below tell the program what happened and the program picks
// the text here.

namespace panelsmith::app::text {

// The card link and the transfers.

// Configuration files and the File commands.

inline constexpr const char* kUnsavedChangesQuestion = "Any unsaved changes will be lost.  Proceed?";
inline constexpr const char* kSaveFailed = "Error during save, save aborted!";
inline constexpr const char* kLoadFailed = "Error during load, open aborted!";
inline constexpr const char* kNothingToSave = "Cannot save.  No configuration loaded.";
/// Followed by the path of the file.
inline constexpr const char* kCorruptFile = "File is corrupt.  Could not open ";
inline constexpr const char* kCorruptFileTitle = "Error Opening File";
inline constexpr const char* kOldFirmwareImage =
    "Configuration not loaded.  Incompatible firmware version.\n"
    "\n"
    "Please extract or load a Z41XQRL configuration originally configured with firmware version 2.0 or higher.\n"
    "See About box in Help menu for firmware version details.";
/// The file dialogs' filter, and the extension a name typed without one gets.
inline constexpr const char* kConfigFileFilter = "Ombrix Z41XQRL Card Configuration (*.qcx)";
inline constexpr const char* kConfigFileSuffix = "qcx";

// The window: commands, control events and the card type.

inline constexpr const char* kAlreadySingleInput = "Already using Z410QRL card configuration.";
inline constexpr const char* kAlreadyDualInput = "Already using Z411QRL-PX card configuration.";
inline constexpr const char* kInvalidCharacter = "Invalid character";
inline constexpr const char* kRestoreQuestion =
    "Restore QRL card to default settings?  Current settings in QRL Panelsmith will be lost.";
inline constexpr const char* kSystemInfoUnavailable = "System Information Is Unavailable At This Time";

}  // namespace panelsmith::app::text
