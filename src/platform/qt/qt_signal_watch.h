#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace panelsmith::platform::qt {

/// Turns SIGINT, SIGTERM and SIGHUP into a call on the user-interface thread, where the
/// program may end as its own exit ends it: the handler only writes the signal's number
/// to a pipe (nothing else is safe in a handler), and a socket notifier reads it at the
/// next pass of the event loop. A signal that comes before the loop runs waits in the
/// pipe. One watch at a time; the old handlers come back when it goes.
class QtSignalWatch {
public:
    explicit QtSignalWatch(std::function<void(int signal)> onSignal);
    ~QtSignalWatch();
    QtSignalWatch(const QtSignalWatch&) = delete;
    QtSignalWatch& operator=(const QtSignalWatch&) = delete;

    /// The signals it watches.
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

private:
    void drain();

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[std::size(kSignals)] {};
};

}  // namespace panelsmith::platform::qt
