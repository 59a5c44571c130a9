#include "platform/qt/qt_event_pump.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace panelsmith::platform::qt {

namespace {

/// How often holdUntil looks again: a fraction of a byte's time on the line at 1200 baud.
constexpr std::chrono::milliseconds kHoldSlice{1};

}  // namespace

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

bool QtEventPump::holdUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kHoldSlice, deadline - now));
    }
}

void QtEventPump::requestShutdown() {
    m_shuttingDown = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

}  // namespace panelsmith::platform::qt
