#pragma once

#include <cstdint>

namespace panelsmith::link {

struct ComPortChoice;
struct TransferState;

/// What the link tells the operator about. Each notice is one message box whose text
/// the program picks; the link only says which.
enum class Notice : std::uint8_t {
    NoComPort,               ///< no port could be opened at the probe
    NotAnOmbrixCard,         ///< the device on the line never took part in the handshake
    ErrorEstablishing,       ///< the card never identified itself
    PortUnexpectedlyClosed,  ///< the port closed by itself under the connection
    TransmissionFailed,      ///< a QRL card did not send its serial number before the speed change
    UnknownDevice,           ///< bytes outside frames at the connection speed: another device
    DataNotTransmitted,      ///< a send was given up after too many repeats or too long a silence
    NoConfigurationToSend,   ///< a send was asked for while no setup is loaded
    SetupNewerThanFirmware,  ///< the card answered a setup version older than its type's oldest
    FirmwareNewerThanSetup,  ///< the card answered a setup version newer than the program builds
    NotSentZ411Only,         ///< the setup is of the dual-input card, the card a single-input one
    NotSentZ410Only,         ///< the setup is of the single-input card, the card a dual-input one
};

/// The transfer status the operator sees while a transfer runs.
enum class Status : std::uint8_t {
    Idle,        ///< no text
    Retrieving,  ///< a retrieve is running
    Sending,     ///< a send is running
};

/// The operator's side of the link, implemented by the program. Every call happens on
/// the user-interface thread, possibly nested inside a wait of the link; `notify` may
/// let events run while its box is open.
class OperatorSide {
public:
    virtual ~OperatorSide() = default;
    /// Shows the transfer status.
    virtual void showStatus(Status status) = 0;
    /// Tells the operator `notice` and returns once it has been acknowledged.
    virtual void notify(Notice notice) = 0;
    /// Enables or disables the commands that must not run during a transfer.
    virtual void enableCommands(bool enabled) = 0;
    /// The ports were probed (`ports.available`): the operator's side shows the usable
    /// ones and returns the port the next connection uses, 1 or 2 (1 also when none is
    /// usable).
    virtual int choosePort(const ComPortChoice& ports) = 0;
    /// A retrieve or send has ended (also when shut-down ended it): `transfer` holds how,
    /// what the card said of itself, and what was delivered. Called once per transfer,
    /// after its last notice.
    virtual void transferEnded(const TransferState& transfer) { (void)transfer; }
};

}  // namespace panelsmith::link
