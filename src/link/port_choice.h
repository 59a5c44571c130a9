#pragma once

#include <string>

#include "link/link.h"

namespace panelsmith::link {

/// Lists the machine's serial devices, chooses the device of each Com port the settings
/// leave unmapped (platform::chooseComDevices), and looks at the devices of COM1 and
/// COM2 without opening any (platform::lookAtDevices: it exists, is a terminal, this
/// user may open it, no live lock, no holder), recording which may be used, and why
/// not. A device server's port is not checked (no name lookup, no connection): it counts
/// as usable until a transfer opens it. A port that fails is marked unusable; nothing is
/// shown.
void DetectComPorts(Link& link);
/// Follows the machine's devices without opening any: lists them again, chooses the Com
/// ports' devices anew, looks at each (platform::lookAtDevices) and lets the operator's
/// side show the ports. A port that keeps its device keeps the state its last open gave
/// it unless the device went or came back. Returns false while the port is busy
/// (portBusy), changing nothing but marking the change, which the end of the transfer or
/// the refresh then follows.
bool followDevices(Link& link);
/// Whether a transfer, a connection or a refresh of the ports is under way: the ports'
/// devices are then not to be changed.
bool portBusy(const Link& link);
/// Makes COMn (1 or 2) the port of the next connection; other numbers do nothing.
void chooseComPort(Link& link, int port);
/// Looks at the ports again and lets the operator's side choose anew, opening nothing;
/// does nothing while a transfer runs. With no usable port the operator is told.
void refreshComPorts(Link& link);

}  // namespace panelsmith::link
