#pragma once

// A connection exists only during a transfer:
//
//   closed --OpenComPort--> open at 9600, watchdog on --handshake--> card identified
//     (QRL card: 1200 baud) --transfer--> CloseConnection: SYN, port closed, link reset
//
// The watchdog may also close the port directly (a card that never answered) and the
// port may vanish; the next close then resets the link.

#include <chrono>

#include "link/operator_side.h"
#include "platform/timer.h"

namespace panelsmith::link {

class Link;

/// The watchdog count gives up the wait for the card's identity above this.
inline constexpr int kWatchdogGiveUp = 4;

/// The longest a connection waits for the card to identify itself. The watchdog
/// normally ends the wait first (its count gives up after three or four ticks).
inline constexpr platform::Millis kConnectionWaitLimit{60000};

/// The close lets the last bytes written cross the line and this much more before the
/// port goes: the far end takes a moment to hear the last stop bit, a USB adapter holds
/// bytes the system no longer counts as queued (for up to its latency timer, 16 ms by
/// default), and a busy machine is late. The operator does not notice a tenth of a
/// second at the end of a transfer; the card notices a SYN cut in half.
inline constexpr std::chrono::microseconds kLineSettleMargin{100000};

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
/// Lets the bytes written cross the line before the port's settings change (a close puts
/// back the port's old settings, a speed change garbles a byte still on its way: the SYN
/// that tells the card to hang up, the last ACK). Waits through the event loop, never
/// blocking the window, until the port and the system have handed everything to the
/// line and its time on the line (the link's own estimate, cut back when the card
/// answers) and kLineSettleMargin are over; at most that time and 2 s more. What comes
/// in meanwhile stays unread.
void letLineDrain(Link& link);
/// Shows the transfer status to the operator.
void setStatus(Link& link, Status status);
/// True once the program has begun to shut down: a transfer then stops where it is,
/// without telling the operator or the setup side anything.
bool shuttingDown(const Link& link);

/// Tells the operator why the running transfer failed (`notice`), unless the transfer
/// has had its outcome already: a transfer ends with exactly one. Outside a transfer the
/// notice is shown as it is.
void tellFailure(Link& link, Notice notice);
/// The running transfer has had its outcome (the setup side showed it).
void outcomeTold(Link& link);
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
