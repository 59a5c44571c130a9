// The transmitter's view of one sequenced data frame:
//
//   (none out) --SendFrame writes it--> Outstanding: AckReceived False, RetranTimer on
//   Outstanding --card's ACK, or a data frame carrying our sequence--> acknowledged (none out)
//   Outstanding --card's NAK--> written again at once, RetranTimer restarted
//   Outstanding --NAK number 27--> given up
//   Outstanding --RetranTimer tick--> given up when the NAK or keep-alive count is too high,
//                                     too many silent seconds passed, the card has not
//                                     been heard for kCardSilenceLimit or the transfer is
//                                     overdue (transferOverdue); else written again
//
// The repeat timer starts once the frame has left the line: a frame takes 11 bits a byte
// at the line's speed (1.45 s for an image at 1200 baud), and no card can answer before
// it has all of it.
//   Outstanding --SYN reset or close--> AckReceived True, the waiting sender sees why
//
// The repeats run from the receive pass (NAK) and the timer tick, never by recursion, so
// they go on whichever wait happens to be innermost, and a NAK storm cannot grow the stack.
// SendFrame only writes and then waits until the repeat timer is off for good.
#include "link/transmitter.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "link/framer.h"
#include "link/link.h"
#include "link/message_types.h"
#include "link/pump.h"

