#pragma once

#include "platform/event_pump.h"

namespace panelsmith::platform::qt {

/// Waits that block on the Qt event loop: the thread sleeps until an event (a byte
/// from the port, a timer, the operator) or the deadline wakes it, and the condition is
/// checked again after every batch of events.
class QtEventPump final : public EventPump {
public:
    void processEvents() override;
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
    bool holdUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
    void requestShutdown() override;
    bool shuttingDown() const override { return m_shuttingDown; }

private:
    bool m_shuttingDown = false;
};

}  // namespace panelsmith::platform::qt
