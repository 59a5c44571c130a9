#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "link/pump.h"
#include "platform/timer.h"

namespace panelsmith::link {

class Link;

/// What SendFrame is asked to send.
enum class SendKind : std::uint8_t {
    NewData = 0,  ///< a new data message: paced, numbered and, in sequenced mode, acknowledged
    Ack = 1,      ///< the program's acknowledgement; the message is not sent
    Nak = 2,      ///< the program's refusal; the message is not sent
    Repeat = 3,   ///< the last new data message once more
};

/// How a send ended; the caller decides what to tell the operator.
enum class SendOutcome : std::uint8_t {
    Acknowledged,  ///< the card acknowledged the data frame
    Written,       ///< written; nothing acknowledges it (ACK, NAK, unsequenced mode)
    GivenUp,       ///< too many repeats: the connection was closed (reason 2) and the
                   ///< operator told (Notice::DataNotTransmitted)
    PortClosed,    ///< the port was not open (closed with reason 10), failed while writing,
                   ///< or closed before the card answered
    Interrupted,   ///< the card reset the link (SYN) or the program is shutting down
};

// Limits of the transmitter.
/// A wait without acknowledgement ends in a give-up when more NAKs than this came.
inline constexpr int kMaxNaksBeforeTimeout = 25;
/// A NAK beyond this many for one message gives up at once: a card that refuses every
/// repeat cannot keep the program repeating forever.
inline constexpr int kMaxNaks = 26;
/// Copies of the awaited answer dropped for their sequence count as signs of it up to this
/// many in a row (the card repeats an answer that crossed the program's keep-alive); as
/// many as the refusals the program lets its own frames meet.
inline constexpr int kMaxDroppedAnswers = kMaxNaks;
/// A wait without acknowledgement ends in a give-up when more keep-alive ticks than this
/// went unacknowledged.
inline constexpr int kMaxKeepAliveTicks = 9;
/// Repeats after silent seconds before giving up, when neither the keep-alive nor the
/// connection watchdog has ended the connection earlier.
inline constexpr int kMaxUnansweredRepeats = 120;
/// Safety limits of the waits; the limits above end them first.
inline constexpr platform::Millis kAckPauseWaitLimit{1000};
inline constexpr platform::Millis kAckWaitLimit{(kMaxUnansweredRepeats + 5) * 1000};

/// Writes `bytes` to the port as they are and notes when they will have crossed the
/// line (11 bits a byte at the port's speed, after whatever is still crossing). False
/// when the port failed; it is then closed as lost.
bool writeToLine(Link& link, std::span<const std::uint8_t> bytes);
/// True while a frame of the card's is arriving (bytes waiting at the port are read
/// first, so a frame begun just now counts): nothing of the program's goes out over it.
bool cardFrameArriving(Link& link);
/// A frame of the card's has ended (or was dropped as overlong): the repeat and the
/// keep-alive held back for it get their timers started again from now.
void cardFrameEnded(Link& link);
/// From now on the transfer awaits the card's answer of message type `answer` to its
/// request of type `request` (about to be sent): the card's silence about it counts from
/// the request's latest write, and frames of the answer move that on (waitForAnswer).
void askForAnswer(Link& link, std::uint8_t request, std::uint8_t answer);
/// Waits for the answer askForAnswer named: lets events run until `done()` holds, the
/// card's silence reaches its limit or shut-down begins; the answer is no longer awaited
/// afterwards. The silence is counted from the request's latest write or the last frame
/// of that answer, whichever is later (a frame of it dropped for its sequence counts too,
/// up to kMaxDroppedAnswers of them in a row: the card repeats it), and a frame begun
/// before the limit is given one longest frame's line time from its start to end; in any
/// case it ends kTransferStallLimit after the request or its acknowledgement. Nothing else
/// holds the wait: not other messages, not link-mode offers of a card that restarted, not
/// acknowledgements of keep-alives. Returns true when `done()` held.
bool waitForAnswer(Link& link, const std::function<bool()>& done);

/// Sends `message` (its first byte the message type; not changed, not kept) as a frame
/// of `kind` in the current link mode, written whole in one call.
///
/// A new message, once the card has identified itself, first waits for the pause after
/// the program's own ACK or NAK and for the acknowledgement of the frame still out. In
/// sequenced mode a data frame (new or repeated) is then waited for: the card's ACK ends
/// the wait, a NAK or a silent second after the frame has left the line repeats it (from
/// the receive pass or the repeat timer, never by recursion), and too many of either, or
/// a card not heard for kCardSilenceLimit, give up. Lets events run
/// while it waits; returns at once when the port is closed. An ACK or NAK never waits.
SendOutcome SendFrame(Link& link, std::span<const std::uint8_t> message, SendKind kind);

/// Writes the last new data message again (a repeat in the current mode) and, in
/// sequenced mode, waits for it anew through the repeat timer; returns without waiting.
/// Nothing is written while no message has been sent in sequenced mode. A closed port
/// ends the connection with reason 10.
void ResendLastFrame(Link& link);

/// The card acknowledged the frame out (its ACK, or a data frame carrying the program's
/// sequence): nothing is outstanding any more and the repeat counters start again.
void acknowledgeOutstanding(Link& link);

/// The card refused the frame out (its NAK): it is written again at once, or, past
/// kMaxNaks refusals for one message, the send is given up.
void refuseOutstanding(Link& link);

/// Gives the current send up: closes the connection with reason 2 and tells the
/// operator (Notice::DataNotTransmitted).
void giveUpSending(Link& link);

/// The keep-alive tick of a connection in which the program's serial number has been
/// sent: counts the tick, waits for the frame still out, sends the serial number again
/// and clears the count when the card acknowledges it. An unnumbered keep-alive that
/// nothing acknowledges leaves the count, and past kMaxKeepAliveTicks gives up.
SendOutcome sendKeepAlive(Link& link);

}  // namespace panelsmith::link
