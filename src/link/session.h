#pragma once

#include <array>
#include <string>

#include "setup/card_type.h"

namespace panelsmith::link {

/// The port choice of the Com Port menu: which ports opened at the last probe and the
/// one the next connection uses.
struct ComPortChoice {
    /// Entry n: COMn opened and closed at the last probe. Only 1 and 2 are probed.
    std::array<bool, 17> available{};
    /// The selected port, 1 or 2; 1 also when no port is usable.
    int comPort = 1;
    int baudRate = 9600;
    std::string parityText = ",N,";
    std::string dataStopText = "8,2";
};

/// What the card answered to the send announcement.
enum class Verdict { Pending, Accepted, Refused };

/// The transfer being run.
enum class TransferKind { None, Retrieve, Send };

/// The transfer being run (at most one at a time) and the dialogue flags around it.
struct TransferState {
    /// The retrieve or send being run; while one runs a second one does nothing.
    TransferKind kind = TransferKind::None;
    /// The window's card type when the send started.
    setup::CardType cardTypeAtSend = setup::CardType::None;
    /// The card answered the older setup version of its type.
    bool oldFirmwareAtSend = false;
    Verdict verdict = Verdict::Pending;
    /// A received image has been handled (applied or refused) during this transfer.
    bool imageHandled = false;
    /// ...and it was shown in the window.
    bool imageApplied = false;
    /// The card reported the outcome of writing the sent image to its flash.
    bool flashResultReported = false;
    /// The handling of the card's application-id request is running (it waits).
    bool identityReadRunning = false;
};

/// The link's dialogue state beside LinkState: port choice and transfer.
struct Session {
    ComPortChoice ports;
    TransferState transfer;
    /// The reason of the CloseConnection that closed the last connection's port; 0 while
    /// none has (also when the port closed by itself or the watchdog closed it).
    int lastCloseReason = 0;
};

}  // namespace panelsmith::link
