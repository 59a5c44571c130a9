#include "platform/qt/qt_event_pump.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace panelsmith::platform::qt {

void QtEventPump::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool QtEventPump::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done()) return true;
    if (m_shuttingDown) return false;
    if (timeout.count() <= 0) {
        processEvents();
        return done();
    }
    const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
    // The wake-up timer guarantees that the blocking pass below returns by the deadline
    // even when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(timeout);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (done()) return true;
        if (m_shuttingDown || deadline.hasExpired()) return false;
        // A nested wait may have taken the wake-up; arm it again for what is left.
        if (!wake.isActive()) wake.start(std::max<qint64>(1, deadline.remainingTime()));
    }
}

void QtEventPump::requestShutdown() {
    m_shuttingDown = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

}  // namespace panelsmith::platform::qt
