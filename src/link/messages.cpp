#include "link/messages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "link/connection.h"
#include "link/link.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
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
constexpr platform::Millis kSerialNumberWaitLimit = kBaudChangeWaitInterval + platform::Millis{1000};
/// The link modes answered with [0, 0, 0].
constexpr std::array<std::uint8_t, 5> kDeclinedModes = {0, 1, 2, 4, 5};
// The program's speed command; the card's transfer results come back under the same type.
constexpr std::uint8_t kSpeedChangeType = 25;

void send(Link& link, std::span<const std::uint8_t> message) {
    SendFrame(link, message, SendKind::NewData);
}

void linkModeOffer(Link& link, std::span<const std::uint8_t> message) {
    LinkState& state = link.state;
    if (message.size() < 3) return;
    const std::uint8_t mode = message[1];
    if (mode != message[2]) return;
    if (std::ranges::find(kDeclinedModes, mode) != kDeclinedModes.end()) {
        const std::uint8_t decline[] = {0, 0, 0};
        send(link, decline);
        return;
    }
    if (mode != kSequencedCrcMode || state.linkHandshakeDone) return;
    // The answer goes out in the mode still in force; the new mode applies after it.
    const std::uint8_t accept[] = {0, kSequencedCrcMode, kSequencedCrcMode};
    send(link, accept);
    state.linkHandshakeDone = true;
    state.sequencedMode = true;
    state.crcMode = CrcMode::Crc16;
}

void serialNumberRequest(Link& link) {
    send(link, link.state.serialNumberMessage);
    link.state.ackModeActive = true;
}

void cardSerialNumber(Link& link, std::span<const std::uint8_t> message) {
    LinkState& state = link.state;
    // Kept for whoever asked for the transfer: it says which card this is.
    link.session.transfer.card.serialNumber.assign(message.begin() + 1, message.end());
    link.timers.tmrBaudChange->setEnabled(false);
    state.serialNumberReceived = true;
    if (state.ackModeActive) return;
    send(link, state.serialNumberMessage);
    state.ackModeActive = true;
    state.comTimeoutTicks = kSerialNumberFirstTicks;
}

void identity(Link& link, std::span<const std::uint8_t> message) {
    LinkState& state = link.state;
    if (message.size() > kFamilyLetter) {
        if (message[kFamilyLetter] == kQrlFamily) state.cardIsQrl = true;
        if (message[kFamilyLetter] == kSidFamily) state.cardIsQrl = false;
    }
    if (message.size() > kModelNameLength)
        link.session.transfer.card.modelName.assign(message.begin() + 1, message.begin() + 1 + kModelNameLength);
    else
        link.session.transfer.card.modelName.clear();
    link.setupSide.cardIdentified(message.size() > kModelNameLength ? message.subspan(1, kModelNameLength)
                                                                    : std::span<const std::uint8_t>{});
    state.cardConnected = true;
}

