/*
 * Resets and prepares the shared LinkState for the link's events: a SYN, a close, a new
 * connection, and the start-up fill of the CRC table. It also reads the line speed from a settings
 * text. Each function writes its fields in place, and both resets count themselves in
 * events.resets so that a waiting sender can tell a reset happened.
 */
#include "link/link_state.h"

#include <charconv>

namespace panelsmith::link {

// Unlike resetOnClose, this reset clears strayByteCount but leaves comTimeoutTicks and
// transferMovedAt alone.
void resetOnSyn(LinkState& link) {
    link.sequencedMode = false;
    link.txSequence = 1;
    link.sendInProgress = false;
    link.linkHandshakeDone = false;
    link.ackModeActive = false;
    link.cardConnected = false;
    link.ackReceived = true;
    link.copiesUnanswered = 0;
    // Mode None, not Unset: after a reset the link is in a known mode without a check.
    link.crcMode = CrcMode::None;
    link.strayByteCount = 0;
    ++link.events.resets;
}

void BuildCrcTable(LinkState& link) { link.crcTable = crc16Table(); }

void resetOnClose(LinkState& link) {
    link.sequencedMode = false;
    link.txSequence = 1;
    link.sendInProgress = false;
    link.linkHandshakeDone = false;
    link.comTimeoutTicks = 0;
    link.ackModeActive = false;
    link.cardConnected = false;
    link.ackReceived = true;
    link.copiesUnanswered = 0;
    link.crcMode = CrcMode::None;
    // A closed connection leaves the transfer nothing to wait on.
    link.transferMovedAt.reset();
    ++link.events.resets;
}

void connectionOpened(LinkState& link, std::chrono::milliseconds now) {
    link.strayByteCount = 0;
    link.awaitingFirstFrame = true;
    link.repeatHeld = false;
    link.keepAliveHeld = false;
    link.openingRunLength = 0;
    // Drops a half-received frame of the previous connection; the assembler's counters are kept.
    link.assembler.reset();
    link.lastHeard = now;
    link.lastAnswerHeard = now;
}

int settingsBaud(std::string_view settings) {
    int baud = 0;
    const auto [end, error] = std::from_chars(settings.data(), settings.data() + settings.size(), baud);
    // "9600,N,8,2" and "9600" give 9600. "9600x", an empty text and a number too large for int all
    // give 0.
    if (error != std::errc{} || (end != settings.data() + settings.size() && *end != ',')) return 0;
    return baud;
}

}  // namespace panelsmith::link
