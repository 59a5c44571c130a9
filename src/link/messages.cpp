#include "link/messages.h"

#include <algorithm>
#include <array>

#include "app/program.h"
#include "link/connection.h"
#include "link/link.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "link/texts.h"
#include "link/transfers.h"

namespace panelsmith::link {

namespace {

constexpr int kSerialNumberFirstTicks = 1;
/// The fifth letter of the model name tells the family: Q for QRL, S for SID.
constexpr std::size_t kFamilyLetter = 5;
constexpr std::uint8_t kQrlFamily = 'Q';
constexpr std::uint8_t kSidFamily = 'S';
constexpr std::size_t kModelNameLength = 10;
/// A little longer than the serial-number timer, which normally ends the wait.
constexpr platform::Millis kSerialNumberWaitLimit = app::kBaudChangeWaitInterval + platform::Millis{1000};
/// The link modes answered with [0, 0, 0].
constexpr std::array<std::uint8_t, 5> kDeclinedModes = {0, 1, 2, 4, 5};

void send(app::Program& program, std::span<const std::uint8_t> message) {
    SendFrame(program, message, SendKind::NewData);
}

void linkModeOffer(app::Program& program, std::span<const std::uint8_t> message) {
    LinkState& link = program.link;
    if (message.size() < 3) return;
    const std::uint8_t mode = message[1];
    if (mode != message[2]) return;
    if (std::ranges::find(kDeclinedModes, mode) != kDeclinedModes.end()) {
        const std::uint8_t decline[] = {0, 0, 0};
        send(program, decline);
        return;
    }
    if (mode != kSequencedCrcMode || link.linkHandshakeDone) return;
    // The answer goes out in the mode still in force; the new mode applies after it.
    const std::uint8_t accept[] = {0, kSequencedCrcMode, kSequencedCrcMode};
    send(program, accept);
    link.linkHandshakeDone = true;
    link.sequencedMode = true;
    link.crcMode = CrcMode::Crc16;
}

void serialNumberRequest(app::Program& program) {
    send(program, program.link.serialNumberMessage);
    program.link.ackModeActive = true;
}

void cardSerialNumber(app::Program& program) {
    LinkState& link = program.link;
    program.timers.tmrBaudChange->setEnabled(false);
    link.serialNumberReceived = true;
    if (link.ackModeActive) return;
    send(program, link.serialNumberMessage);
    link.ackModeActive = true;
    link.comTimeoutTicks = kSerialNumberFirstTicks;
}

void identity(app::Program& program, std::span<const std::uint8_t> message) {
    LinkState& link = program.link;
    if (message.size() > kFamilyLetter) {
        if (message[kFamilyLetter] == kQrlFamily) link.cardIsQrl = true;
        if (message[kFamilyLetter] == kSidFamily) link.cardIsQrl = false;
    }
    auto& name = program.state.cardName;
    if (message.size() > kModelNameLength)
        std::copy_n(message.begin() + 1, kModelNameLength, name.begin());
    else
        name.fill(0);
    link.cardConnected = true;
}

/// The card's application-id request: answer, read on until the card identifies
/// itself, and for a QRL card wait for its serial number and change to 1200 baud.
void appIdRequest(app::Program& program) {
    LinkState& link = program.link;
    platform::SerialPort& serial = program.svc.serial;
    TransferState& transfer = program.session.transfer;

    send(program, link.appIdMessage);
    send(program, link.type3Message);
    // A repeated request while the first one's handling waits is answered, nothing more:
    // the first handling goes on with the identity.
    if (transfer.identityReadRunning) return;
    transfer.identityReadRunning = true;
    struct Done {
        TransferState& t;
        ~Done() { t.identityReadRunning = false; }
    } done{transfer};

    pumpUntil(
        program,
        [&] { return link.cardConnected || !serial.isOpen() || link.comTimeoutTicks > kWatchdogGiveUp; },
        kConnectionWaitLimit);
    // Without the identity the connection wait below reports (or the closer did).
    if (!link.cardConnected || !serial.isOpen() || shuttingDown(program)) return;
    if (!link.cardIsQrl) return;

    // Bytes already waiting are read now, before the wait for the serial number starts.
    if (serial.bytesAvailable() > 0) ReceiveBytes(program);
    if (!serial.isOpen() || shuttingDown(program)) return;
    link.serialNumberReceived = false;
    app::Timers& timers = program.timers;
    timers.tmrBaudChange->setEnabled(true);
    pumpUntil(
        program, [&] { return !timers.tmrBaudChange->enabled() || !serial.isOpen(); }, kSerialNumberWaitLimit);
    timers.tmrBaudChange->setEnabled(false);
    if (shuttingDown(program) || !serial.isOpen()) return;
    if (!link.serialNumberReceived) {
        // The card did not finish its side of the handshake: the transfer ends here.
        program.message(text::kTransmissionFailed, platform::MessageIcon::Exclamation);
        if (shuttingDown(program)) return;
        CloseConnection(program, kCloseNormal);
        return;
    }
    // Numbered, the card changes speed once it has acknowledged the message; unnumbered,
    // nothing acknowledges it and the card changes as soon as it has it.
    const SendOutcome speedMessage = SendFrame(program, link.baudRateMessage, SendKind::NewData);
    if (speedMessage != SendOutcome::Acknowledged && speedMessage != SendOutcome::Written) return;
    serial.setBaudRate(kLowSpeedBaud);
}

}  // namespace

void ProcessMessage(app::Program& program, std::span<const std::uint8_t> message) {
    if (message.empty()) return;
    switch (static_cast<MessageType>(message[0])) {
        case MessageType::LinkMode: linkModeOffer(program, message); break;
        case MessageType::SerialNumberRequest: serialNumberRequest(program); break;
        case MessageType::SerialNumber: cardSerialNumber(program); break;
        case MessageType::AppIdRequest: appIdRequest(program); break;
        case MessageType::Identity: identity(program, message); break;
        case MessageType::LinkModeReset: program.link.linkHandshakeDone = false; break;
        case MessageType::SetupVersionAnswer:
            if (message.size() >= 2) setupVersionAnswer(program, message[1]);
            break;
        case MessageType::SetupImage: receivedImage(program, message); break;
        case MessageType::TransferResult:
            if (message.size() >= 2) transferResult(program, message[1]);
            break;
        default: break;  // types 6, 7, 26 and every other: nothing
    }
}

}  // namespace panelsmith::link
