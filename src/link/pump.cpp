#include "link/pump.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "link/link.h"

namespace panelsmith::link {

namespace {

/// How much longer than the line's own time for the last bytes the close waits for the
/// system to let them go, at most: a line held by flow control or a stuck driver is
/// closed after about a second.
constexpr platform::Millis kCloseDrainLimit{1000};
/// How often, at most, the close looks at the port's output queue.
constexpr platform::Millis kDrainPollInterval{5};

using Micros = std::chrono::microseconds;

Micros nowMicros(const Link& link) { return std::chrono::duration_cast<Micros>(link.svc.clock.now()); }

}  // namespace

platform::Millis lineBusyFor(const Link& link) {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(link.svc.clock.now());
    if (link.state.lineFreeAt <= now) return platform::Millis{0};
    return std::chrono::ceil<platform::Millis>(link.state.lineFreeAt - now);
}

platform::Millis longestFrameTime(const Link& link) {
    // STX and ETX around the longest run of raw bytes.
    constexpr std::size_t kFramingBytes = 2;
    return std::chrono::ceil<platform::Millis>(
        platform::wireTime(kMaxRawFrame + kFramingBytes, link.svc.serial.baudRate()));
}

namespace {

/// The silence limit that falls at `limit`, moved on while a frame of the card's that
/// began before it is arriving: such a frame may take the longest frame's line time
/// from its start to end. A frame begun later, or one that outlasts that time (a line
/// that babbles), moves nothing.
platform::Millis letFrameEnd(const Link& link, platform::Millis limit) {
    const LinkState& state = link.state;
    if (!state.assembler.inFrame() || state.frameBegan >= limit) return limit;
    return std::max(limit, state.frameBegan + longestFrameTime(link));
}

}  // namespace

platform::Millis silenceDeadline(const Link& link) {
    return letFrameEnd(link, link.state.lastHeard + kCardSilenceLimit);
}

bool cardSilentTooLong(const Link& link) { return link.svc.clock.now() >= silenceDeadline(link); }

platform::Millis answerDeadline(const Link& link) {
    const LinkState& state = link.state;
    return letFrameEnd(link, std::max(state.answerAskedAt, state.lastAnswerHeard) + kCardSilenceLimit);
}

std::optional<platform::Millis> transferDeadline(const Link& link) {
    const LinkState& state = link.state;
    std::optional<platform::Millis> deadline;
    if (state.transferMovedAt) deadline = letFrameEnd(link, *state.transferMovedAt + kTransferStallLimit);
    if (state.awaitedAnswer) deadline = deadline ? std::min(*deadline, answerDeadline(link)) : answerDeadline(link);
    return deadline;
}

bool transferOverdue(const Link& link) {
    const std::optional<platform::Millis> deadline = transferDeadline(link);
    return deadline && link.svc.clock.now() >= *deadline;
}

void letLineDrain(Link& link) {
    platform::SerialPort& serial = link.svc.serial;
    LinkState& state = link.state;
    platform::EventPump& events = link.svc.events;
    // The card's answer to the last frame written says it has all of it: nothing of the
    // program's is on the line, and no margin is owed.
    const bool confirmed = state.lineConfirmedFree;
    const Micros settledAt = confirmed ? state.lineFreeAt : state.lineFreeAt + kLineSettleMargin;
    const platform::Millis deadline = link.svc.clock.now() + lineBusyFor(link) + kCloseDrainLimit;
    // A port that still held the bytes after their line time (a device server says it has
    // read them only when it has, and hands them to its own line a moment later) owes the
    // margin from when it let them go.
    bool heldPastLineTime = false;
    std::optional<Micros> letGoAt;
    // What the port held at the last look: it takes at least its line time to go.
    std::size_t held = 0;
    const auto drained = [&] {
        if (!serial.isOpen()) return true;
        const Micros now = nowMicros(link);
        held = serial.bytesToWrite() + serial.bytesQueuedBySystem();
        if (held != 0) {
            if (now > state.lineFreeAt) heldPastLineTime = true;
            letGoAt.reset();
            return false;
        }
        if (heldPastLineTime && !letGoAt) letGoAt = now;
        return now >= settledAt && (confirmed || !letGoAt || now >= *letGoAt + kLineSettleMargin);
    };
    // The port is looked at once a slice and the thread sleeps between: until the line's
    // time and margin are over, or for the line time of what the port still holds.
    const auto closed = [&] { return !serial.isOpen(); };
    state.closing = true;
    while (!drained()) {
        const platform::Millis now = link.svc.clock.now();
        if (now >= deadline) break;
        platform::Millis slice = kDrainPollInterval;
        if (held != 0) {
            slice = std::max(slice, std::chrono::ceil<platform::Millis>(platform::wireTime(held, serial.baudRate())));
        } else {
            const Micros until = letGoAt && !confirmed ? std::max(settledAt, *letGoAt + kLineSettleMargin) : settledAt;
            const Micros left = until - nowMicros(link);
            if (left > Micros{0}) slice = std::chrono::ceil<platform::Millis>(left);
        }
        const platform::Millis wait = std::min(slice, deadline - now);
        // As the program ends no event may run any more, yet the last bytes must still
        // cross the line (the card hears a SYN cut short as noise and keeps its speed):
        // the wait then holds the thread, bounded as ever.
        if (shuttingDown(link))
            events.holdUntil(closed, wait);
        else
            events.waitUntil(closed, wait);
    }
    state.closing = false;
}

bool pumpUntil(Link& link, const std::function<bool()>& done, platform::Millis limit) {
    platform::EventPump& events = link.svc.events;
    platform::SerialPort& port = link.svc.serial;
    const platform::Millis deadline = link.svc.clock.now() + limit;
    // A port that reports bytes it cannot hand over must not turn the wait into a spin.
    bool readable = true;
    auto bytesWaiting = [&] { return readable && port.isOpen() && port.bytesAvailable() > 0; };
    for (;;) {
        if (done()) return true;
        if (events.shuttingDown()) return false;
        const platform::Millis now = link.svc.clock.now();
        if (now >= deadline) return false;
        // No wait nested in a transfer outlasts the transfer's limit for waiting on the card: the
        // waiter then ends as at its own limit (a frame out is given up).
        if (transferOverdue(link)) return false;
        platform::Millis wait = deadline - now;
        if (const auto transfer = transferDeadline(link))
            wait = std::min(wait, std::max(platform::Millis{1}, *transfer - now));
        events.waitUntil([&] { return done() || bytesWaiting(); }, wait);
        if (bytesWaiting()) {
            const std::uint64_t taken = link.state.bytesTaken;
            ReceiveBytes(link);
            // Only a pass that took nothing leaves bytes the port cannot hand over; bytes
            // that came in while it read (a port reads them in when asked how many wait)
            // are read the next time round.
            if (link.state.bytesTaken == taken && port.isOpen() && port.bytesAvailable() > 0) readable = false;
        }
    }
}

void dropFailedPort(Link& link) { link.svc.serial.close(); }

void transferWaitsFromNow(Link& link) { link.state.transferMovedAt = link.svc.clock.now(); }

void transferWaitsOnNobody(Link& link) { link.state.transferMovedAt.reset(); }

}  // namespace panelsmith::link
