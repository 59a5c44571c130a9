#include "link/transfers.h"

#include <algorithm>
#include <vector>

#include "link/connection.h"
#include "link/link.h"
#include "link/messages.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "setup/image_shapes.h"

namespace panelsmith::link {

namespace {

using setup::CardType;
using setup::versionRange;
using setup::VersionRange;

constexpr CardType kSingleInput = CardType::SingleInput;

/// Marks a transfer as running for its lifetime and tidies up behind it on every
/// path: the connection closed, the commands enabled, the current card type back to the
/// layout's unless an image was shown, and the operator told how it ended when nothing
/// has told it yet (a lost port, a card that went quiet or reset the link). After
/// shut-down began it only lets go of the mark.
class TransferRun {
public:
    TransferRun(Link& link, TransferKind kind) : m_link(link) {
        TransferState& transfer = link.session.transfer;
        transfer.kind = kind;
        transfer.verdict = Verdict::Pending;
        transfer.imageHandled = false;
        transfer.imageApplied = false;
        transfer.imageOut = false;
        transfer.flashResultReported = false;
        transfer.outcomeTold = false;
        transfer.portLost = false;
        transfer.portNotOpened = false;
    }
    ~TransferRun() {
        Link& link = m_link;
        TransferState& transfer = link.session.transfer;
        link.state.awaitedAnswer.reset();
        if (shuttingDown(link)) {
            transfer.kind = TransferKind::None;
            return;
        }
        if (link.svc.serial.isOpen() || link.state.cardConnected) CloseConnection(link, CloseReason::Normal);
        notePortLoss(link);
        link.timers.tSendRec->setEnabled(false);
        link.operatorSide.enableCommands(true);
        if (!transfer.imageApplied) link.setupSide.restoreLayoutCardType();
        if (!transfer.outcomeTold) {
            setStatus(link, Status::Idle);
            tellFailure(link, silentEndNotice(link));
        }
        transfer.kind = TransferKind::None;
    }
    TransferRun(const TransferRun&) = delete;
    TransferRun& operator=(const TransferRun&) = delete;

private:
    Link& m_link;
};

/// The end of a transfer's connection as the transfers close it: link timers off,
/// commands enabled, transfer watchdog off, normal close.
void endConnection(Link& link) {
    link.state.comTimeoutTicks = 0;
    link.timers.timeComCon->setEnabled(false);
    link.timers.RetranTimer->setEnabled(false);
    link.operatorSide.enableCommands(true);
    link.timers.tSendRec->setEnabled(false);
    CloseConnection(link, CloseReason::Normal);
}

/// Gives up on a card that stopped answering: the connection closes, then the notice.
void giveUp(Link& link) {
    if (link.svc.serial.isOpen()) {
        link.timers.timeComCon->setEnabled(false);
        CloseConnection(link, CloseReason::GivenUp);
        tellFailure(link, Notice::DataNotTransmitted);
    }
}

/// The port closed by itself under the connection (it vanished or failed): the watchdog
/// would say so at its next tick, but the transfer ends now, so it says so itself.
void reportLostPort(Link& link) {
    if (!notePortLoss(link) && !link.session.transfer.portLost) return;
    link.timers.timeComCon->setEnabled(false);
    tellFailure(link, Notice::PortUnexpectedlyClosed);
}

Notice mismatchNotice(CardType cardType) {
    return cardType == kSingleInput ? Notice::NotSentZ411Only : Notice::NotSentZ410Only;
}

/// Opens the connection of a transfer. When the port cannot be opened the operator is
/// told, the connection is closed and the status cleared; false then.
bool connectForTransfer(Link& link) {
    if (OpenComPort(link) == Connection::Connected) return true;
    if (shuttingDown(link)) return false;
    reportLostPort(link);
    CloseConnection(link, CloseReason::PortNotOpen);
    setStatus(link, Status::Idle);
    return false;
}

/// A close that told the operator why (the watchdog, stray bytes) is the send's
/// outcome: the connection ends there and nothing more is built, sent or told. False
/// while no outcome has been told.
bool endOnToldOutcome(Link& link) {
    if (!link.session.transfer.outcomeTold) return false;
    endConnection(link);
    setStatus(link, Status::Idle);
    return true;
}

}  // namespace

void RetrieveConfiguration(Link& link) {
    if (link.session.transfer.kind != TransferKind::None) return;
    TransferRun run(link, TransferKind::Retrieve);
    platform::SerialPort& serial = link.svc.serial;
    const TransferState& transfer = link.session.transfer;

    setStatus(link, Status::Retrieving);
    if (link.state.cardConnected) CloseConnection(link, CloseReason::Normal);
    link.svc.events.processEvents();
    if (shuttingDown(link)) return;
    link.timers.tSendRec->setEnabled(true);
    link.operatorSide.enableCommands(false);
    link.svc.events.processEvents();
    if (shuttingDown(link)) return;

    if (!connectForTransfer(link)) return;
    askForAnswer(link, static_cast<std::uint8_t>(MessageType::GetConfig),
                 static_cast<std::uint8_t>(MessageType::SetupImage));
    const SendOutcome request = SendFrame(link, link.state.getConfigMessage, SendKind::NewData);
    if (shuttingDown(link)) return;
    // Written: the card never took up checked frames; its image will show what it is.
    if (!transfer.imageHandled && request != SendOutcome::Acknowledged && request != SendOutcome::Written) {
        // Given up or closed underneath: whoever closed has told the operator.
        reportLostPort(link);
        setStatus(link, Status::Idle);
        return;
    }
    waitForAnswer(link, [&] { return transfer.imageHandled || !serial.isOpen(); });
    if (shuttingDown(link)) return;
    if (!transfer.imageHandled) {
        reportLostPort(link);
        giveUp(link);
        setStatus(link, Status::Idle);
    }
}

void receivedImage(Link& link, std::span<const std::uint8_t> message) {
    TransferState& transfer = link.session.transfer;
    // An image is taken only as the answer to this program's request.
    if (transfer.kind != TransferKind::Retrieve || transfer.imageHandled) return;
    transfer.imageHandled = true;
    const std::vector<std::uint8_t> image(message.begin(), message.end());
    const bool checkedFrame = link.state.crcMode == CrcMode::Crc16 && link.state.sequencedMode;

    const CardType cardType = link.setupSide.currentCardType();
    const int version = image.size() > 1 ? image[1] : 0;
    const VersionRange range = versionRange(cardType);
    const std::size_t expected = setup::imageSize(cardType, version);
    if (!checkedFrame || expected == 0 || image.size() != expected) {
        // Nothing goes on under the notice, and nothing the line does under it adds
        // another.
        link.timers.timeComCon->setEnabled(false);
        outcomeTold(link);
        link.setupSide.imageRefused();
        if (shuttingDown(link)) return;
        endConnection(link);
        setStatus(link, Status::Idle);
        return;
    }

    endConnection(link);
    const bool shown = link.setupSide.imageReceived({image, cardType, version < range.newest});
    outcomeTold(link);
    if (!shown) {
        if (shuttingDown(link)) return;
        setStatus(link, Status::Idle);
        return;
    }
    transfer.imageApplied = true;
    if (shuttingDown(link)) return;
    setStatus(link, Status::Idle);
}

void setupVersionAnswer(Link& link, std::uint8_t version) {
    TransferState& transfer = link.session.transfer;
    // Only a send waiting for its verdict takes one; a stray answer changes nothing.
    if (transfer.kind != TransferKind::Send || transfer.verdict != Verdict::Pending) return;
    transfer.oldFirmwareAtSend = false;
    const CardType cardType = link.setupSide.currentCardType();
    const VersionRange range = versionRange(cardType);

    if (version < range.oldest) {
        transfer.verdict = Verdict::Refused;
        CloseConnection(link, CloseReason::Normal);
        tellFailure(link, Notice::SetupNewerThanFirmware);
        if (shuttingDown(link)) return;
        if (link.setupSide.layoutCardType() != cardType) {
            // Why the setup cannot go to this card at all, after the refusal.
            link.operatorSide.notify(mismatchNotice(cardType));
            if (shuttingDown(link)) return;
            link.setupSide.setCurrentCardType(transfer.cardTypeAtSend);
        }
        return;
    }
    link.setupSide.versionAnswered(cardType, std::min<int>(version, range.newest));
    transfer.oldFirmwareAtSend = version == range.oldest;
    if (version > range.newest) link.operatorSide.notify(Notice::FirmwareNewerThanSetup);
    transfer.verdict = Verdict::Accepted;
}

void SendConfiguration(Link& link) {
    if (link.session.transfer.kind != TransferKind::None) return;
    TransferRun run(link, TransferKind::Send);
    platform::SerialPort& serial = link.svc.serial;
    TransferState& transfer = link.session.transfer;

    transfer.cardTypeAtSend = link.setupSide.currentCardType();
    transfer.oldFirmwareAtSend = false;
    if (!link.setupSide.prepareSend()) {
        tellFailure(link, Notice::NoConfigurationToSend);
        return;
    }
    setStatus(link, Status::Sending);
    if (link.state.cardConnected) CloseConnection(link, CloseReason::Normal);
    if (serial.isOpen()) CloseConnection(link, CloseReason::Normal);
    link.operatorSide.enableCommands(false);
    link.timers.tSendRec->setEnabled(true);
    link.svc.events.processEvents();
    if (shuttingDown(link)) return;

    if (!connectForTransfer(link)) return;
    askForAnswer(link, static_cast<std::uint8_t>(MessageType::SendConfig),
                 static_cast<std::uint8_t>(MessageType::SetupVersionAnswer));
    const SendOutcome announced = SendFrame(link, link.state.sendConfigMessage, SendKind::NewData);
    if (shuttingDown(link)) return;
    if (transfer.verdict == Verdict::Pending && announced != SendOutcome::Acknowledged &&
        announced != SendOutcome::Written) {
        reportLostPort(link);
        setStatus(link, Status::Idle);
        return;
    }
    waitForAnswer(link, [&] { return transfer.verdict != Verdict::Pending || !serial.isOpen(); });
    if (shuttingDown(link)) return;
    if (transfer.verdict != Verdict::Accepted) {
        // A refusal has closed and told the operator; a close underneath was reported
        // by its closer; a card that went quiet is given up here.
        if (transfer.verdict == Verdict::Pending) {
            reportLostPort(link);
            giveUp(link);
        }
        setStatus(link, Status::Idle);
        return;
    }
    const CardType cardType = link.setupSide.currentCardType();
    if (cardType != link.setupSide.layoutCardType()) {
        // The setup is of the other card type: nothing of it can be sent.
        CloseConnection(link, CloseReason::Normal);
        tellFailure(link, mismatchNotice(cardType));
        if (shuttingDown(link)) return;
        link.setupSide.setCurrentCardType(transfer.cardTypeAtSend);
        setStatus(link, Status::Idle);
        return;
    }

    // The connection may already have ended after the card's answer.
    if (endOnToldOutcome(link)) return;

    // A refusal is this send's outcome, told by the setup side in a box of its own while
    // the connection is still up; nothing the line does under that box may add another.
    // An image comes back without a box, and then nothing has been told yet.
    outcomeTold(link);
    const std::optional<OutgoingImage> image = link.setupSide.imageToSend();
    if (!image) {
        if (shuttingDown(link)) return;
        CloseConnection(link, CloseReason::Normal);
        setStatus(link, Status::Idle);
        return;
    }
    transfer.outcomeTold = false;
    link.svc.events.processEvents();
    if (shuttingDown(link)) return;
    transfer.imageOut = true;
    const SendOutcome sent = SendFrame(link, image->bytes, SendKind::NewData);
    if (shuttingDown(link)) return;
    // Whatever the line brought after such a close.
    if (endOnToldOutcome(link)) return;
    // The card reports its flash write only for an image it received.
    const bool delivered = sent == SendOutcome::Acknowledged || transfer.flashResultReported;
    if (!delivered) {
        // A give-up or a close has had its say; an image nobody acknowledged has not.
        reportLostPort(link);
        giveUp(link);
    }
    endConnection(link);
    setStatus(link, Status::Idle);
    if (!delivered) return;
    const bool oldFirmware = transfer.oldFirmwareAtSend;
    transfer.oldFirmwareAtSend = false;
    link.setupSide.sendFinished(oldFirmware, image->valueClamped);
    outcomeTold(link);
}

void transferResult(Link& link, std::uint8_t result) {
    // Only the send of an image waits for a flash-write result, and only once the image
    // has started out: a result before that answers nothing this program sent.
    const TransferState& transfer = link.session.transfer;
    if (transfer.kind != TransferKind::Send || !transfer.imageOut) return;
    link.session.transfer.flashResultReported = true;
    ReportTransferResult(link, result);
}

void ReportTransferResult(Link& link, std::uint8_t result) {
    link.timers.timeComCon->setEnabled(false);
    // The close must not cut a frame in half.
    if (link.state.sendInProgress)
        link.svc.events.waitUntil([&link] { return !link.state.sendInProgress; }, kRetransmitInterval);
    if (shuttingDown(link)) return;
    CloseConnection(link, CloseReason::TransferResult);
    link.setupSide.flashWriteResult(result);
}

void GetClicked(Link& link) { RetrieveConfiguration(link); }

}  // namespace panelsmith::link
