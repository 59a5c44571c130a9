#pragma once

#include <cstdint>
#include <string>

namespace panelsmith::link {

class Link;

/// Opens and closes COM1 and then COM2 once each and records which of them worked.
/// A port that fails is marked unusable; nothing is shown.
void DetectComPorts(Link& link);
/// Whether COMn opened at the last probe; false for any number outside 1 to 4.
bool IsComPortAvailable(const Link& link, int port);
/// Chooses the port of the next connection from the last probe and the setting "Comm"
/// (storing the first usable port when the stored one is not), and tells the operator
/// side that the choice changed.
void portreset(Link& link);
/// Selects COM1 or COM2 (other numbers do nothing) and stores the choice; `alreadyChecked`
/// tells whether that port is the operator's choice already, in which case nothing changes.
void SetComMenu(Link& link, std::uint8_t port, bool alreadyChecked);
/// The device the chosen port stands for (settings group "Ports").
std::string chosenPortDevice(const Link& link);
/// Probes the ports again and chooses anew, opening no connection; does nothing while a
/// transfer runs (probing closes and reopens ports). With no usable port the operator is
/// told.
void refreshComPorts(Link& link);

}  // namespace panelsmith::link
