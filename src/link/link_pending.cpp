// Placeholder until the card link lands: no port, no transfer.
#include "app/program.h"
#include "link/link.h"
#include "window/frame.h"

namespace panelsmith::link {

void com_start(app::Program&) {}
void GetClicked(app::Program&) {}
void SendConfiguration(app::Program&) {}
void CloseConnection(app::Program& program, int) {
    program.timers.timeComCon->setEnabled(false);
    program.timers.RetranTimer->setEnabled(false);
    if (program.svc.serial.isOpen()) program.svc.serial.close();
    window::EnableCommunicationsGUI(program, true);
}
void mnuOptionsComPortContents_Click(app::Program&, int) {}
void mnuOptionsSpeedContents_Click(app::Program&, int) {}
void OnComm(app::Program&) {}
void timeComCon_Timer(app::Program&) {}
void RetranTimer_Timer(app::Program&) {}
void AckPause_Timer(app::Program&) {}
void tSendRec_Timer(app::Program&) {}
void tmrBaudChange_Timer(app::Program&) {}

}  // namespace panelsmith::link
