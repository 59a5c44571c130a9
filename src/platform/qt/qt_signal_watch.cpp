/*
 * Delivers the signals listed in kSignals to `onSignal` on the event-loop thread. The handler only
 * writes the signal's number as one byte to a global non-blocking pipe, and a QSocketNotifier on
 * the pipe's read end runs drain(). The pipe is global because a handler cannot reach the object.
 */
#include "platform/qt/qt_signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

namespace panelsmith::platform::qt {

namespace {

/// The pipe the handler writes to: read end, write end.
int g_pipe[2] = {-1, -1};

extern "C" void onWatchedSignal(int signal) {
    // errno is restored so that the code the signal interrupted does not see a value this write
    // set.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    (void)!::write(g_pipe[1], &number, 1);
    errno = saved;
}

}  // namespace

QtSignalWatch::QtSignalWatch(std::function<void(int signal)> onSignal) : m_onSignal(std::move(onSignal)) {
    // When the pipe cannot be made, no handler is installed, and the -1 ends left here make the
    // destructor do nothing.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
    struct sigaction action {};
    action.sa_handler = onWatchedSignal;
    sigemptyset(&action.sa_mask);
    // A slow call the signal interrupts goes on; the loop hears of it through the pipe.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &m_previous[i]);
}

QtSignalWatch::~QtSignalWatch() {
    if (g_pipe[0] < 0) return;
    // The old handlers come back before the pipe closes, so no handler writes to a closed
    // descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QtSignalWatch::drain() {
    unsigned char number = 0;
    // The loop ends once the non-blocking pipe is empty and read() fails.
    while (::read(g_pipe[0], &number, 1) == 1)
        if (m_onSignal) m_onSignal(number);
}

}  // namespace panelsmith::platform::qt
