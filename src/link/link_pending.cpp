// Placeholder until the frame layer lands: nothing is sent or received.
#include "app/program.h"
#include "link/link.h"
#include "link/link_state.h"
#include "link/lower_pending.h"

namespace panelsmith::link {

SendOutcome SendFrame(app::Program& program, std::span<const std::uint8_t>, SendKind) {
    if (!program.svc.serial.isOpen()) {
        CloseConnection(program, kClosePortNotOpen);
        return SendOutcome::PortClosed;
    }
    return SendOutcome::GivenUp;
}
void ReceiveBytes(app::Program&) {}
SendOutcome sendKeepAlive(app::Program&) { return SendOutcome::GivenUp; }
bool pumpUntil(app::Program& program, const std::function<bool()>& done, platform::Millis limit) {
    return program.svc.events.waitUntil(done, limit);
}
void OnComm(app::Program&) {}
void RetranTimer_Timer(app::Program&) {}
void AckPause_Timer(app::Program&) {}

}  // namespace panelsmith::link
