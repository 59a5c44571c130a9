#pragma once

// The card's messages and the handshake it drives. The handshake has no state of its
// own; it moves through the link's flags:
//
//   port opened (all false) --[0,6,6]--> offer answered (sequenced CRC-16)
//     --[1] or [2,..]--> serial numbers exchanged (AckModeActive)
//     --[3] ... [4,name]--> identified (CardConnected, CardIsQRL, model name to the setup side)
//     --QRL card: [2,..] within 30 s, [25,4,176] acknowledged--> 1200 baud
//
// [5] takes the offer back (a repeated offer is answered again); a SYN before the
// identity resets everything (the receiver does that).

#include <cstdint>
#include <span>

#include "link/link.h"
#include "link/message_types.h"

namespace panelsmith::link {

/// The link mode the program takes up: sequenced frames with a CRC-16.
inline constexpr std::uint8_t kSequencedCrcMode = 6;

/// The program's own serial number and application identifier, as sent to the card.
inline constexpr std::uint8_t kProgramSerialNumber[5] = {0x51, 0x50, 0x53, 0x01, 0x06};
inline constexpr char kApplicationId[7] = "QRLSET";

/// Whether the card's last frame was a setup-version answer of 0: the answer of a SID
/// card, which takes no QRL setup.
bool sidCardAnswered(const Link& link);
/// Takes the card on the line for a QRL card until its identity says otherwise (the
/// operator opened a setup in the program's own format, which only a QRL card takes).
void assumeQrlCard(Link& link);

}  // namespace panelsmith::link
