#pragma once

#include "cardsim/cardsim.h"

// A link on fake services with an open port, and a scripted far end that sees the
// program's frames one at a time (already unescaped). The link either stands alone
// (LinkFixture: accepted messages and the link's notices are recorded) or is the whole
// program's (see program/program_link_fixture.h).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/fakes.h"
#include "fakes/wait_budget.h"
#include "link/crc.h"
#include "link/framer.h"
#include "link/link.h"
#include "link/link_state.h"
#include "link/quiet_sides.h"

namespace panelsmith::link::testing {

/// A frame the program wrote, as the far end sees it.
struct SeenFrame {
    Bytes wire;       ///< STX to ETX, as written
    Bytes unstuffed;  ///< between STX and ETX, escapes removed
    platform::Millis at;
    std::uint8_t type() const { return unstuffed.empty() ? 0 : unstuffed[0]; }
};

/// The frame helpers over the link that `Host` provides: host.link(), host.serial(),
/// host.clock() and host.boxes().
template <class Host>
class BasicLinkFixture : public ::testing::Test {
public:
    BasicLinkFixture() {
        port.peer = [this](std::span<const std::uint8_t> bytes, int) { seeWritten(bytes); };
        port.open("/dev/ttyS0", kConnectionBaud);
        link.state.comSettings = "9600,N,8,2";
        connectionOpened(link.state);
    }

    /// The state after the handshake: sequenced CRC-16, serial numbers exchanged, the
    /// card identified, nothing outstanding; the next data frame carries sequence 0.
    void linkUp() { bringLinkUp(link.state); }

    // Frames of the card.
    Bytes cardData(std::uint8_t receiverSeq, std::uint8_t senderSeq, const Bytes& message) const {
        return buildFrame(link.state.crcTable, {CrcMode::Crc16, true, FrameKind::Data, receiverSeq, senderSeq, message});
    }
    Bytes cardAck(std::uint8_t seq) const {
        return buildFrame(link.state.crcTable, {CrcMode::Crc16, true, FrameKind::Ack, seq, 0, {}});
    }
    Bytes cardNak(std::uint8_t seq) const {
        return buildFrame(link.state.crcTable, {CrcMode::Crc16, true, FrameKind::Nak, seq, 0, {}});
    }
    Bytes plainFrame(CrcMode mode, const Bytes& message) const {
        return buildFrame(link.state.crcTable, {mode, false, FrameKind::Data, 0, 0, message});
    }

    /// Bytes from the card; they arrive at the next event pass.
    void deliver(const Bytes& bytes) { port.deliver(bytes); }

    /// Data frames (type 0xC2) the program wrote so far.
    std::vector<SeenFrame> dataFrames() const {
        std::vector<SeenFrame> out;
        for (const SeenFrame& frame : seen)
            if (frame.type() == kTypeSeqCrc16) out.push_back(frame);
        return out;
    }

    Host host;
    Link& link = host.link();
    fakes::FakeSerialPort& port = host.serial();
    fakes::VirtualClock& clock = host.clock();
    fakes::ScriptedMessageBox& boxes = host.boxes();

    /// Called with each frame the program writes (after it is recorded in `seen`).
    std::function<void(const SeenFrame&)> onFrame;
    std::vector<SeenFrame> seen;
    Bytes rawWritten;  ///< every byte written, frames and single bytes alike

private:
    void seeWritten(std::span<const std::uint8_t> bytes) {
        rawWritten.insert(rawWritten.end(), bytes.begin(), bytes.end());
        for (std::uint8_t byte : bytes) {
            m_wire.push_back(byte);
            auto result = m_assembler.feed(byte);
            if (byte == kStx) m_wire.assign(1, kStx);
            if (result.event != FrameAssembler::Event::Frame) continue;
            SeenFrame frame{m_wire, unstuffBytes(result.frame).value_or(Bytes{}), clock.now()};
            m_wire.clear();
            seen.push_back(frame);
            if (onFrame) onFrame(seen.back());
        }
    }
    FrameAssembler m_assembler;
    Bytes m_wire;
};

/// The operator's side reduced to what a test of the link sees: the notices, in order.
/// Each is also shown as a message box, as the program shows one, so that what the line
/// does while a box is up still runs nested under it.
class NoticeBoxes final : public QuietOperator {
public:
    explicit NoticeBoxes(platform::MessageBox& boxes) : m_boxes(boxes) {}
    void notify(Notice notice) override {
        notices.push_back(notice);
        m_boxes.show("notice " + std::to_string(static_cast<int>(notice)), platform::MessageIcon::Exclamation);
    }
    std::vector<Notice> notices;

private:
    platform::MessageBox& m_boxes;
};

/// Takes the messages the receiver hands on in place of the card dialogue.
class MessageRecorder final : public MessageSink {
public:
    void takeMessage(std::span<const std::uint8_t> message) override {
        // The handler gets its own copy: nested passes may record more meanwhile.
        const Bytes copy(message.begin(), message.end());
        handed.push_back(copy);
        if (onMessage) onMessage(copy);
    }
    std::vector<Bytes> handed;
    std::function<void(const Bytes&)> onMessage;
};

/// A link on its own, on the platform fakes.
struct StandaloneLink {
    fakes::VirtualClock virtualClock;
    fakes::ScriptedMessageBox messageBox;
    fakes::MemorySettings settings;
    fakes::FakeSerialPort port{virtualClock};
    NoticeBoxes operatorSide{messageBox};
    QuietSetup setupSide;  // the frame layers never reach it
    MessageRecorder messages;
    Link theLink{{port, virtualClock, virtualClock, virtualClock, settings}, operatorSide, setupSide, messages};

    Link& link() { return theLink; }
    fakes::FakeSerialPort& serial() { return port; }
    fakes::VirtualClock& clock() { return virtualClock; }
    fakes::ScriptedMessageBox& boxes() { return messageBox; }
};

/// The link alone; the messages it accepts are recorded in `handed`.
class LinkFixture : public BasicLinkFixture<StandaloneLink> {
public:
    /// Called with each message handed on (after it is recorded in `handed`).
    std::function<void(const Bytes&)>& onMessage = host.messages.onMessage;
    std::vector<Bytes>& handed = host.messages.handed;
    /// What the link told the operator, in order.
    std::vector<Notice>& notices = host.operatorSide.notices;
};

inline std::string hex(const Bytes& bytes) { return cardsim::hexOf(bytes); }

}  // namespace panelsmith::link::testing
