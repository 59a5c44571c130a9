// Receive side. Bytes become frames in the assembler (framer.h draws its states); each
// frame is moved out before it is handled, so the passes that run nested inside the
// handling (a wait for an acknowledgement, a message box) read the following bytes into
// a clean assembler and the outer pass reads on afterwards.
#include "link/receiver.h"

#include <array>

#include "app/program.h"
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

void answerSyn(app::Program& program) {
    if (!program.svc.serial.write(kAckFrame)) {
        dropFailedPort(program);
        return;
    }
    resetOnSyn(program.link);
}

/// Returns false when the pass must end (the connection was closed).
bool countStray(app::Program& program) {
    LinkState& link = program.link;
    if (++link.strayByteCount <= kMaxStrayBytes) return true;
    link.strayByteCount = 0;
    platform::SerialPort& port = program.svc.serial;
    if (port.baudRate() == settingsBaud(link.comSettings)) {
        CloseConnection(program, kCloseUnknownDevice);
        program.message(kUnknownDevice, platform::MessageIcon::Exclamation);
        return false;
    }
    // Bytes garbled by a speed mismatch: back to the connection speed.
    port.setBaudRate(kConnectionBaud);
    return true;
}

}  // namespace

void OnComm(app::Program& program) { ReceiveBytes(program); }

void ReceiveBytes(app::Program& program) {
    platform::SerialPort& port = program.svc.serial;
    LinkState& link = program.link;
    while (port.isOpen() && port.bytesAvailable() > 0) {
        const auto byte = port.readByte();
        if (!byte) {
            dropFailedPort(program);
            return;
        }
        FrameAssembler::Result result = link.assembler.feed(*byte);
        switch (result.event) {
            case FrameAssembler::Event::Frame: ProcessReceivedFrame(program, result.frame); break;
            case FrameAssembler::Event::Syn:
                if (link.cardConnected) {
                    CloseConnection(program, kCloseSynReceived);
                    return;
                }
                answerSyn(program);
                break;
            case FrameAssembler::Event::Stray:
                if (!countStray(program)) return;
                break;
            case FrameAssembler::Event::Overflow:
            case FrameAssembler::Event::None: break;
        }
    }
}

void ProcessReceivedFrame(app::Program& program, std::span<const std::uint8_t> raw) {
    LinkState& link = program.link;
    if (raw.size() <= 1) return;
    std::optional<Bytes> unstuffed = unstuffBytes(raw);
    if (!unstuffed) return;
    Bytes& u = *unstuffed;

    if (link.crcMode != CrcMode::Crc16) {
        HandleReceivedPacket(program, std::move(u));
        return;
    }
    if (link.sequencedMode && u[0] == kTypeNone) {
        HandleReceivedPacket(program, std::move(u));
        return;
    }
    if (u.size() <= kSenderSequence) return;

    if (link.sequencedMode && u[0] == kTypeSeqCrc16) {
        link.peerHeaderByte = u[kSenderSequence];
        if (link.ackModeActive) {
            // A frame that does not answer the program's current frame is not for us.
            if (u[kReceiverSequence] != link.txSequence) return;
            if (!link.ackReceived) acknowledgeOutstanding(program);
        }
    }

    if (crcMatches(link.crcTable, u)) {
        switch (u[0]) {
            case kTypeAck:
                if (u[kReceiverSequence] == link.txSequence && !link.ackReceived) acknowledgeOutstanding(program);
                return;
            case kTypeNak:
                if (u[kReceiverSequence] == link.txSequence) refuseOutstanding(program);
                return;
            default:
                SendFrame(program, kNoMessage, SendKind::Ack);
                link.lastRxSequence = u[kSenderSequence];
                program.timers.AckPause->setEnabled(true);
                HandleReceivedPacket(program, std::move(u));
                return;
        }
    }
    // A damaged repeat of the frame already accepted needs no answer.
    if (u[kSenderSequence] == link.lastRxSequence) return;
    SendFrame(program, kNoMessage, SendKind::Nak);
    program.timers.AckPause->setEnabled(true);
}

std::size_t minimumMessageLength(std::uint8_t type) {
    for (const MessageLength& row : kMinimumLengths)
        if (row.type == type) return row.minimum;
    return 1;
}

void ClassifyFrameType(LinkState& link) {
    if (link.rxMessage.empty()) return;
    if (const auto mode = linkModeOfType(link.rxMessage[0])) {
        link.crcMode = mode->mode;
        link.sequencedMode = mode->sequenced;
    }
}

void HandleReceivedPacket(app::Program& program, std::vector<std::uint8_t> unstuffed) {
    LinkState& link = program.link;
    link.rxMessage = unstuffed;
    ClassifyFrameType(link);
    const std::size_t start = link.sequencedMode ? kMessageStartSequenced : kMessageStartPlain;
    const std::size_t check = checkByteCount(link.crcMode);
    if (unstuffed.size() <= start + check) return;
    const std::vector<std::uint8_t> message(unstuffed.begin() + static_cast<std::ptrdiff_t>(start),
                                            unstuffed.end() - static_cast<std::ptrdiff_t>(check));
    if (message.size() < minimumMessageLength(message[0])) return;
    if (link.messageHandler) {
        const auto handler = link.messageHandler;
        handler(message);
    } else {
        ProcessMessage(program, message);
    }
}

}  // namespace panelsmith::link
