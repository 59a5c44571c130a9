/*
 * Holds the card link's operator messages as compile-time C-string constants in one namespace.
 * Longer notices carry their own line breaks, usually a blank line between the headline and the
 * advice. Some are split into a head and a tail so that another constant can be placed between
 * them.
 */
#pragma once

// The card link's messages to the operator, word for word.

namespace panelsmith::link::text {

// The double newline splits the problem from the remedy, the layout the longer notices here
// follow.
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

// Progress texts, not errors: they end in an ellipsis and give no advice.
inline constexpr const char* kRetrieving = "Retrieving card configuration...";
inline constexpr const char* kSending = "Sending card configuration...";

/// The maker's web address in the firmware notices.
inline constexpr const char* kMakerWebAddress = "www.ombrix.com";

inline constexpr const char* kIncompatibleImage =
    "Configuration not loaded.  Incompatible firmware version.\n\n"
    "Please extract or load a Z41XQRL configuration originally configured with firmware version 2.0 or higher.\n"
    "See About box in Help menu for firmware version details.";
// The head stops mid-sentence at "Visit" followed by a newline, and the tail picks up at " to
// download", so the two only read as a whole sentence with kMakerWebAddress between them.
inline constexpr const char* kRetrievedOldFirmwareHead =
    "QRL card configuration was retrieved from a card with old firmware.\n"
    "Ombrix recommends that you upgrade the card firmware.  Visit\n";
inline constexpr const char* kRetrievedOldFirmwareTail = " to download the latest firmware.";
inline constexpr const char* kRetrieved = "QRL card configuration retrieved.";

inline constexpr const char* kNoConfigurationToSend = "Cannot send configuration.  No configuration loaded.";
// This pair differs in direction: one asks for a firmware upgrade, the other for a program
// upgrade.
inline constexpr const char* kSetupNewerThanFirmware =
    "Card setup newer than card firmware.  Please upgrade card firmware.";
inline constexpr const char* kFirmwareNewerThanSetup =
    "Card firmware is newer than card setup.  Contact Ombrix to upgrade Panelsmith.";
// Both card-type refusals share their wording and differ only in the card model they name.
inline constexpr const char* kNotSentZ411Only =
    "Configuration not sent.  Z411QRL-PX configuration must be sent to a Z411QRL-PX card.\n\n"
    "Ensure that a Z411QRL-PX card is attached to the Com port before sending this configuration.";
inline constexpr const char* kNotSentZ410Only =
    "Configuration not sent.  Z410QRL configuration must be sent to a Z410QRL card.\n\n"
    "Ensure that a Z410QRL card is attached to the Com port before sending this configuration.";
// Unlike the retrieve head, this one ends "Visit " with a space, so the address stays on the same
// line; its tail breaks the line itself.
inline constexpr const char* kSentOldFirmwareHead =
    "QRL card configuration sent to card with old firmware.  Controls\n"
    "that are not supported by this card's firmware were not sent.\n\n"
    "Please upgrade card firmware.  Visit ";
inline constexpr const char* kSentOldFirmwareTail = " to download\nthe latest firmware.";
inline constexpr const char* kSent = "QRL card configuration sent.";
// The notice reports a value already set to its 30-frame limit, so it informs rather than asking
// the operator to act.
inline constexpr const char* kVideoInvalidLimited =
    "The Video Invalid Duration control is limited to a maximum of 30 frames\n"
    "by the QRL card firmware.  Please upgrade card firmware to expand\n"
    "the range of this control.\n\n"
    "QRL Panelsmith has set Video Invalid Duration to 30 frames.";

inline constexpr const char* kHardwareMemoryError = "Hardware Memory Error. Error 01.";

}  // namespace panelsmith::link::text
