#pragma once

// One scenario for the program's timers and the fakes' alike: a timer's tick waits
// (lets events run) over several of its intervals, as the keep-alive's tick waits for the
// frame out. Qt's timers do not tick again inside; the fakes must not either.

#include <chrono>
#include <memory>

#include "platform/platform.h"

namespace panelsmith::fakes {

/// What came while the first tick waited.
struct NestedTickRun {
    bool waited = false;       ///< the wait inside the tick ended as it should
    int ticksInside = 0;       ///< ticks of the same timer inside its first tick
    int otherTicksInside = 0;  ///< ticks of another timer meanwhile
};

/// A 50 ms timer whose first tick waits six intervals (and, when `restartFirst`, first
/// switches its own timer on again, and waits for a tick of it too), beside a 10 ms timer.
inline NestedTickRun runNestedTick(platform::TimerFactory& timers, platform::EventPump& events, platform::Clock& clock,
                                   bool restartFirst) {
    using platform::Millis;
    constexpr Millis kInterval{50};
    NestedTickRun run;
    int ticks = 0;
    bool inside = false;
    std::unique_ptr<platform::Timer> timer;
    timer = timers.create(kInterval, [&] {
        if (inside) {
            ++run.ticksInside;
            return;
        }
        if (++ticks > 1) return;
        if (restartFirst) timer->setEnabled(true);
        inside = true;
        const Millis until = clock.now() + 6 * kInterval;
        run.waited = events.waitUntil(
            [&] { return clock.now() >= until && (!restartFirst || run.ticksInside > 0); }, std::chrono::seconds(10));
        inside = false;
        timer->setEnabled(false);
    });
    const std::unique_ptr<platform::Timer> other = timers.create(Millis{10}, [&] {
        if (inside) ++run.otherTicksInside;
    });
    other->setEnabled(true);
    timer->setEnabled(true);
    events.waitUntil([&] { return ticks > 0 && !inside; }, std::chrono::seconds(20));
    return run;
}

}  // namespace panelsmith::fakes
