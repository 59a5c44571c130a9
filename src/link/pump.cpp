#include "link/pump.h"

#include "link/link.h"
#include "link/receiver.h"

namespace panelsmith::link {

bool pumpUntil(Link& link, const std::function<bool()>& done, platform::Millis limit) {
    platform::EventPump& events = link.svc.events;
    platform::SerialPort& port = link.svc.serial;
    const platform::Millis deadline = link.svc.clock.now() + limit;
    // A port that reports bytes it cannot hand over must not turn the wait into a spin.
    bool readable = true;
    auto bytesWaiting = [&] { return readable && port.isOpen() && port.bytesAvailable() > 0; };
    for (;;) {
        if (done()) return true;
        if (events.shuttingDown()) return false;
        const platform::Millis now = link.svc.clock.now();
        if (now >= deadline) return false;
        events.waitUntil([&] { return done() || bytesWaiting(); }, deadline - now);
        if (bytesWaiting()) {
            const std::size_t before = port.bytesAvailable();
            ReceiveBytes(link);
            if (port.isOpen() && port.bytesAvailable() >= before) readable = false;
        }
    }
}

void dropFailedPort(Link& link) { link.svc.serial.close(); }

}  // namespace panelsmith::link
