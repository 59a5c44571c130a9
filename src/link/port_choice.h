#pragma once

#include <string>

#include "link/link.h"

namespace panelsmith::link {

/// Opens and closes COM1 and then COM2 once each and records which of them worked.
/// A port that fails is marked unusable; nothing is shown.
void DetectComPorts(Link& link);
/// Makes COMn (1 or 2) the port of the next connection; other numbers do nothing.
void chooseComPort(Link& link, int port);
/// Probes the ports again and lets the operator's side choose anew, opening no
/// connection; does nothing while a transfer runs (probing closes and reopens ports).
/// With no usable port the operator is told.
void refreshComPorts(Link& link);

}  // namespace panelsmith::link
