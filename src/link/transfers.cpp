#include "link/transfers.h"

#include <array>
#include <string>
#include <vector>

#include "app/card_type.h"
#include "app/dispatch.h"
#include "app/program.h"
#include "link/connection.h"
#include "link/link.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "link/texts.h"
#include "setup/image_formats.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::link {

namespace {

using platform::MessageIcon;

using setup::CardType;
using setup::versionRange;
using setup::VersionRange;

constexpr CardType kSingleInput = CardType::SingleInput;
constexpr CardType kDualInput = CardType::DualInput;
constexpr int kVideoInvalidDurationSlider = 61;
constexpr int kVideoInvalidDurationLimit = 30;
/// An image of more bytes than this comes from a QRL card.
constexpr std::size_t kLargestNonQrlImage = 89;



int& setupVersionOf(app::Program& program, CardType cardType) {
    return cardType == kDualInput ? program.state.setupVersionZ411 : program.state.setupVersionZ410;
}

void restoreLayoutCardType(app::Program& program) {
    app::SetCurrentCardType(program, layoutCardType(program));
}

/// Marks a transfer as running for its lifetime and tidies up behind it on every
/// path: the connection closed, the commands enabled, and CardName back to the
/// layout's card type unless an image was shown. After shut-down began it only
/// lets go of the mark.
class TransferRun {
public:
    TransferRun(app::Program& program, TransferKind kind) : m_program(program) {
        TransferState& transfer = program.session.transfer;
        transfer.kind = kind;
        transfer.verdict = Verdict::Pending;
        transfer.imageHandled = false;
        transfer.imageApplied = false;
        transfer.flashResultReported = false;
    }
    ~TransferRun() {
        app::Program& program = m_program;
        TransferState& transfer = program.session.transfer;
        transfer.kind = TransferKind::None;
        if (shuttingDown(program)) return;
        if (program.svc.serial.isOpen() || program.link.cardConnected) CloseConnection(program, kCloseNormal);
        program.timers.tSendRec->setEnabled(false);
        window::EnableCommunicationsGUI(program.form, true);
        if (!transfer.imageApplied) restoreLayoutCardType(program);
    }
    TransferRun(const TransferRun&) = delete;
    TransferRun& operator=(const TransferRun&) = delete;

private:
    app::Program& m_program;
};

/// The end of a transfer's connection as the transfers close it: link timers off,
/// commands enabled, transfer watchdog off, normal close.
void endConnection(app::Program& program) {
    program.link.comTimeoutTicks = 0;
    program.timers.timeComCon->setEnabled(false);
    program.timers.RetranTimer->setEnabled(false);
    window::EnableCommunicationsGUI(program.form, true);
    program.timers.tSendRec->setEnabled(false);
    CloseConnection(program, kCloseNormal);
}

/// Gives up on a card that stopped answering: the connection closes, then the box.
void giveUp(app::Program& program) {
    if (program.svc.serial.isOpen()) {
        program.timers.timeComCon->setEnabled(false);
        CloseConnection(program, kCloseGivenUp);
        program.message(kDataNotTransmitted, MessageIcon::Exclamation);
    }
}

/// The port closed by itself under the connection (it vanished or failed): the watchdog
/// would say so at its next tick, but the transfer ends now, so it says so itself. A
/// port closed through CloseConnection has had its closer's say already.
void reportLostPort(app::Program& program) {
    if (program.svc.serial.isOpen() || !program.link.cardConnected) return;
    program.timers.timeComCon->setEnabled(false);
    program.message(text::kPortUnexpectedlyClosed, MessageIcon::Exclamation);
}

/// The image could not be shown: the setup versions go back to the newest and
/// TransSetup is built again from what the window shows.
void refuseImage(app::Program& program) {
    program.state.setupVersionZ410 = versionRange(kSingleInput).newest;
    program.state.setupVersionZ411 = versionRange(kDualInput).newest;
    restoreLayoutCardType(program);
    app::CopyGUIToTS(program);
    program.message(text::kIncompatibleImage, MessageIcon::Exclamation);
}

void showMismatch(app::Program& program, CardType cardType) {
    program.message(cardType == kSingleInput ? text::kNotSentZ411Only : text::kNotSentZ410Only,
                    MessageIcon::Exclamation);
}

/// Opens the connection of a transfer. When the port cannot be opened the operator is
/// told, the connection is closed and the status cleared; false then.
bool connectForTransfer(app::Program& program) {
    if (OpenComPort(program) == Connection::Connected) return true;
    if (shuttingDown(program)) return false;
    reportLostPort(program);
    CloseConnection(program, kClosePortNotOpen);
    setStatus(program, "");
    return false;
}

}  // namespace

CardType layoutCardType(app::Program& program) {
    return window::shownLayoutCardType(program.form);
}

