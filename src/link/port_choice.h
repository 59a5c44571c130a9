#pragma once

#include <string>

#include "link/link.h"

namespace panelsmith::link {

/// Lists the machine's serial devices, chooses the device of each Com port the settings
/// leave unmapped (platform::chooseComDevices, which opens nothing), then opens and
/// closes the devices of COM1 and COM2 once each, and no other device, and records which
/// of them worked, and why not. A port that fails is marked unusable; nothing is shown.
void DetectComPorts(Link& link);
/// Follows the machine's devices without opening any: lists them again, chooses the Com
/// ports' devices anew, looks at each (platform::lookAtDevice) and lets the operator's
/// side show the ports. A port that keeps its device keeps its last probe's state unless
/// the device went or came back. Returns false while the port is busy (portBusy),
/// changing nothing but marking the change, which the end of the transfer or the
/// refresh then follows.
bool followDevices(Link& link);
/// Whether a transfer, a connection or a refresh of the ports is under way: the ports'
/// devices are then not to be changed.
bool portBusy(const Link& link);
/// Makes COMn (1 or 2) the port of the next connection; other numbers do nothing.
void chooseComPort(Link& link, int port);
/// Probes the ports again and lets the operator's side choose anew, opening no
/// connection; does nothing while a transfer runs (probing closes and reopens ports).
/// With no usable port the operator is told.
void refreshComPorts(Link& link);

}  // namespace panelsmith::link