/// The card's application-id request: answer, read on until the card identifies
/// itself, and for a QRL card wait for its serial number and change to 1200 baud.
void appIdRequest(Link& link) {
    LinkState& state = link.state;
    platform::SerialPort& serial = link.svc.serial;
    TransferState& transfer = link.session.transfer;

    send(link, state.appIdMessage);
    send(link, state.type3Message);
    // A repeated request while the first one's handling waits is answered, nothing more:
    // the first handling goes on with the identity.
    if (transfer.identityReadRunning) return;
    transfer.identityReadRunning = true;
    struct Done {
        TransferState& t;
        ~Done() { t.identityReadRunning = false; }
    } done{transfer};

    // A request repeated in the middle of a transfer is answered, but its waits end with
    // the transfer's own limit: the transfer gives up on its answer then, not 30 s later.
    pumpUntil(
        link,
        [&] {
            return state.cardConnected || !serial.isOpen() || state.comTimeoutTicks > kWatchdogGiveUp ||
                   transferOverdue(link);
        },
        kConnectionWaitLimit);
    // Without the identity the connection wait below reports (or the closer did).
    if (!state.cardConnected || !serial.isOpen() || shuttingDown(link) || transferOverdue(link)) return;
    if (!state.cardIsQrl) return;

    // Bytes already waiting are read now, before the wait for the serial number starts.
    if (serial.bytesAvailable() > 0) ReceiveBytes(link);
    if (!serial.isOpen() || shuttingDown(link)) return;
    state.serialNumberReceived = false;
    LinkTimers& timers = link.timers;
    timers.tmrBaudChange->setEnabled(true);
    pumpUntil(
        link, [&] { return !timers.tmrBaudChange->enabled() || !serial.isOpen() || transferOverdue(link); },
        kSerialNumberWaitLimit);
    timers.tmrBaudChange->setEnabled(false);
    if (shuttingDown(link) || !serial.isOpen() || transferOverdue(link)) return;
    if (!state.serialNumberReceived) {
        // The card did not finish its side of the handshake: the transfer ends here.
        tellFailure(link, Notice::TransmissionFailed);
        if (shuttingDown(link)) return;
        CloseConnection(link, CloseReason::Normal);
        return;
    }
    // Numbered, the card changes speed once it has acknowledged the message; unnumbered,
    // nothing acknowledges it and the card changes as soon as it has it.
    const SendOutcome speedMessage = SendFrame(link, state.baudRateMessage, SendKind::NewData);
    if (speedMessage != SendOutcome::Acknowledged && speedMessage != SendOutcome::Written) return;
    letLineDrain(link);
    if (!serial.isOpen() || shuttingDown(link)) return;
    serial.setBaudRate(kLowSpeedBaud);
}

}  // namespace

void InitMessageConstants(LinkState& link) {
    link.serialNumberMessage = {static_cast<std::uint8_t>(MessageType::SerialNumber)};
    link.serialNumberMessage.insert(link.serialNumberMessage.end(), std::begin(kProgramSerialNumber),
                                    std::end(kProgramSerialNumber));
    // The program's identity: type 4 and the application identifier padded to ten bytes.
    link.appIdMessage = {static_cast<std::uint8_t>(MessageType::Identity)};
    for (int i = 0; i < 6; ++i) link.appIdMessage.push_back(static_cast<std::uint8_t>(kApplicationId[i]));
    link.appIdMessage.insert(link.appIdMessage.end(), 4, 0);
    link.type3Message = {static_cast<std::uint8_t>(MessageType::AppIdRequest)};
    link.getConfigMessage = {static_cast<std::uint8_t>(MessageType::GetConfig), 0};
    link.sendConfigMessage = {static_cast<std::uint8_t>(MessageType::SendConfig)};
    // The speed change to 1200 baud.
    link.baudRateMessage = {kSpeedChangeType, 4, 176};
}

void ProcessMessage(Link& link, std::span<const std::uint8_t> message) {
    if (message.empty()) return;
    switch (static_cast<MessageType>(message[0])) {
        case MessageType::LinkMode: linkModeOffer(link, message); break;
        case MessageType::SerialNumberRequest: serialNumberRequest(link); break;
        case MessageType::SerialNumber: cardSerialNumber(link, message); break;
        case MessageType::AppIdRequest: appIdRequest(link); break;
        case MessageType::Identity: identity(link, message); break;
        case MessageType::LinkModeReset: link.state.linkHandshakeDone = false; break;
        case MessageType::SetupVersionAnswer:
            if (message.size() >= 2) setupVersionAnswer(link, message[1]);
            break;
        case MessageType::SetupImage: receivedImage(link, message); break;
        case MessageType::TransferResult:
            if (message.size() >= 2) transferResult(link, message[1]);
            break;
        default: break;  // types 6, 7, 26 and every other: nothing
    }
}

bool sidCardAnswered(const Link& link) {
    // The last frame as received: its type byte and the two sequence bytes, then the
    // message type and its first data byte.
    constexpr std::size_t kMessageTypeElement = 3;
    constexpr std::size_t kFirstDataElement = 4;
    const std::vector<std::uint8_t>& frame = link.state.rxMessage;
    return frame.size() > kFirstDataElement &&
           frame[kMessageTypeElement] == static_cast<std::uint8_t>(MessageType::SetupVersionAnswer) &&
           frame[kFirstDataElement] == 0;
}

void assumeQrlCard(Link& link) { link.state.cardIsQrl = true; }

}  // namespace panelsmith::link
