#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_fault.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "setup/card_type.h"

namespace panelsmith::link {

/// Why CloseConnection closed a connection. The close does the same work for every
/// reason; the caller tells the operator after it. The values are the reasons' numbers.
enum class CloseReason : std::uint8_t {
    TransferResult = 1,  ///< the card reported its flash-write result
    GivenUp = 2,         ///< sending given up after too many repeats
    SynReceived = 4,     ///< the card sent a SYN during the connection
    UnknownDevice = 5,   ///< stray bytes: another device on the line
    NoConnection = 6,    ///< the card never identified itself
    Normal = 7,          ///< normal end
    CtsTimeout = 9,      ///< the port reported a CTS time-out
    PortNotOpen = 10,    ///< a frame was to be sent on a closed port
};

/// Entries of the ports' arrays: indexed by the port's number, COM1 at 1.
inline constexpr std::size_t kComPortEntries = platform::kLastComPort + 1;

/// The ports: which may be used as the last look saw them, and the one the next
/// connection uses.
struct ComPortChoice {
    /// Entry n: COMn looked usable at the last look (a device server's port is not
    /// checked, and counts as usable).
    std::array<bool, kComPortEntries> available{};
    /// Entry n: the device COMn stood for at the last look.
    std::array<std::string, kComPortEntries> devices{};
    /// Entry n: why COMn could not be used at the last look or the last open of it, or
    /// why its connection was lost where the port told; kind None while it could.
    std::array<platform::PortFault, kComPortEntries> faults{};
    /// The serial devices the machine listed at the last look, or since, as devices were
    /// plugged in and pulled out.
    std::vector<platform::SerialDevice> listed;
    /// A device was plugged in or pulled out while the port was busy: the ports follow
    /// the machine's devices once it is free.
    bool devicesChanged = false;
    /// The selected port, 1 or 2; 1 also when no port is usable.
    int comPort = 1;
    int baudRate = platform::kConnectionBaud;
    std::string parityText = ",N,";
    std::string dataStopText = "8,2";
};

/// What the card answered to the send announcement.
enum class Verdict { Pending, Accepted, Refused };

/// The transfer being run.
enum class TransferKind { None, Retrieve, Send };

/// What the card on the line said of itself during a transfer: its model name and serial
/// number from the handshake, and its setup version (the one it answered to a send, or
/// that of the image it sent). Each is empty while the card has not said it.
struct CardIdentity {
    /// The ten bytes of the model name, as the card sent them.
    std::vector<std::uint8_t> modelName;
    /// The bytes after the type of the card's serial-number message.
    std::vector<std::uint8_t> serialNumber;
    std::optional<int> setupVersion;
    friend bool operator==(const CardIdentity&, const CardIdentity&) = default;
};

/// What a send that was stopped on its way out (File > Exit, shut-down) left the card with.
enum class StoppedImage : std::uint8_t {
    None,        ///< no image of the send was on its way when it stopped
    Cut,         ///< bytes of the image's frame provably never left: the card keeps its setup
    MayBeTaken,  ///< nothing of the frame was withheld (or the card acknowledged it): the card may have taken the setup
};

/// The transfer being run (at most one at a time) and the dialogue flags around it.
struct TransferState {
    /// The retrieve or send being run; while one runs a second one does nothing.
    TransferKind kind = TransferKind::None;
    /// The current card type when the send started.
    setup::CardType cardTypeAtSend = setup::CardType::None;
    /// The card answered the older setup version of its type.
    bool oldFirmwareAtSend = false;
    Verdict verdict = Verdict::Pending;
    /// A received image has been handled (applied or refused) during this transfer.
    bool imageHandled = false;
    /// ...and the setup side showed it.
    bool imageApplied = false;
    /// The image of this send has started out: from now on a flash-write result is the
    /// card's answer to it.
    bool imageOut = false;
    /// The card reported the outcome of writing the sent image to its flash.
    bool flashResultReported = false;
    /// The handling of the card's application-id request is running (it waits).
    bool identityReadRunning = false;
    /// The operator has been told how this transfer ended: it has had its one outcome
    /// (the image shown or the setup sent, or why not).
    bool outcomeTold = false;
    /// The port of this transfer's connection closed without the link closing it.
    bool portLost = false;
    /// The chosen port could not be opened for this transfer.
    bool portNotOpened = false;
    /// What the card said of itself during this transfer (kept after it ended, for the
    /// caller to read).
    CardIdentity card;
    /// The image this send delivered (the card acknowledged it or reported its flash
    /// write); empty when none was.
    std::vector<std::uint8_t> imageDelivered;
    /// The card's flash-write result for this send, when it reported one.
    std::optional<std::uint8_t> flashResult;
    /// Copies of this send's image written (the first and its repeats), when the first
    /// will have crossed the line by its line time (clock time; what the progress shows,
    /// never proof of what the card heard), and whether the card acknowledged one.
    int imageCopies = 0;
    std::chrono::microseconds imageCrossedAt{0};
    bool imageAcknowledged = false;
    /// What the send left the card with when it was stopped with its image on the way.
    StoppedImage stoppedImage = StoppedImage::None;
};

/// The link's dialogue state beside LinkState: port choice and transfer.
struct Session {
    ComPortChoice ports;
    TransferState transfer;
    /// The link opened the port for the current connection and has not let it go: a port
    /// found closed while this holds was lost (it vanished, or failed and was dropped).
    bool portInUse = false;
    /// The reason of the CloseConnection that closed the last connection's port; nullopt
    /// while none has (also when the port closed by itself or the watchdog closed it).
    std::optional<CloseReason> lastCloseReason;
};

}  // namespace panelsmith::link
