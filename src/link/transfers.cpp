#include "link/transfers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "link/connection.h"
#include "link/link.h"
#include "link/message_types.h"
#include "link/port_choice.h"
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
        transfer.card = {};
        transfer.imageDelivered.clear();
        transfer.flashResult.reset();
        transfer.imageCopies = 0;
        transfer.imageCrossedAt = {};
        transfer.imageAcknowledged = false;
        transfer.stoppedImage = StoppedImage::None;
    }
    ~TransferRun() {
        Link& link = m_link;
        TransferState& transfer = link.session.transfer;
        link.state.awaitedAnswer.reset();
        link.state.transferMovedAt.reset();
        if (shuttingDown(link)) {
            link.operatorSide.transferEnded(transfer);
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
        link.operatorSide.transferEnded(transfer);
        transfer.kind = TransferKind::None;
        // The Com Port menu follows a device that came or went during the transfer.
        if (link.session.ports.devicesChanged) followDevices(link);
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
    if (image.size() > 1) transfer.card.setupVersion = version;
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
    transfer.card.setupVersion = version;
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

namespace {

/// The send's first step: the setup side readies its image and the commands wait for the
/// transfer. False when the send ends here (nothing to send, or shut-down began).
bool beginSend(Link& link) {
    TransferState& transfer = link.session.transfer;
    transfer.cardTypeAtSend = link.setupSide.currentCardType();
    transfer.oldFirmwareAtSend = false;
    if (!link.setupSide.prepareSend()) {
        tellFailure(link, Notice::NoConfigurationToSend);
        return false;
    }
    setStatus(link, Status::Sending);
    if (link.state.cardConnected) CloseConnection(link, CloseReason::Normal);
    if (link.svc.serial.isOpen()) CloseConnection(link, CloseReason::Normal);
    link.operatorSide.enableCommands(false);
    link.timers.tSendRec->setEnabled(true);
    link.svc.events.processEvents();
    return !shuttingDown(link);
}

/// Announces the send and waits for the card's verdict. True when the card accepted a
/// setup version; otherwise the send has ended, and whoever ended it told the operator (a
/// refusal, a closer) or the card that went quiet is given up here.
bool cardAcceptsSend(Link& link) {
    const platform::SerialPort& serial = link.svc.serial;
    const TransferState& transfer = link.session.transfer;
    askForAnswer(link, static_cast<std::uint8_t>(MessageType::SendConfig),
                 static_cast<std::uint8_t>(MessageType::SetupVersionAnswer));
    const SendOutcome announced = SendFrame(link, link.state.sendConfigMessage, SendKind::NewData);
    if (shuttingDown(link)) return false;
    if (transfer.verdict == Verdict::Pending && announced != SendOutcome::Acknowledged &&
        announced != SendOutcome::Written) {
        reportLostPort(link);
        setStatus(link, Status::Idle);
        return false;
    }
    waitForAnswer(link, [&] { return transfer.verdict != Verdict::Pending || !serial.isOpen(); });
    if (shuttingDown(link)) return false;
    if (transfer.verdict == Verdict::Accepted) return true;
    if (transfer.verdict == Verdict::Pending) {
        reportLostPort(link);
        giveUp(link);
    }
    setStatus(link, Status::Idle);
    return false;
}

/// The setup is of the card type the window is laid out for: else nothing of it can be
/// sent, the operator is told so and the send ends (false).
bool setupFitsLayout(Link& link) {
    const CardType cardType = link.setupSide.currentCardType();
    if (cardType == link.setupSide.layoutCardType()) return true;
    CloseConnection(link, CloseReason::Normal);
    tellFailure(link, mismatchNotice(cardType));
    if (shuttingDown(link)) return false;
    link.setupSide.setCurrentCardType(link.session.transfer.cardTypeAtSend);
    setStatus(link, Status::Idle);
    return false;
}

/// The image in the version the card answered, from the setup side; nullopt when the send
/// ends here (the setup side refused it in a box of its own, or shut-down began).
std::optional<OutgoingImage> imageForCard(Link& link) {
    // A refusal is this send's outcome, told by the setup side in a box of its own while
    // the connection is still up; nothing the line does under that box may add another.
    // An image comes back without a box, and then nothing has been told yet.
    outcomeTold(link);
    std::optional<OutgoingImage> image = link.setupSide.imageToSend();
    if (!image) {
        if (shuttingDown(link)) return std::nullopt;
        CloseConnection(link, CloseReason::Normal);
        setStatus(link, Status::Idle);
        return std::nullopt;
    }
    link.session.transfer.outcomeTold = false;
    link.svc.events.processEvents();
    if (shuttingDown(link)) return std::nullopt;
    return image;
}

/// Sends the image and ends the connection. True when the card has it (acknowledged it,
/// or reported its flash write); else the give-up or the close has told the operator.
/// Nullopt when the send ends with nothing more to do (shut-down, an outcome already told).
std::optional<bool> deliverImage(Link& link, const OutgoingImage& image) {
    TransferState& transfer = link.session.transfer;
    transfer.imageOut = true;
    transferWaitsFromNow(link);
    const SendOutcome sent = SendFrame(link, image.bytes, SendKind::NewData);
    transferWaitsOnNobody(link);
    if (shuttingDown(link)) return std::nullopt;
    // Whatever the line brought after such a close.
    if (endOnToldOutcome(link)) return std::nullopt;
    // The card reports its flash write only for an image it received.
    const bool delivered = sent == SendOutcome::Acknowledged || transfer.flashResultReported;
    if (delivered) transfer.imageDelivered = image.bytes;
    if (!delivered) {
        // A give-up or a close has had its say; an image nobody acknowledged has not.
        reportLostPort(link);
        giveUp(link);
    }
    endConnection(link);
    setStatus(link, Status::Idle);
    return delivered;
}

/// The setup side tells the operator the setup went to the card.
void reportSent(Link& link, const OutgoingImage& image) {
    TransferState& transfer = link.session.transfer;
    const bool oldFirmware = transfer.oldFirmwareAtSend;
    transfer.oldFirmwareAtSend = false;
    link.setupSide.sendFinished(oldFirmware, image.valueClamped);
    outcomeTold(link);
}

}  // namespace

void SendConfiguration(Link& link) {
    if (link.session.transfer.kind != TransferKind::None) return;
    TransferRun run(link, TransferKind::Send);
    if (!beginSend(link) || !connectForTransfer(link) || !cardAcceptsSend(link) || !setupFitsLayout(link)) return;
    // The connection may already have ended after the card's answer.
    if (endOnToldOutcome(link)) return;
    const std::optional<OutgoingImage> image = imageForCard(link);
    if (!image) return;
    if (deliverImage(link, *image).value_or(false)) reportSent(link, *image);
}

void transferResult(Link& link, std::uint8_t result) {
    // Only the send of an image waits for a flash-write result, and only once the image
    // has started out: a result before that answers nothing this program sent.
    const TransferState& transfer = link.session.transfer;
    if (transfer.kind != TransferKind::Send || !transfer.imageOut) return;
    link.session.transfer.flashResultReported = true;
    link.session.transfer.flashResult = result;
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
