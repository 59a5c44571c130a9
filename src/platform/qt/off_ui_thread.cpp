/*
 * Runs blocking work on a worker thread while the UI thread keeps processing events, except user
 * input and socket notices, until the worker sets `done`; off the UI thread, or with no
 * application, the work runs inline.
 */
#include "platform/qt/off_ui_thread.h"

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace panelsmith::platform::qt {

void runOffUiThread(const std::function<void()>& work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        work();
        return;
    }
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        // Wakes the wait below.
        QMetaObject::invokeMethod(application, [] {}, Qt::QueuedConnection);
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
    // The worker has set `done`, so this join returns almost at once; it must finish before `done`
    // and `work`, which the worker uses by reference, go out of scope.
    worker.join();
}

}  // namespace panelsmith::platform::qt
