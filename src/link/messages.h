#pragma once

// The card's messages and the handshake it drives. The handshake has no state of its
// own; it moves through the link's flags:
//
//   port opened (all false) --[0,6,6]--> offer answered (sequenced CRC-16)
//     --[1] or [2,..]--> serial numbers exchanged (AckModeActive)
//     --[3] ... [4,name]--> identified (CardConnected, CardIsQRL, CardName)
//     --QRL card: [2,..] within 30 s, [25,4,176] acknowledged--> 1200 baud
//
// [5] takes the offer back (a repeated offer is answered again); a SYN before the
// identity resets everything (the receiver does that).

#include <cstdint>
#include <span>

#include "platform/timer.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::link {

/// Message types of the dialogue.
enum class MessageType : std::uint8_t {
    LinkMode = 0,
    SerialNumberRequest = 1,
    SerialNumber = 2,
    AppIdRequest = 3,
    Identity = 4,
    LinkModeReset = 5,
    GetConfig = 21,
    SendConfig = 22,
    SetupVersionAnswer = 23,
    SetupImage = 24,
    TransferResult = 25,
};

/// The link mode the program takes up: sequenced frames with a CRC-16.
inline constexpr std::uint8_t kSequencedCrcMode = 6;

/// Acts on one message the receiver accepted (`message`: its type byte and data). A
/// message too short for what its type carries is ignored.
void ProcessMessage(app::Program& program, std::span<const std::uint8_t> message);

}  // namespace panelsmith::link
