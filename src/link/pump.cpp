#include "link/pump.h"

#include "app/program.h"
#include "link/receiver.h"

namespace panelsmith::link {

bool pumpUntil(app::Program& program, const std::function<bool()>& done, platform::Millis limit) {
    platform::EventPump& events = program.svc.events;
    platform::SerialPort& port = program.svc.serial;
    const platform::Millis deadline = program.svc.clock.now() + limit;
    // A port that reports bytes it cannot hand over must not turn the wait into a spin.
    bool readable = true;
    auto bytesWaiting = [&] { return readable && port.isOpen() && port.bytesAvailable() > 0; };
    for (;;) {
        if (done()) return true;
        if (events.shuttingDown()) return false;
        const platform::Millis now = program.svc.clock.now();
        if (now >= deadline) return false;
        events.waitUntil([&] { return done() || bytesWaiting(); }, deadline - now);
        if (bytesWaiting()) {
            const std::size_t before = port.bytesAvailable();
            ReceiveBytes(program);
            if (port.isOpen() && port.bytesAvailable() >= before) readable = false;
        }
    }
}

void dropFailedPort(app::Program& program) { program.svc.serial.close(); }

}  // namespace panelsmith::link