namespace panelsmith::link {

namespace {

/// `message` is the image of the send under way.
bool isSendsImage(const Link& link, std::span<const std::uint8_t> message) {
    const TransferState& transfer = link.session.transfer;
    return transfer.kind == TransferKind::Send && transfer.imageOut && !message.empty() &&
           message[0] == static_cast<std::uint8_t>(MessageType::SetupImage);
}

/// Writes one frame of the program in the current mode, whole, without letting events
/// run in between. False when the port failed (it is then closed).
bool writeFrame(Link& link, FrameKind kind, std::span<const std::uint8_t> message) {
    LinkState& state = link.state;
    // An acknowledgement answers a card that numbers its frames 0 and 1 only.
    if (kind != FrameKind::Data && state.peerHeaderByte > 1) state.peerHeaderByte = 0;
    const Bytes frame = buildFrame(state.crcTable, {state.crcMode, state.sequencedMode, kind, state.peerHeaderByte,
                                                   state.txSequence, message});
    state.sendInProgress = true;
    const bool written = writeToLine(link, frame);
    state.sendInProgress = false;
    // The request for an awaited answer, first sent or repeated: the card's silence about
    // the answer counts from its latest write.
    if (written && kind == FrameKind::Data && state.awaitedAnswer && !message.empty() &&
        message[0] == state.answerRequest)
        state.answerAskedAt = link.svc.clock.now();
    if (written && kind == FrameKind::Data && isSendsImage(link, message)) {
        TransferState& transfer = link.session.transfer;
        if (transfer.imageCopies++ == 0) transfer.imageCrossedAt = state.lineFreeAt;
    }
    return written;
}

/// When a frame out stops being waited for, whatever the counters say: at the card's
/// silence limit, or the transfer's limit for waiting on the card when that comes first.
platform::Millis frameWaitLimit(const Link& link) {
    const platform::Millis limit = silenceDeadline(link);
    const std::optional<platform::Millis> transfer = transferDeadline(link);
    return transfer ? std::min(limit, *transfer) : limit;
}

/// Switches the repeat timer on for the frame just written: it ticks once the frame has
/// left the line and the retransmit interval has passed, or earlier, when the wait's
/// limit (frameWaitLimit) comes first.
void armRetransmit(Link& link) {
    const platform::Millis wait = std::min(lineBusyFor(link) + kRetransmitInterval,
                                           std::max(platform::Millis{0}, frameWaitLimit(link) - link.svc.clock.now()));
    platform::Timer& retran = *link.timers.RetranTimer;
    retran.setInterval(wait);
    retran.setEnabled(true);
}

SendOutcome outcomeSince(Link& link, const TransmitEvents& before, bool settled) {
    const LinkState& state = link.state;
    if (state.events.acknowledgements != before.acknowledgements) return SendOutcome::Acknowledged;
    if (state.events.giveUps != before.giveUps) return SendOutcome::GivenUp;
    if (!link.svc.serial.isOpen()) return SendOutcome::PortClosed;
    if (state.events.resets != before.resets || link.svc.events.shuttingDown()) return SendOutcome::Interrupted;
    if (!settled) {
        giveUpSending(link);
        return SendOutcome::GivenUp;
    }
    // The card left sequenced mode meanwhile and the repeat went out unnumbered.
    return SendOutcome::Written;
}

/// True while a sequenced data frame waits for its acknowledgement and will be repeated.
bool frameOutstanding(Link& link) {
    return !link.state.ackReceived && link.timers.RetranTimer->enabled();
}

/// A new message waits for the pause after the program's own ACK or NAK and for the
/// frame still out. Returns an outcome when the message is not to be sent.
std::optional<SendOutcome> paceNewMessage(Link& link) {
    LinkState& state = link.state;
    platform::Timer& pause = *link.timers.AckPause;
    pumpUntil(link, [&] { return !pause.enabled() || !state.cardConnected; }, kAckPauseWaitLimit);
    // Gone card or a tick that never came: the pause has served its purpose either way.
    if (pause.enabled()) pause.setEnabled(false);
    if (link.svc.events.shuttingDown()) return SendOutcome::Interrupted;

    const bool settled = pumpUntil(link, [&] { return !frameOutstanding(link); }, kAckWaitLimit);
    if (link.svc.events.shuttingDown()) return SendOutcome::Interrupted;
    if (!settled) {
        giveUpSending(link);
        return SendOutcome::GivenUp;
    }
    // A close meanwhile (the frame out given up, a SYN, the watchdog): nothing to send on.
    if (!link.svc.serial.isOpen()) return SendOutcome::PortClosed;
    return std::nullopt;
}

}  // namespace

bool writeToLine(Link& link, std::span<const std::uint8_t> bytes) {
    platform::SerialPort& port = link.svc.serial;
    LinkState& state = link.state;
    const int baud = port.baudRate();
    if (!port.write(bytes)) {
        dropFailedPort(link);
        return false;
    }
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(link.svc.clock.now());
    state.lineFreeAt = std::max(state.lineFreeAt, now) + platform::wireTime(bytes.size(), baud);
    state.lineConfirmedFree = false;
    return true;
}

bool cardFrameArriving(Link& link) {
    platform::SerialPort& port = link.svc.serial;
    if (port.isOpen() && port.bytesAvailable() > 0) ReceiveBytes(link);
    // A port that failed (perhaps in the read just now) brings no more of the frame: what
    // was due goes ahead and finds the port closed.
    return port.isOpen() && link.state.assembler.inFrame();
}

void cardFrameEnded(Link& link) {
    LinkState& state = link.state;
    if (state.repeatHeld) {
        state.repeatHeld = false;
        if (link.timers.RetranTimer->enabled()) armRetransmit(link);
    }
    if (state.keepAliveHeld) {
        state.keepAliveHeld = false;
        platform::Timer& keepAlive = *link.timers.timeComCon;
        if (keepAlive.enabled()) {
            keepAlive.setEnabled(false);
            keepAlive.setEnabled(true);
        }
    }
}

void askForAnswer(Link& link, std::uint8_t request, std::uint8_t answer) {
    LinkState& state = link.state;
    state.awaitedAnswer = answer;
    state.answerRequest = request;
    state.answerAskedAt = link.svc.clock.now();
    state.droppedAnswers = 0;
    transferWaitsFromNow(link);
}

bool waitForAnswer(Link& link, const std::function<bool()>& done) {
    LinkState& state = link.state;
    struct NoLongerAwaited {
        LinkState& state;
        ~NoLongerAwaited() {
            state.awaitedAnswer.reset();
            state.transferMovedAt.reset();
        }
    } noLongerAwaited{state};
    if (!state.awaitedAnswer) return done();
    const auto deadline = [&] { return transferDeadline(link).value_or(link.svc.clock.now()); };
    // A frame arriving at the limit moves it only while it lasts: the wait looks again
    // as each byte comes in.
    const auto overdue = [&] { return link.svc.clock.now() >= deadline(); };
    for (;;) {
        const platform::Millis left = deadline() - link.svc.clock.now();
        if (left <= platform::Millis{0}) return done();
        if (pumpUntil(link, [&] { return done() || overdue(); }, left) && done()) return true;
        if (link.svc.events.shuttingDown()) return false;
    }
}

SendOutcome SendFrame(Link& link, std::span<const std::uint8_t> message, SendKind kind) {
    LinkState& state = link.state;
    assert((kind != SendKind::NewData && kind != SendKind::Repeat) || !message.empty());
    if (!link.svc.serial.isOpen()) {
        CloseConnection(link, CloseReason::PortNotOpen);
        return SendOutcome::PortClosed;
    }
    // The message may live in the link state that the waits below change.
    const Bytes copy(message.begin(), message.end());

    if (kind == SendKind::NewData && state.cardConnected) {
        if (const auto refused = paceNewMessage(link)) return *refused;
    }

    const bool data = kind == SendKind::NewData || kind == SendKind::Repeat;
    const bool awaited = data && state.sequencedMode;
    if (awaited) {
        if (state.ackReceived) state.txSequence ^= 1;
        if (kind == SendKind::NewData) {
            state.retryCount = 0;
            state.unansweredRepeats = 0;
            state.lastTxData = copy;
        }
    }
    const FrameKind frameKind = kind == SendKind::Ack ? FrameKind::Ack
                                : kind == SendKind::Nak ? FrameKind::Nak
                                                        : FrameKind::Data;
    if (!writeFrame(link, frameKind, copy)) return SendOutcome::PortClosed;
    if (!awaited) return SendOutcome::Written;
    state.copiesUnanswered = kind == SendKind::NewData ? 1 : state.copiesUnanswered + 1;

    state.ackReceived = false;
    armRetransmit(link);
    const TransmitEvents before = state.events;
    // Ends when the frame is acknowledged or given up, or the repeat timer is off for
    // good (a close, a reset, a repeat that went out unnumbered). A frame a nested
    // handler sends afterwards does not keep this one waiting.
    const bool settled = pumpUntil(
        link,
        [&] {
            return !link.timers.RetranTimer->enabled() || state.events.acknowledgements != before.acknowledgements ||
                   state.events.giveUps != before.giveUps;
        },
        kAckWaitLimit);
    return outcomeSince(link, before, settled);
}

void ResendLastFrame(Link& link) {
    LinkState& state = link.state;
    platform::Timer& retran = *link.timers.RetranTimer;
    if (!link.svc.serial.isOpen()) {
        CloseConnection(link, CloseReason::PortNotOpen);
        return;
    }
    if (state.lastTxData.empty()) {
        retran.setEnabled(false);
        return;
    }
    if (state.sequencedMode && state.ackReceived) state.txSequence ^= 1;
    const Bytes message = state.lastTxData;
    if (!writeFrame(link, FrameKind::Data, message)) return;
    if (state.sequencedMode) {
        state.ackReceived = false;
        ++state.copiesUnanswered;
        armRetransmit(link);
    } else {
        retran.setEnabled(false);
    }
}

void giveUpSending(Link& link) {
    LinkState& state = link.state;
    ++state.events.giveUps;
    link.timers.timeComCon->setEnabled(false);
    link.timers.RetranTimer->setEnabled(false);
    CloseConnection(link, CloseReason::GivenUp);
    tellFailure(link, Notice::DataNotTransmitted);
    state.retryTickCount = 0;
}

namespace {

/// The card answered the frame out, so it has all of it, and the frame was the last
/// thing written: nothing of the program's is left on the line, whatever the estimate
/// said (a line that carries bytes faster than their speed answers early). Not so while
/// a later copy of the frame is unanswered and may still be crossing: the answer is an
/// earlier copy's (a repeat after a silent second crossed it), and the repeat holds the
/// line for its time.
void lineFreedByCard(Link& link) {
    LinkState& state = link.state;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(link.svc.clock.now());
    if (state.copiesUnanswered > 0) --state.copiesUnanswered;
    if (state.copiesUnanswered > 0 && now < state.lineFreeAt) return;
    state.lineFreeAt = std::min(state.lineFreeAt, now);
    state.lineConfirmedFree = true;
}

}  // namespace

void acknowledgeOutstanding(Link& link) {
    LinkState& state = link.state;
    lineFreedByCard(link);
    if (isSendsImage(link, state.lastTxData)) link.session.transfer.imageAcknowledged = true;
    // The request acknowledged moves the transfer forward; a keep-alive's acknowledgement
    // shows the card alive, not answering.
    if (state.awaitedAnswer && !state.lastTxData.empty() && state.lastTxData[0] == state.answerRequest)
        transferWaitsFromNow(link);
    state.ackReceived = true;
    state.retryCount = 0;
    state.unansweredRepeats = 0;
    ++state.events.acknowledgements;
    link.timers.RetranTimer->setEnabled(false);
}

void refuseOutstanding(Link& link) {
    LinkState& state = link.state;
    lineFreedByCard(link);
    ++state.retryCount;
    state.unansweredRepeats = 0;
    state.ackReceived = false;
    if (state.retryCount > kMaxNaks) {
        link.timers.RetranTimer->setEnabled(false);
        giveUpSending(link);
        return;
    }
    ResendLastFrame(link);
}

SendOutcome sendKeepAlive(Link& link) {
    LinkState& state = link.state;
    ++state.retryTickCount;
    ++state.comTimeoutTicks;
    pumpUntil(link, [&] { return !frameOutstanding(link); }, kAckWaitLimit);
    if (link.svc.events.shuttingDown()) return SendOutcome::Interrupted;
    const SendOutcome outcome = SendFrame(link, state.serialNumberMessage, SendKind::NewData);
    // Only the card's acknowledgement shows it alive. An unnumbered write (the card fell
    // back to offering its link mode) is acknowledged by nothing: the ticks count on, and
    // past the limit the connection is given up as it would be while a frame waits.
    if (outcome == SendOutcome::Acknowledged) {
        state.retryTickCount = 0;
    } else if (outcome == SendOutcome::Written && state.retryTickCount > kMaxKeepAliveTicks) {
        giveUpSending(link);
        return SendOutcome::GivenUp;
    }
    return outcome;
}

void RetranTimer_Timer(Link& link) {
    LinkState& state = link.state;
    platform::Timer& retran = *link.timers.RetranTimer;
    retran.setEnabled(false);
    if (state.ackReceived) return;
    const bool arriving = cardFrameArriving(link);
    // What the bytes just read did stands: an acknowledgement, a refusal's repeat.
    if (state.ackReceived || retran.enabled()) return;
    if (arriving && !cardSilentTooLong(link) && !transferOverdue(link)) {
        // No repeat over the card's frame (it may be the answer): it waits for the frame's
        // end, or for the silence limit (the transfer's too) when the frame never ends.
        state.repeatHeld = true;
        retran.setInterval(frameWaitLimit(link) - link.svc.clock.now());
        retran.setEnabled(true);
        return;
    }
    // A frame waiting while the transfer is overdue (a keep-alive, the image) is given up
    // with it: no wait nested in the transfer's outlasts the transfer's own limit.
    if (state.retryTickCount > kMaxKeepAliveTicks || state.retryCount > kMaxNaksBeforeTimeout ||
        state.unansweredRepeats >= kMaxUnansweredRepeats || cardSilentTooLong(link) || transferOverdue(link)) {
        giveUpSending(link);
        return;
    }
    ++state.unansweredRepeats;
    ResendLastFrame(link);
}

void AckPause_Timer(Link& link) { link.timers.AckPause->setEnabled(false); }

}  // namespace panelsmith::link
