#pragma once

// The link's far sides in a test that has no program around the link: an operator
// and a setup that take whatever the link reports and do nothing with it, and the link
// state after the handshake. Tests override what they look at. Needs nothing but the
// link (the fuzzers use it too, without a window or a test framework).

#include <cstdint>
#include <optional>
#include <span>

#include "link/link_state.h"
#include "link/operator_side.h"
#include "link/setup_side.h"

namespace panelsmith::link::testing {

/// An operator who is never shown anything and always takes COM1.
class QuietOperator : public OperatorSide {
public:
    void showStatus(Status) override {}
    void notify(Notice) override {}
    void enableCommands(bool) override {}
    int choosePort(const ComPortChoice&) override { return 1; }
};

/// A setup side that holds no setup: nothing to send, and no received image shown.
class QuietSetup : public SetupSide {
public:
    setup::CardType currentCardType() override { return setup::CardType::SingleInput; }
    setup::CardType layoutCardType() override { return setup::CardType::SingleInput; }
    void setCurrentCardType(setup::CardType) override {}
    void restoreLayoutCardType() override {}
    void cardIdentified(std::span<const std::uint8_t>) override {}
    bool prepareSend() override { return false; }
    void versionAnswered(setup::CardType, int) override {}
    std::optional<OutgoingImage> imageToSend() override { return std::nullopt; }
    void sendFinished(bool, bool) override {}
    void flashWriteResult(std::uint8_t) override {}
    bool imageReceived(const ReceivedImage&) override { return false; }
    void imageRefused() override {}
};

/// The state after the handshake: sequenced CRC-16, serial numbers exchanged, the card
/// identified, nothing outstanding; the next data frame carries sequence 0.
inline void bringLinkUp(LinkState& state) {
    state.crcMode = CrcMode::Crc16;
    state.sequencedMode = true;
    state.linkHandshakeDone = true;
    state.ackModeActive = true;
    state.cardConnected = true;
    state.ackReceived = true;
    state.txSequence = 1;
}

}  // namespace panelsmith::link::testing
