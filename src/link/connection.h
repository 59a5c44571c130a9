#pragma once

// A connection exists only during a transfer:
//
//   closed --OpenComPort--> open at 9600, watchdog on --handshake--> card identified
//     (QRL card: 1200 baud) --transfer--> CloseConnection: SYN, port closed, link reset
//
// The watchdog may also close the port directly (a card that never answered) and the
// port may vanish; the next close then resets the link.

#include <chrono>

#include "link/link.h"
#include "link/operator_side.h"
#include "link/pump.h"
#include "platform/timer.h"

namespace panelsmith::link {

/// The watchdog count gives up the wait for the card's identity above this.
inline constexpr int kWatchdogGiveUp = 4;

/// The longest a connection waits for the card to identify itself. The watchdog
/// normally ends the wait first (its count gives up after three or four ticks).
inline constexpr platform::Millis kConnectionWaitLimit{60000};

enum class Connection {
    Connected,     ///< the card identified itself
    NotConnected,  ///< no card came; the port is closed and the operator was told
    NoPort,        ///< no usable port; the operator was told
    Refreshed,     ///< the port-list refresh: ports probed, nothing opened
};

/// Probes the ports, opens the chosen one at 9600 baud and waits for the card's
/// handshake. Returns when the card has identified itself (possibly after the speed
/// change), when the wait gave up, when no port is usable, or at once while the port
/// list is being refreshed.
Connection OpenComPort(Link& link);
/// Shows the transfer status to the operator.
void setStatus(Link& link, Status status);
/// True when the connection's port closed without the link closing it; the running
/// transfer notes the loss, and the port counts as let go from now on.
bool notePortLoss(Link& link);
/// The box for a transfer that ended without telling its outcome: the port that could
/// not be opened or was lost, else a card that went quiet or reset the link.
Notice silentEndNotice(const Link& link);

/// Waits (letting events run) until the card has identified itself, the port closed
/// or the watchdog count gave up; true when the card identified itself.
bool WaitForCardConnection(Link& link);

}  // namespace panelsmith::link
