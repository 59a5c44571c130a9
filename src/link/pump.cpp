#include "link/pump.h"

#include <algorithm>

#include "link/link.h"
#include "link/receiver.h"
#include "link/transmitter.h"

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
        // No wait nested in a transfer outlasts the transfer's limit for waiting on the card: the
        // waiter then ends as at its own limit (a frame out is given up).
        if (transferOverdue(link)) return false;
        platform::Millis wait = deadline - now;
        if (const auto transfer = transferDeadline(link))
            wait = std::min(wait, std::max(platform::Millis{1}, *transfer - now));
        events.waitUntil([&] { return done() || bytesWaiting(); }, wait);
        if (bytesWaiting()) {
            const std::size_t before = port.bytesAvailable();
            ReceiveBytes(link);
            if (port.isOpen() && port.bytesAvailable() >= before) readable = false;
        }
    }
}

void dropFailedPort(Link& link) { link.svc.serial.close(); }

}  // namespace panelsmith::link