void RetrieveConfiguration(app::Program& program) {
    if (program.session.transfer.kind != TransferKind::None) return;
    TransferRun run(program, TransferKind::Retrieve);
    platform::SerialPort& serial = program.svc.serial;
    const TransferState& transfer = program.session.transfer;

    setStatus(program, text::kRetrieving);
    if (program.link.cardConnected) CloseConnection(program, kCloseNormal);
    program.svc.events.processEvents();
    if (shuttingDown(program)) return;
    program.timers.tSendRec->setEnabled(true);
    window::EnableCommunicationsGUI(program.form, false);
    program.svc.events.processEvents();
    if (shuttingDown(program)) return;

    if (!connectForTransfer(program)) return;
    const SendOutcome request = SendFrame(program, program.link.getConfigMessage, SendKind::NewData);
    if (shuttingDown(program)) return;
    // Written: the card never took up checked frames; its image will show what it is.
    if (!transfer.imageHandled && request != SendOutcome::Acknowledged && request != SendOutcome::Written) {
        // Given up or closed underneath: whoever closed has told the operator.
        reportLostPort(program);
        setStatus(program, "");
        return;
    }
    pumpUntil(program, [&] { return transfer.imageHandled || !serial.isOpen(); }, kCardAnswerWaitLimit);
    if (shuttingDown(program)) return;
    if (!transfer.imageHandled) {
        reportLostPort(program);
        giveUp(program);
        setStatus(program, "");
    }
}

void receivedImage(app::Program& program, std::span<const std::uint8_t> message) {
    TransferState& transfer = program.session.transfer;
    // An image is taken only as the answer to this program's request.
    if (transfer.kind != TransferKind::Retrieve || transfer.imageHandled) return;
    transfer.imageHandled = true;
    const std::vector<std::uint8_t> image(message.begin(), message.end());
    const bool checkedFrame = program.link.crcMode == CrcMode::Crc16 && program.link.sequencedMode;

    const CardType cardType = app::GetCurrentCardType(program);
    const int version = image.size() > 1 ? image[1] : 0;
    const VersionRange range = versionRange(cardType);
    const std::size_t expected = setup::imageSize(cardType, version);
    if (!checkedFrame || expected == 0 || image.size() != expected) {
        // Nothing goes on under the box.
        program.timers.timeComCon->setEnabled(false);
        refuseImage(program);
        if (shuttingDown(program)) return;
        endConnection(program);
        setStatus(program, "");
        return;
    }

    endConnection(program);
    // The applier lays the window out for the card type first (and keeps the image
    // whole across that); an image it cannot apply leaves the window as it was.
    const bool otherLayout = layoutCardType(program) != cardType;
    std::vector<std::uint8_t> previous = std::move(program.state.transSetup);
    program.state.transSetup = image;
    if (app::CopyTSToGUI(program) != setup::ImageResult::Ok) {
        program.state.transSetup = std::move(previous);
        refuseImage(program);
        if (shuttingDown(program)) return;
        setStatus(program, "");
        return;
    }
    transfer.imageApplied = true;
    program.state.fileIsQrl = image.size() > kLargestNonQrlImage;
    if (otherLayout) app::UpdateMenuCardTypeCheckboxes(program);
    if (version < range.newest) {
        program.message(std::string(text::kRetrievedOldFirmwareHead) + text::kMakerWebAddress +
                            text::kRetrievedOldFirmwareTail,
                        MessageIcon::Information);
        if (shuttingDown(program)) return;
    }
    if (!program.form.tabVisible()) window::EnableGUI(program.form, true);
    program.message(text::kRetrieved, MessageIcon::Information);
    if (shuttingDown(program)) return;
    setStatus(program, "");
}

void setupVersionAnswer(app::Program& program, std::uint8_t version) {
    TransferState& transfer = program.session.transfer;
    // Only a send waiting for its verdict takes one; a stray answer changes nothing.
    if (transfer.kind != TransferKind::Send || transfer.verdict != Verdict::Pending) return;
    transfer.oldFirmwareAtSend = false;
    const CardType cardType = app::GetCurrentCardType(program);
    const VersionRange range = versionRange(cardType);

    if (version < range.oldest) {
        program.link.transferOk = false;
        transfer.verdict = Verdict::Refused;
        CloseConnection(program, kCloseNormal);
        program.message(text::kSetupNewerThanFirmware, MessageIcon::Exclamation);
        if (shuttingDown(program)) return;
        if (layoutCardType(program) != cardType) {
            showMismatch(program, cardType);
            if (shuttingDown(program)) return;
            app::SetCurrentCardType(program, transfer.cardTypeAtSend);
        }
        return;
    }
    program.link.transferOk = true;
    setupVersionOf(program, cardType) = std::min<int>(version, range.newest);
    transfer.oldFirmwareAtSend = version == range.oldest;
    if (version > range.newest) program.message(text::kFirmwareNewerThanSetup, MessageIcon::Information);
    transfer.verdict = Verdict::Accepted;
}

