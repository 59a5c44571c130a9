// The transmitter's view of one sequenced data frame:
//
//   (none out) --SendFrame writes it--> Outstanding: AckReceived False, RetranTimer on
//   Outstanding --card's ACK, or a data frame carrying our sequence--> acknowledged (none out)
//   Outstanding --card's NAK--> written again at once, RetranTimer restarted
//   Outstanding --NAK number 27--> given up
//   Outstanding --RetranTimer tick--> given up when the NAK or keep-alive count is too high
//                                     or too many silent seconds passed; else written again
//   Outstanding --SYN reset or close--> AckReceived True, the waiting sender sees why
//
// The repeats run from the receive pass (NAK) and the timer tick, never by recursion, so
// they go on whichever wait happens to be innermost, and a NAK storm cannot grow the stack.
// SendFrame only writes and then waits until the repeat timer is off for good.
#include "link/transmitter.h"

#include <cassert>

#include "app/program.h"
#include "link/framer.h"
#include "link/link.h"
#include "link/pump.h"

namespace panelsmith::link {

namespace {

/// Writes one frame of the program in the current mode, whole, without letting events
/// run in between. False when the port failed (it is then closed).
bool writeFrame(app::Program& program, FrameKind kind, std::span<const std::uint8_t> message) {
    LinkState& link = program.link;
    // An acknowledgement answers a card that numbers its frames 0 and 1 only.
    if (kind != FrameKind::Data && link.peerHeaderByte > 1) link.peerHeaderByte = 0;
    const Bytes frame = buildFrame(link.crcTable, {link.crcMode, link.sequencedMode, kind, link.peerHeaderByte,
                                                   link.txSequence, message});
    link.sendInProgress = true;
    const bool written = program.svc.serial.write(frame);
    link.sendInProgress = false;
    if (!written) dropFailedPort(program);
    return written;
}

SendOutcome outcomeSince(app::Program& program, const TransmitEvents& before, bool settled) {
    const LinkState& link = program.link;
    if (link.events.acknowledgements != before.acknowledgements) return SendOutcome::Acknowledged;
    if (link.events.giveUps != before.giveUps) return SendOutcome::GivenUp;
    if (!program.svc.serial.isOpen()) return SendOutcome::PortClosed;
    if (link.events.resets != before.resets || program.svc.events.shuttingDown()) return SendOutcome::Interrupted;
    if (!settled) {
        giveUpSending(program);
        return SendOutcome::GivenUp;
    }
    // The card left sequenced mode meanwhile and the repeat went out unnumbered.
    return SendOutcome::Written;
}

/// True while a sequenced data frame waits for its acknowledgement and will be repeated.
bool frameOutstanding(app::Program& program) {
    return !program.link.ackReceived && program.timers.RetranTimer->enabled();
}

/// A new message waits for the pause after the program's own ACK or NAK and for the
/// frame still out. Returns an outcome when the message is not to be sent.
std::optional<SendOutcome> paceNewMessage(app::Program& program) {
    LinkState& link = program.link;
    platform::Timer& pause = *program.timers.AckPause;
    pumpUntil(program, [&] { return !pause.enabled() || !link.cardConnected; }, kAckPauseWaitLimit);
    // Gone card or a tick that never came: the pause has served its purpose either way.
    if (pause.enabled()) pause.setEnabled(false);
    if (program.svc.events.shuttingDown()) return SendOutcome::Interrupted;

    const bool settled = pumpUntil(program, [&] { return !frameOutstanding(program); }, kAckWaitLimit);
    if (program.svc.events.shuttingDown()) return SendOutcome::Interrupted;
    if (!settled) {
        giveUpSending(program);
        return SendOutcome::GivenUp;
    }
    // A close meanwhile (the frame out given up, a SYN, the watchdog): nothing to send on.
    if (!program.svc.serial.isOpen()) return SendOutcome::PortClosed;
    return std::nullopt;
}

}  // namespace

SendOutcome SendFrame(app::Program& program, std::span<const std::uint8_t> message, SendKind kind) {
    LinkState& link = program.link;
    assert((kind != SendKind::NewData && kind != SendKind::Repeat) || !message.empty());
    if (!program.svc.serial.isOpen()) {
        CloseConnection(program, kClosePortNotOpen);
        return SendOutcome::PortClosed;
    }
    // The message may live in the link state that the waits below change.
    const Bytes copy(message.begin(), message.end());

    if (kind == SendKind::NewData && link.cardConnected) {
        if (const auto refused = paceNewMessage(program)) return *refused;
    }

    const bool data = kind == SendKind::NewData || kind == SendKind::Repeat;
    const bool awaited = data && link.sequencedMode;
    if (awaited) {
        if (link.ackReceived) link.txSequence ^= 1;
        if (kind == SendKind::NewData) {
            link.retryCount = 0;
            link.unansweredRepeats = 0;
            link.lastTxData = copy;
        }
    }
    const FrameKind frameKind = kind == SendKind::Ack ? FrameKind::Ack
                                : kind == SendKind::Nak ? FrameKind::Nak
                                                        : FrameKind::Data;
    if (!writeFrame(program, frameKind, copy)) return SendOutcome::PortClosed;
    if (!awaited) return SendOutcome::Written;

    link.ackReceived = false;
    program.timers.RetranTimer->setEnabled(true);
    const TransmitEvents before = link.events;
    // Ends when the frame is acknowledged or given up, or the repeat timer is off for
    // good (a close, a reset, a repeat that went out unnumbered). A frame a nested
    // handler sends afterwards does not keep this one waiting.
    const bool settled = pumpUntil(
        program,
        [&] {
            return !program.timers.RetranTimer->enabled() || link.events.acknowledgements != before.acknowledgements ||
                   link.events.giveUps != before.giveUps;
        },
        kAckWaitLimit);
    return outcomeSince(program, before, settled);
}

void ResendLastFrame(app::Program& program) {
    LinkState& link = program.link;
    platform::Timer& retran = *program.timers.RetranTimer;
    if (!program.svc.serial.isOpen()) {
        CloseConnection(program, kClosePortNotOpen);
        return;
    }
    if (link.lastTxData.empty()) {
        retran.setEnabled(false);
        return;
    }
    if (link.sequencedMode && link.ackReceived) link.txSequence ^= 1;
    const Bytes message = link.lastTxData;
    if (!writeFrame(program, FrameKind::Data, message)) return;
    if (link.sequencedMode) {
        link.ackReceived = false;
        retran.setEnabled(true);
    } else {
        retran.setEnabled(false);
    }
}

void giveUpSending(app::Program& program) {
    LinkState& link = program.link;
    ++link.events.giveUps;
    program.timers.timeComCon->setEnabled(false);
    program.timers.RetranTimer->setEnabled(false);
    CloseConnection(program, kCloseGivenUp);
    program.message(kDataNotTransmitted, platform::MessageIcon::Exclamation);
    link.retryTickCount = 0;
}

void acknowledgeOutstanding(app::Program& program) {
    LinkState& link = program.link;
    link.ackReceived = true;
    link.retryCount = 0;
    link.unansweredRepeats = 0;
    ++link.events.acknowledgements;
    program.timers.RetranTimer->setEnabled(false);
}

void refuseOutstanding(app::Program& program) {
    LinkState& link = program.link;
    ++link.retryCount;
    link.unansweredRepeats = 0;
    link.ackReceived = false;
    if (link.retryCount > kMaxNaks) {
        program.timers.RetranTimer->setEnabled(false);
        giveUpSending(program);
        return;
    }
    ResendLastFrame(program);
}

SendOutcome sendKeepAlive(app::Program& program) {
    LinkState& link = program.link;
    ++link.retryTickCount;
    ++link.comTimeoutTicks;
    pumpUntil(program, [&] { return !frameOutstanding(program); }, kAckWaitLimit);
    if (program.svc.events.shuttingDown()) return SendOutcome::Interrupted;
    const SendOutcome outcome = SendFrame(program, link.serialNumberMessage, SendKind::NewData);
    // Nothing outstanding afterwards (acknowledged, or an unnumbered write that nothing
    // acknowledges): the card is alive as far as the count goes.
    if (link.ackReceived) link.retryTickCount = 0;
    return outcome;
}

void RetranTimer_Timer(app::Program& program) {
    LinkState& link = program.link;
    program.timers.RetranTimer->setEnabled(false);
    if (link.ackReceived) return;
    if (link.retryTickCount > kMaxKeepAliveTicks || link.retryCount > kMaxNaksBeforeTimeout ||
        link.unansweredRepeats >= kMaxUnansweredRepeats) {
        giveUpSending(program);
        return;
    }
    ++link.unansweredRepeats;
    ResendLastFrame(program);
}

void AckPause_Timer(app::Program& program) { program.timers.AckPause->setEnabled(false); }

}  // namespace panelsmith::link
