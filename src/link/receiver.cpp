// Receive side. Bytes become frames in the assembler (framer.h draws its states); each
// frame is moved out before it is handled, so the passes that run nested inside the
// handling (a wait for an acknowledgement, a message box) read the following bytes into
// a clean assembler and the outer pass reads on afterwards.
//
// Bytes outside frames are strays: three of them mean another device on the line (at the
// connection speed) or the wrong speed (at any other). One run of them is forgiven: the
// port may open in the middle of a frame of the card's (a link-mode offer goes out about
// once a second while nothing runs), whose tail then comes before any STX. So until the
// first STX or ETX since the port opened, bytes outside frames are held back, not counted:
//
//      held run --ETX--> the tail of a cut frame: forgotten
//      held run --STX--> strays after all: counted, with the decision they lead to
//      held run --a byte, or the opening-run timer, once the run has lasted longer than
//                 the longest frame of the card's takes to cross at the speed in force-->
//                 strays after all, counted (the card sends a frame's bytes back to back,
//                 so its tail takes no longer)
//      held run --byte number kMaxRawFrame + 1--> the oldest byte held is a stray (no frame
//                 of the card's is that long), counted (bytes that came all at once)
//
// From the first STX or ETX on, every byte outside a frame counts at once: strays after
// a cut frame, or before a frame, are decided as ever. A held run that neither ends nor
// grows is judged by the timer, so a device that says three bytes and then nothing is
// told apart from a card at once, not at the connection watchdog's first tick.
#include "link/receiver.h"

#include <algorithm>
#include <array>

#include "link/framer.h"
#include "link/link.h"
#include "link/link_state.h"
#include "link/pump.h"
#include "link/transmitter.h"