void SendConfiguration(app::Program& program) {
    if (program.session.transfer.kind != TransferKind::None) return;
    TransferRun run(program, TransferKind::Send);
    platform::SerialPort& serial = program.svc.serial;
    TransferState& transfer = program.session.transfer;
    LinkState& link = program.link;

    transfer.cardTypeAtSend = app::GetCurrentCardType(program);
    transfer.oldFirmwareAtSend = false;
    program.state.valueClampedAtSend = false;
    link.transferOk = false;
    app::CopyGUIToTS(program);
    if (!program.form.tabVisible()) {
        program.message(text::kNoConfigurationToSend, MessageIcon::Exclamation);
        return;
    }
    setStatus(program, text::kSending);
    if (link.cardConnected) CloseConnection(program, kCloseNormal);
    if (serial.isOpen()) CloseConnection(program, kCloseNormal);
    window::EnableCommunicationsGUI(program.form, false);
    program.timers.tSendRec->setEnabled(true);
    program.svc.events.processEvents();
    if (shuttingDown(program)) return;

    if (!connectForTransfer(program)) return;
    const SendOutcome announced = SendFrame(program, link.sendConfigMessage, SendKind::NewData);
    if (shuttingDown(program)) return;
    if (transfer.verdict == Verdict::Pending && announced != SendOutcome::Acknowledged &&
        announced != SendOutcome::Written) {
        reportLostPort(program);
        setStatus(program, "");
        return;
    }
    pumpUntil(
        program, [&] { return transfer.verdict != Verdict::Pending || !serial.isOpen(); }, kCardAnswerWaitLimit);
    if (shuttingDown(program)) return;
    if (transfer.verdict != Verdict::Accepted) {
        // A refusal has closed and told the operator; a close underneath was reported
        // by its closer; a card that went quiet is given up here.
        if (transfer.verdict == Verdict::Pending) {
            reportLostPort(program);
            giveUp(program);
        }
        setStatus(program, "");
        return;
    }
    const CardType cardType = app::GetCurrentCardType(program);
    if (cardType != layoutCardType(program)) {
        // The window shows the other card type's settings: nothing of it can be sent.
        CloseConnection(program, kCloseNormal);
        showMismatch(program, cardType);
        if (shuttingDown(program)) return;
        app::SetCurrentCardType(program, transfer.cardTypeAtSend);
        setStatus(program, "");
        return;
    }

    // The flag must come from the build that is sent, not from an earlier one.
    program.state.valueClampedAtSend = false;
    if (!app::ValidateSetupBeforeSend(program)) {
        if (shuttingDown(program)) return;
        CloseConnection(program, kCloseNormal);
        setStatus(program, "");
        return;
    }
    const std::vector<std::uint8_t> image = program.state.transSetup;
    const bool clamped = program.state.valueClampedAtSend;
    program.svc.events.processEvents();
    if (shuttingDown(program)) return;
    const SendOutcome sent = SendFrame(program, image, SendKind::NewData);
    if (shuttingDown(program)) return;
    // The card reports its flash write only for an image it received.
    const bool delivered = sent == SendOutcome::Acknowledged || transfer.flashResultReported;
    if (!delivered) {
        // A give-up or a close has had its say; an image nobody acknowledged has not.
        reportLostPort(program);
        giveUp(program);
    }
    endConnection(program);
    setStatus(program, "");
    if (!delivered) return;
    if (transfer.oldFirmwareAtSend) {
        transfer.oldFirmwareAtSend = false;
        program.message(std::string(text::kSentOldFirmwareHead) + text::kMakerWebAddress + text::kSentOldFirmwareTail,
                        MessageIcon::Information);
    } else {
        program.message(text::kSent, MessageIcon::Information);
    }
    if (shuttingDown(program)) return;
    if (app::GetCurrentCardType(program) == kSingleInput && clamped) {
        program.state.valueClampedAtSend = false;
        program.form.sld(kVideoInvalidDurationSlider).setValue(kVideoInvalidDurationLimit);
        program.message(text::kVideoInvalidLimited, MessageIcon::Information);
    }
}

void transferResult(app::Program& program, std::uint8_t result) {
    // Only the send of an image waits for a flash-write result.
    if (program.session.transfer.kind != TransferKind::Send) return;
    program.session.transfer.flashResultReported = true;
    ReportTransferResult(program, result);
}

void ReportTransferResult(app::Program& program, std::uint8_t result) {
    program.timers.timeComCon->setEnabled(false);
    // The close must not cut a frame in half.
    if (program.link.sendInProgress)
        program.svc.events.waitUntil([&program] { return !program.link.sendInProgress; }, app::kRetransmitInterval);
    if (shuttingDown(program)) return;
    CloseConnection(program, kCloseTransferResult);
    const std::string& name = program.state.fileName;
    std::string box;
    switch (result) {
        case 0: box = name + " Transferred."; break;
        case 1: box = text::kHardwareMemoryError; break;
        case 2: box = "Error writing " + name + " to flash. Error 02."; break;
        case 3: box = "Error Closing " + name + " Error 03."; break;
        default: return;
    }
    program.message(box, MessageIcon::Exclamation);
}

void GetClicked(app::Program& program) { RetrieveConfiguration(program); }

}  // namespace panelsmith::link
