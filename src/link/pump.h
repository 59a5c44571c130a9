#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/timer.h"

namespace panelsmith::link {

class Link;

/// The close lets the last bytes written cross the line and this much more before the
/// port goes: the far end takes a moment to hear the last stop bit, a USB adapter holds
/// bytes the system no longer counts as queued (for up to its latency timer, 16 ms by
/// default), and a busy machine is late. The operator does not notice a tenth of a
/// second at the end of a transfer; the card notices a SYN cut in half.
inline constexpr std::chrono::microseconds kLineSettleMargin{100000};

/// How long the bytes written so far still take to cross the line; 0 when it is idle.
platform::Millis lineBusyFor(const Link& link);
/// How long the longest frame the card can send (kMaxRawFrame bytes between STX and
/// ETX) takes to cross the line at the port's speed.
platform::Millis longestFrameTime(const Link& link);
/// When the card's silence reaches its limit (clock time): kCardSilenceLimit after the
/// last complete frame heard from it (or the connection's opening); while a frame of the
/// card's begun before then is arriving, no earlier than one longest frame's line time
/// after its start, so that a frame begun in time may end. A frame that never ends
/// holds nothing beyond that.
platform::Millis silenceDeadline(const Link& link);
/// True once silenceDeadline has passed: the link gives up waiting for the card.
bool cardSilentTooLong(const Link& link);
/// When the card's silence about the answer a transfer awaits reaches its limit (clock
/// time): kCardSilenceLimit after the request or the last frame of the answer, whichever
/// is later, moved on like silenceDeadline while a frame begun before it is arriving.
platform::Millis answerDeadline(const Link& link);
/// When the running transfer stops waiting on the card (clock time): answerDeadline
/// while an answer is awaited, and never later than kTransferStallLimit after the
/// transfer last moved forward (moved on like silenceDeadline while a frame begun before
/// it is arriving); nullopt while the transfer waits on nobody.
std::optional<platform::Millis> transferDeadline(const Link& link);
/// True once transferDeadline has passed: every wait of the link ends as at its own limit,
/// and a frame waiting for its acknowledgement (the image, a keep-alive) is given up.
bool transferOverdue(const Link& link);
/// The transfer waits on the card from now on (its image is about to go out): it must
/// move forward within kTransferStallLimit.
void transferWaitsFromNow(Link& link);
/// The transfer waits on the card no longer (its image was answered or given up).
void transferWaitsOnNobody(Link& link);
/// Lets the bytes written cross the line before the port's settings change (a close puts
/// back the port's old settings, a speed change garbles a byte still on its way: the SYN
/// that tells the card to hang up, the last ACK). Waits through the event loop, never
/// blocking the window, until the port and the system have handed everything to the
/// line and its time on the line (the link's own estimate, cut back when the card
/// answers) and kLineSettleMargin are over, the margin counted from when the port let the
/// bytes go where it held them past their line time (a device server that confirms late);
/// at most that time and 1 s more. What comes
/// in meanwhile stays unread. Once shut-down has begun it still waits, as long, holding
/// the thread (EventPump::holdUntil): every way out lets the last bytes cross.
void letLineDrain(Link& link);
/// The link's one way of waiting: lets events run until `done()` holds, `limit` has
/// passed or shut-down begins, without spinning. Bytes waiting at the port are read
/// (and their frames handled) here as well, since the port raises no new receive event
/// for bytes that arrive while a handler or a nested event loop runs. `done` is
/// evaluated often and must be cheap. While a transfer waits on the card, the wait also
/// ends once the transfer is overdue (transferOverdue), as if at its own limit. Returns
/// true when `done()` held.
bool pumpUntil(Link& link, const std::function<bool()>& done, platform::Millis limit);

/// The port failed under a read or write (it vanished): it is closed as if it had closed
/// by itself, so every wait sees it closed and the connection watchdog reports it.
void dropFailedPort(Link& link);

}  // namespace panelsmith::link
