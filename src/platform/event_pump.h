#pragma once

#include <chrono>
#include <functional>

namespace panelsmith::platform {

/// Lets pending events run while a command waits. Waits block on the event loop;
/// none of them spins a CPU, and every one ends at once when the program is
/// shutting down.
class EventPump {
public:
    virtual ~EventPump() = default;

    /// Runs the events that are pending now, once (the classic "DoEvents").
    virtual void processEvents() = 0;

    /// Lets events run until `done()` holds, the timeout passes or shut-down begins.
    /// Returns true when `done()` held.
    virtual bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;

    /// Waits until `done()` holds or the timeout passes, letting no event run, shut-down
    /// or not: for the last bytes of a connection, which must cross the line even as the
    /// program ends. Checks `done()` often (it must be cheap) and sleeps between; the
    /// timeout bounds it. Returns true when `done()` held.
    virtual bool holdUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;

    /// Begins shut-down: every running and later wait returns at once.
    virtual void requestShutdown() = 0;
    virtual bool shuttingDown() const = 0;
};

}  // namespace panelsmith::platform