namespace panelsmith::link {

namespace {

/// The answer to a SYN outside a connection.
constexpr std::array<std::uint8_t, 1> kAckFrame = {kAckByte};
/// What the program's ACK and NAK are sent with (the message itself is not sent).
constexpr std::array<std::uint8_t, 1> kNoMessage = {0};
/// Position of the sequence bytes in an unescaped sequenced frame.
constexpr std::size_t kReceiverSequence = 1;
constexpr std::size_t kSenderSequence = 2;
/// Position of the message type: after the type byte, and after the header when sequenced.
constexpr std::size_t kMessageStartSequenced = 3;
constexpr std::size_t kMessageStartPlain = 1;

/// Messages whose handling reads data bytes, with the length that handling needs.
struct MessageLength {
    std::uint8_t type;
    std::size_t minimum;
};
constexpr std::array<MessageLength, 4> kMinimumLengths = {{
    {0, 3},   // link-mode offer: type, mode, mode
    {23, 2},  // setup-version answer: type, version
    {24, 2},  // setup image: type, version, ...
    {25, 2},  // flash-write result: type, result
}};

void answerSyn(Link& link) {
    if (!writeToLine(link, kAckFrame)) return;
    resetOnSyn(link.state);
}

/// The sequenced CRC-16 frame `u` (unescaped) carries the message the transfer awaits.
bool carriesAwaitedAnswer(const LinkState& state, const Bytes& u) {
    return state.awaitedAnswer && u.size() > kMessageStartSequenced + checkByteCount(CrcMode::Crc16) &&
           u[kMessageStartSequenced] == *state.awaitedAnswer;
}

/// A frame of the awaited answer has ended now: the card's silence counts from here. A
/// dropped one counts only while the card's repeats stay within what the program allows
/// its own frames, so a card that never catches up with the sequence still meets an end.
void answerHeard(Link& link, bool dropped) {
    LinkState& state = link.state;
    if (!dropped) {
        state.droppedAnswers = 0;
    } else if (++state.droppedAnswers > kMaxDroppedAnswers) {
        return;
    }
    state.lastAnswerHeard = link.svc.clock.now();
}

/// Returns false when the pass must end (the connection was closed).
bool countStray(Link& link) {
    LinkState& state = link.state;
    if (++state.strayByteCount <= kMaxStrayBytes) return true;
    state.strayByteCount = 0;
    platform::SerialPort& port = link.svc.serial;
    if (port.baudRate() == settingsBaud(state.comSettings)) {
        CloseConnection(link, CloseReason::UnknownDevice);
        tellFailure(link, Notice::UnknownDevice);
        return false;
    }
    // Bytes garbled by a speed mismatch: back to the connection speed, once what was
    // written at this one has crossed.
    letLineDrain(link);
    if (!port.isOpen()) return false;
    port.setBaudRate(kConnectionBaud);
    return true;
}

/// Ends the run held back since the open (see the top of this file): forgotten as the
/// tail of a cut frame, or counted as strays. Returns false when the pass must end (the
/// strays closed the connection).
bool endOpeningRun(Link& link, bool cutFrame) {
    LinkState& state = link.state;
    const int held = state.openingRunLength;
    state.awaitingFirstFrame = false;
    state.openingRunLength = 0;
    link.timers.openingRunTimer->setEnabled(false);
    if (cutFrame) return true;
    for (int i = 0; i < held; ++i)
        if (!countStray(link)) return false;
    return true;
}

/// Decides the held run at `byte`, when the byte decides it. False when the pass must end.
bool judgeOpeningRun(Link& link, std::uint8_t byte) {
    LinkState& state = link.state;
    if (!state.awaitingFirstFrame) return true;
    if (byte == kEtx) return endOpeningRun(link, true);
    if (byte == kStx) return endOpeningRun(link, false);
    if (openingRunOutlasted(link)) return endOpeningRun(link, false);
    return true;
}

}  // namespace

bool openingRunOutlasted(const Link& link) {
    const LinkState& state = link.state;
    return state.awaitingFirstFrame && state.openingRunLength > 0 &&
           link.svc.clock.now() - state.openingRunStart > longestFrameTime(link);
}

void openingRunTimer_Timer(Link& link) {
    LinkState& state = link.state;
    platform::SerialPort& port = link.svc.serial;
    link.timers.openingRunTimer->setEnabled(false);
    if (shuttingDown(link) || state.closing || !port.isOpen()) return;
    // Bytes already here are read first: an ETX among them still makes the run a cut
    // frame's tail, and a byte among them may judge it the ordinary way.
    if (port.bytesAvailable() > 0) ReceiveBytes(link);
    if (!port.isOpen() || !state.awaitingFirstFrame || state.openingRunLength == 0) return;
    if (!openingRunOutlasted(link)) {
        // Ticked a little early (a timer counts whole milliseconds): once more, at the end.
        link.timers.openingRunTimer->setInterval(
            std::max(platform::Millis{1}, state.openingRunStart + longestFrameTime(link) - link.svc.clock.now() +
                                              platform::Millis{1}));
        link.timers.openingRunTimer->setEnabled(true);
        return;
    }
    endOpeningRun(link, false);
}

void OnComm(Link& link) { ReceiveBytes(link); }

void ReceiveBytes(Link& link) {
    platform::SerialPort& port = link.svc.serial;
    LinkState& state = link.state;
    // The close lets its last bytes cross; what still comes in goes with the port.
    if (state.closing) return;
    while (port.isOpen() && port.bytesAvailable() > 0) {
        const auto byte = port.readByte();
        if (!byte) {
            dropFailedPort(link);
            return;
        }
        ++state.bytesTaken;
        if (!judgeOpeningRun(link, *byte)) return;
        const bool inFrameBefore = state.assembler.inFrame();
        FrameAssembler::Result result = state.assembler.feed(*byte);
        if (!inFrameBefore && state.assembler.inFrame()) state.frameBegan = link.svc.clock.now();
        switch (result.event) {
            case FrameAssembler::Event::Frame:
                state.lastHeard = link.svc.clock.now();
                cardFrameEnded(link);
                ProcessReceivedFrame(link, result.frame);
                break;
            case FrameAssembler::Event::Syn:
                state.lastHeard = link.svc.clock.now();
                if (state.cardConnected) {
                    CloseConnection(link, CloseReason::SynReceived);
                    return;
                }
                answerSyn(link);
                break;
            case FrameAssembler::Event::Stray:
                if (state.awaitingFirstFrame) {
                    if (state.openingRunLength == 0) {
                        state.openingRunStart = link.svc.clock.now();
                        // Just past the longest frame's line time: the run is judged then.
                        platform::Timer& judge = *link.timers.openingRunTimer;
                        judge.setInterval(longestFrameTime(link) + platform::Millis{1});
                        judge.setEnabled(true);
                    }
                    if (++state.openingRunLength <= static_cast<int>(kMaxRawFrame)) break;
                    --state.openingRunLength;
                }
                if (!countStray(link)) return;
                break;
            case FrameAssembler::Event::Overflow: cardFrameEnded(link); break;
            case FrameAssembler::Event::None: break;
        }
    }
}

void ProcessReceivedFrame(Link& link, std::span<const std::uint8_t> raw) {
    LinkState& state = link.state;
    if (raw.size() <= 1) return;
    std::optional<Bytes> unstuffed = unstuffBytes(raw);
    if (!unstuffed) return;
    Bytes& u = *unstuffed;

    if (state.crcMode != CrcMode::Crc16) {
        HandleReceivedPacket(link, std::move(u));
        return;
    }
    if (state.sequencedMode && u[0] == kTypeNone) {
        HandleReceivedPacket(link, std::move(u));
        return;
    }
    if (u.size() <= kSenderSequence) return;

    if (state.sequencedMode && u[0] == kTypeSeqCrc16) {
        state.peerHeaderByte = u[kSenderSequence];
        if (state.ackModeActive) {
            // A frame that does not answer the program's current frame is not for us. When
            // it is the awaited answer, sent as the program's keep-alive crossed it, the
            // card repeats it with the sequence it has since learnt: it is waited for.
            if (u[kReceiverSequence] != state.txSequence) {
                if (carriesAwaitedAnswer(state, u) && crcMatches(state.crcTable, u)) answerHeard(link, true);
                return;
            }
            if (!state.ackReceived) acknowledgeOutstanding(link);
        }
    }

    if (crcMatches(state.crcTable, u)) {
        switch (u[0]) {
            case kTypeAck:
                if (u[kReceiverSequence] == state.txSequence && !state.ackReceived) acknowledgeOutstanding(link);
                return;
            case kTypeNak:
                if (u[kReceiverSequence] == state.txSequence) refuseOutstanding(link);
                return;
            default:
                SendFrame(link, kNoMessage, SendKind::Ack);
                state.lastRxSequence = u[kSenderSequence];
                link.timers.AckPause->setEnabled(true);
                HandleReceivedPacket(link, std::move(u));
                return;
        }
    }
    // A damaged repeat of the frame already accepted needs no answer.
    if (u[kSenderSequence] == state.lastRxSequence) return;
    SendFrame(link, kNoMessage, SendKind::Nak);
    link.timers.AckPause->setEnabled(true);
}

std::size_t minimumMessageLength(std::uint8_t type) {
    for (const MessageLength& row : kMinimumLengths)
        if (row.type == type) return row.minimum;
    return 1;
}

void ClassifyFrameType(LinkState& state) {
    if (state.rxMessage.empty()) return;
    if (const auto mode = linkModeOfType(state.rxMessage[0])) {
        state.crcMode = mode->mode;
        state.sequencedMode = mode->sequenced;
    }
}

void HandleReceivedPacket(Link& link, std::vector<std::uint8_t> unstuffed) {
    LinkState& state = link.state;
    state.rxMessage = unstuffed;
    ClassifyFrameType(state);
    const std::size_t start = state.sequencedMode ? kMessageStartSequenced : kMessageStartPlain;
    const std::size_t check = checkByteCount(state.crcMode);
    if (unstuffed.size() <= start + check) return;
    const std::vector<std::uint8_t> message(unstuffed.begin() + static_cast<std::ptrdiff_t>(start),
                                            unstuffed.end() - static_cast<std::ptrdiff_t>(check));
    if (message.size() < minimumMessageLength(message[0])) return;
    // The awaited answer has come: nothing is waited for any more while it is handled,
    // however long a box it brings up stays open, so no wait under that box can end the
    // transfer for a silence the card has already broken.
    if (state.awaitedAnswer && message[0] == *state.awaitedAnswer) {
        answerHeard(link, false);
        state.awaitedAnswer.reset();
        transferWaitsOnNobody(link);
    }
    link.messages().takeMessage(message);
}

}  // namespace panelsmith::link
