#pragma once

#include <string>

namespace panelsmith::link {

class Link;

/// Lists the machine's serial devices, chooses the device of each Com port the settings
/// leave unmapped (platform::chooseComDevices), then opens and closes COM1 and COM2 once
/// each and records which of them worked, and why not. A port that fails is marked
/// unusable; nothing is shown.
void DetectComPorts(Link& link);
/// Keeps the reason the chosen port gave for the open that just failed, for the box
/// that says no port is available.
void notePortNotOpened(Link& link);
/// Whether COMn opened at the last probe; false for any number outside 1 to 4.
bool IsComPortAvailable(const Link& link, int port);
/// Makes COMn (1 or 2) the port of the next connection; other numbers do nothing.
void chooseComPort(Link& link, int port);
/// The device the chosen port stands for (settings group "Ports").
std::string chosenPortDevice(const Link& link);
/// Probes the ports again and lets the operator's side choose anew, opening no
/// connection; does nothing while a transfer runs (probing closes and reopens ports).
/// With no usable port the operator is told.
void refreshComPorts(Link& link);

}  // namespace panelsmith::link
