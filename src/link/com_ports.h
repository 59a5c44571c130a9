#pragma once

#include <cstdint>
#include <string>

namespace panelsmith::app {
class Program;
}

namespace panelsmith::link {

/// Opens and closes COM1 and then COM2 once each and records which of them worked.
/// A port that fails is marked unusable; nothing is shown.
void DetectComPorts(app::Program& program);
/// Whether COMn opened at the last probe; false for any number outside 1 to 4.
bool IsComPortAvailable(const app::Program& program, int port);
/// Rebuilds the Com Port menu from the last probe and the setting "Comm" and chooses
/// the port of the next connection.
void portreset(app::Program& program);
/// Selects COM1 or COM2 (other numbers do nothing); `alreadyChecked` tells whether
/// that port's item carries the check mark, in which case nothing changes.
void SetComMenu(app::Program& program, std::uint8_t port, bool alreadyChecked);
/// The device the chosen port stands for (settings group "Ports").
std::string chosenPortDevice(const app::Program& program);

}  // namespace panelsmith::link
