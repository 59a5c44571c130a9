#pragma once

#include <string>

namespace panelsmith::link {
class Link;
}
namespace panelsmith::window {
class Form;
struct PortAssignmentModel;
}

namespace panelsmith::app {

/// The parts of the program the assignment form works on: the link (its port choice,
/// serial port and settings), the window (its Com Port menu) and the form's model.
struct PortAssignment {
    link::Link& link;
    window::Form& form;
    window::PortAssignmentModel& model;
};

/// Com Port > Assign Devices...: lists the machine's serial devices, looks whether each
/// opens now (and why not), and shows the assignment form. Does nothing while a
/// transfer runs: the look opens the devices.
void ShowPortAssignment(PortAssignment parts);
/// Lists the devices again and looks at each anew (the form's Refresh).
void refreshPortAssignment(PortAssignment parts);
/// Assigns `device` to COMn (1 or 2; other numbers do nothing): a listed device, by its
/// path or its stable name, any typed path, or a device server's port
/// (rfc2217://HOST:PORT; one that does not parse is refused, the form saying why); empty
/// lets the program choose a device the machine has. Kept in the settings (group "Ports") under the device's
/// /dev/serial/by-id link where it has one, else as given; the ports are then probed
/// again, so the menu and the form show it.
void assignComDevice(PortAssignment parts, int port, const std::string& device);
/// Closes the assignment form.
void closePortAssignment(PortAssignment parts);

}  // namespace panelsmith::app
