#pragma once

#include "cardsim/cardsim.h"

// A program on fake services with an open port, and a scripted far end that sees the
// program's frames one at a time (already unescaped).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/startup.h"
#include "fakes/program_fixture.h"
#include "link/crc.h"
#include "link/framer.h"
#include "link/link_state.h"

namespace panelsmith::link::testing {

/// A frame the program wrote, as the far end sees it.
struct SeenFrame {
    Bytes wire;       ///< STX to ETX, as written
    Bytes unstuffed;  ///< between STX and ETX, escapes removed
    platform::Millis at;
    std::uint8_t type() const { return unstuffed.empty() ? 0 : unstuffed[0]; }
};

class LinkFixture : public ::testing::Test {
public:
    LinkFixture() {
        app::InitMessageConstants(p);
        BuildCrcTable(p.link);
        p.link.messageHandler = [this](std::span<const std::uint8_t> message) {
            handed.emplace_back(message.begin(), message.end());
            if (onMessage) onMessage(handed.back());
        };
        port.peer = [this](std::span<const std::uint8_t> bytes, int) { seeWritten(bytes); };
        port.open("/dev/ttyS0", kConnectionBaud);
        p.link.comSettings = "9600,N,8,2";
        connectionOpened(p.link);
    }

    /// The state after the handshake: sequenced CRC-16, serial numbers exchanged, the
    /// card identified, nothing outstanding; the next data frame carries sequence 0.
    void linkUp() {
        LinkState& link = p.link;
        link.crcMode = CrcMode::Crc16;
        link.sequencedMode = true;
        link.linkHandshakeDone = true;
        link.ackModeActive = true;
        link.cardConnected = true;
        link.ackReceived = true;
        link.txSequence = 1;
    }

    // Frames of the card.
    Bytes cardData(std::uint8_t receiverSeq, std::uint8_t senderSeq, const Bytes& message) const {
        return buildFrame(p.link.crcTable, {CrcMode::Crc16, true, FrameKind::Data, receiverSeq, senderSeq, message});
    }
    Bytes cardAck(std::uint8_t seq) const {
        return buildFrame(p.link.crcTable, {CrcMode::Crc16, true, FrameKind::Ack, seq, 0, {}});
    }
    Bytes cardNak(std::uint8_t seq) const {
        return buildFrame(p.link.crcTable, {CrcMode::Crc16, true, FrameKind::Nak, seq, 0, {}});
    }
    Bytes plainFrame(CrcMode mode, const Bytes& message) const {
        return buildFrame(p.link.crcTable, {mode, false, FrameKind::Data, 0, 0, message});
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

    fakes::ProgramFixture fixture;
    app::Program& p = fixture.p();
    fakes::FakeSerialPort& port = fixture.platform.serial;
    fakes::VirtualClock& clock = fixture.platform.clock;
    fakes::ScriptedMessageBox& boxes = fixture.platform.messageBox;

    /// Called with each frame the program writes (after it is recorded in `seen`).
    std::function<void(const SeenFrame&)> onFrame;
    /// Called with each message handed on (after it is recorded in `handed`).
    std::function<void(const Bytes&)> onMessage;
    std::vector<SeenFrame> seen;
    std::vector<Bytes> handed;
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

inline std::string hex(const Bytes& bytes) { return cardsim::hexOf(bytes); }

}  // namespace panelsmith::link::testing
