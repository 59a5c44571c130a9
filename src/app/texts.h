#pragma once

// Every text the operator reads in a message box or the status bar, word for word, in
// one place: the layers below tell the program what happened and the program picks
// the text here.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "setup/bits.h"

namespace panelsmith::app::text {

// The card link and the transfers.

inline constexpr const char* kNoComPort =
    "All Com ports are currently connected to other programs or are not available.\n\n"
    "QRL Panelsmith requires an available Com port to communicate with Ombrix QRL cards.  "
    "Ensure at least one Com port is free and try again.";
inline constexpr const char* kNotAnOmbrixCard =
    "Not an Ombrix QRL card, or card isn't responding.\n\n"
    "Ensure correct Com port is specified in Options menu,\n"
    "communication wire securely connects QRL card to Com port,\n"
    "and QRL card is supplied with power.";
inline constexpr const char* kErrorEstablishing = "Error establishing communications.  Please check connections.";
inline constexpr const char* kPortUnexpectedlyClosed = "Com port unexpectedly closed.  Please try again.";
inline constexpr const char* kTransmissionFailed = "Transmission failed.  Please try again.";
inline constexpr const char* kUnknownDevice = "Unknown device.  Check communications.";
inline constexpr const char* kDataNotTransmitted = "Data could not be transmitted.  Card may be busy.  Please try again.";

/// The transfer status, in status-bar panel 2 while a transfer runs.
inline constexpr const char* kRetrieving = "Retrieving card configuration...";
inline constexpr const char* kSending = "Sending card configuration...";

/// The maker's web address in the firmware notices.
inline constexpr const char* kMakerWebAddress = "www.ombrix.com";

inline constexpr const char* kIncompatibleImage =
    "Configuration not loaded.  Incompatible firmware version.\n\n"
    "Please extract or load a Z41XQRL configuration originally configured with firmware version 2.0 or higher.\n"
    "See About box in Help menu for firmware version details.";
inline constexpr const char* kRetrievedOldFirmwareHead =
    "QRL card configuration was retrieved from a card with old firmware.\n"
    "Ombrix recommends that you upgrade the card firmware.  Visit\n";
inline constexpr const char* kRetrievedOldFirmwareTail = " to download the latest firmware.";
inline constexpr const char* kRetrieved = "QRL card configuration retrieved.";

inline constexpr const char* kNoConfigurationToSend = "Cannot send configuration.  No configuration loaded.";
/// The send check: a QRL file's setup for a SID card, and an image the window cannot build.
inline constexpr const char* kSidCardConnected = "QRL configuration Loaded, SID card connected";
inline constexpr const char* kCannotBuild =
    "Cannot send configuration.  This card's setup format is not supported by this version of QRL Panelsmith.";
/// A refused value and the values that would have done, as the refusal boxes write
/// them: in the words of the window's value labels ("1002 frames", "6 frames to 902
/// frames"), or a text's length ("16 characters", "at most 15 characters").
struct RefusalValues {
    std::optional<std::string> value;  ///< none for a stored value no label can write
    long long stored = 0;              ///< the value as stored, for when no label can write it
    std::string range;
};
/// The send check: a setting of the window that the card's setup format cannot hold,
/// named as the window shows it (`setting`).
inline std::string settingCannotBeSent(std::string_view setting, const RefusalValues& values) {
    return "Cannot send configuration.  The setting \"" + std::string(setting) + "\" holds a value (" +
           values.value.value_or(std::to_string(values.stored)) +
           ") that this card's setup format cannot store (it stores " + values.range + ").";
}
/// A setup from the card or a file that holds a value the window cannot show, the
/// setting named as the window shows it (`setting`).
inline std::string settingCannotBeShown(std::string_view setting, const RefusalValues& values) {
    const std::string head = "Configuration not loaded.  The setting \"" + std::string(setting) + "\" holds ";
    const std::string shows = " (it shows " + values.range + ").";
    if (!values.value)
        return head + "a stored value of " + std::to_string(values.stored) + ", outside what the window can show" +
               shows;
    return head + "a value (" + *values.value + ") that QRL Panelsmith cannot show" + shows;
}
inline constexpr const char* kSetupNewerThanFirmware =
    "Card setup newer than card firmware.  Please upgrade card firmware.";
inline constexpr const char* kFirmwareNewerThanSetup =
    "Card firmware is newer than card setup.  Contact Ombrix to upgrade Panelsmith.";
inline constexpr const char* kNotSentZ411Only =
    "Configuration not sent.  Z411QRL-PX configuration must be sent to a Z411QRL-PX card.\n\n"
    "Ensure that a Z411QRL-PX card is attached to the Com port before sending this configuration.";
inline constexpr const char* kNotSentZ410Only =
    "Configuration not sent.  Z410QRL configuration must be sent to a Z410QRL card.\n\n"
    "Ensure that a Z410QRL card is attached to the Com port before sending this configuration.";
inline constexpr const char* kSentOldFirmwareHead =
    "QRL card configuration sent to card with old firmware.  Controls\n"
    "that are not supported by this card's firmware were not sent.\n\n"
    "Please upgrade card firmware.  Visit ";
inline constexpr const char* kSentOldFirmwareTail = " to download\nthe latest firmware.";
inline constexpr const char* kSent = "QRL card configuration sent.";
inline constexpr const char* kVideoInvalidLimited =
    "The Video Invalid Duration control is limited to a maximum of 30 frames\n"
    "by the QRL card firmware.  Please upgrade card firmware to expand\n"
    "the range of this control.\n\n"
    "QRL Panelsmith has set Video Invalid Duration to 30 frames.";

/// The texts a built image holds only as their first characters, each named as the
/// window shows it (`settings`), after a Save or (`sent`) a Send.
inline std::string textsShortened(bool sent, std::span<const std::string> settings) {
    const std::string places = std::to_string(setup::kTextPlaces);
    std::string box = std::string(sent ? "This card's setup format" : "The configuration file") + " holds at most " +
                      places + " characters a text.  These texts were " + (sent ? "sent" : "saved") +
                      " as their first " + places + " characters (the window still shows them whole):\n";
    for (const std::string& setting : settings) box += "\n" + setting;
    return box;
}

// The card's flash-write result; the file name goes between head and tail.
inline constexpr const char* kTransferredTail = " Transferred.";
inline constexpr const char* kHardwareMemoryError = "Hardware Memory Error. Error 01.";
inline constexpr const char* kFlashWriteErrorHead = "Error writing ";
inline constexpr const char* kFlashWriteErrorTail = " to flash. Error 02.";
inline constexpr const char* kFlashCloseErrorHead = "Error Closing ";
inline constexpr const char* kFlashCloseErrorTail = " Error 03.";

// Configuration files and the File commands.

inline constexpr const char* kUnsavedChangesQuestion = "Any unsaved changes will be lost.  Proceed?";
inline constexpr const char* kSaveFailed = "Error during save, save aborted!";
inline constexpr const char* kLoadFailed = "Error during load, open aborted!";
inline constexpr const char* kNothingToSave = "Cannot save.  No configuration loaded.";
/// Followed by the path of the file.
inline constexpr const char* kCorruptFile = "File is corrupt.  Could not open ";
inline constexpr const char* kCorruptFileTitle = "Error Opening File";
/// An opened file of old firmware is refused in the words of a retrieved image.
inline constexpr const char* kOldFirmwareImage = kIncompatibleImage;
/// The file dialogs' filter, and the extension a name typed without one gets.
inline constexpr const char* kConfigFileFilter = "Ombrix Z41XQRL Card Configuration (*.qcx)";
/// Open's filters: a configuration file is known by its content, whatever its name.
inline constexpr const char* kOpenFileFilter = "Ombrix Z41XQRL Card Configuration (*.qcx);;All files (*)";
inline constexpr const char* kConfigFileSuffix = "qcx";

// The window: commands, control events and the card type.

inline constexpr const char* kAlreadySingleInput = "Already using Z410QRL card configuration.";
inline constexpr const char* kAlreadyDualInput = "Already using Z411QRL-PX card configuration.";
inline constexpr const char* kInvalidCharacter = "Invalid character";
inline constexpr const char* kRestoreQuestion =
    "Restore QRL card to default settings?  Current settings in QRL Panelsmith will be lost.";
inline constexpr const char* kSystemInfoUnavailable = "System Information Is Unavailable At This Time";

}  // namespace panelsmith::app::text
