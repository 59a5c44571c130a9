#pragma once

#include <QElapsedTimer>

#include "platform/timer.h"

namespace panelsmith::platform::qt {

/// Timers on QTimer: they tick from the Qt event loop, on the user-interface thread.
class QtTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<Timer> create(Millis interval, std::function<void()> onTick) override;
};

/// Monotonic milliseconds since the clock was made.
class QtClock final : public Clock {
public:
    QtClock() { m_elapsed.start(); }
    Millis now() const override { return Millis{m_elapsed.elapsed()}; }

private:
    QElapsedTimer m_elapsed;
};

}  // namespace panelsmith::platform::qt
