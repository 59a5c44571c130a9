// Placeholder until the connection lifecycle and the card dialogue land: no port menu,
// no transfer, no handshake.
#include <span>

#include "app/program.h"
#include "link/link.h"
#include "link/link_state.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "window/frame.h"

namespace panelsmith::link {

void com_start(app::Program&) {}
void GetClicked(app::Program&) {}
void SendConfiguration(app::Program&) {}
// Stops the watchdog and the repeat timer, closes the port if it is open, enables the
// communications commands again, and resets the link state last, once the port is closed.
void CloseConnection(app::Program& program, int) {
    program.timers.timeComCon->setEnabled(false);
    program.timers.RetranTimer->setEnabled(false);
    if (program.svc.serial.isOpen()) program.svc.serial.close();
    window::EnableCommunicationsGUI(program, true);
    resetOnClose(program.link);
}
void ProcessMessage(app::Program&, std::span<const std::uint8_t>) {}
void mnuOptionsComPortContents_Click(app::Program&, int) {}
void mnuOptionsSpeedContents_Click(app::Program&, int) {}
void timeComCon_Timer(app::Program& program) {
    // resetOnSyn and resetOnClose both clear ackModeActive, so after either no keep-alive goes out
    // until ack mode is set again.
    if (program.svc.serial.isOpen() && program.link.ackModeActive) sendKeepAlive(program);
}
void tSendRec_Timer(app::Program&) {}
void tmrBaudChange_Timer(app::Program&) {}

}  // namespace panelsmith::link
