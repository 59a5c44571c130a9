#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace panelsmith::platform {

using Millis = std::chrono::milliseconds;

/// A repeating timer that ticks only while events run. Switched off it never ticks;
/// switching it on (again) starts a fresh interval. While a tick runs (a wait in it lets
/// events run) the timer does not tick again: the ticks due meanwhile are left out, unless
/// the timer is started afresh (switched on, or given a new interval) during the tick.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(Millis interval) = 0;
    virtual Millis interval() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
};

/// Makes timers; `onTick` is called on the user-interface thread at each tick.
class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> create(Millis interval, std::function<void()> onTick) = 0;
};

/// Monotonic time, in milliseconds since an arbitrary start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Millis now() const = 0;
};

}  // namespace panelsmith::platform
