/*
 * Each QtTimer owns a QTimer and calls its `onTick`, when one is set, on every timeout.
 * QtTimerFactory::create makes one already set to its interval.
 */
#include "platform/qt/qt_timers.h"

#include <QTimer>

namespace panelsmith::platform::qt {

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(Millis interval, std::function<void()> onTick) : m_onTick(std::move(onTick)) {
        // A precise timer keeps to the millisecond, where Qt's coarse default may fire several
        // percent early or late.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_onTick) m_onTick();
        });
    }
    void setInterval(Millis interval) override { m_timer.setInterval(interval); }
    Millis interval() const override { return m_timer.intervalAsDuration(); }
    void setEnabled(bool on) override {
        // start() on a running timer starts a fresh interval, as switching on again must.
        if (on)
            m_timer.start();
        else
            m_timer.stop();
    }
    bool enabled() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_onTick;
};

}  // namespace

std::unique_ptr<Timer> QtTimerFactory::create(Millis interval, std::function<void()> onTick) {
    return std::make_unique<QtTimer>(interval, std::move(onTick));
}

}  // namespace panelsmith::platform::qt
