#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/serial_devices.h"
#include "window/port_assignment.h"

namespace panelsmith::link {
class Link;
}
namespace panelsmith::window {
class Form;
}

namespace panelsmith::app {

/// The parts of the program the assignment form works on: the link (its port choice,
/// serial port and settings), the window (its Com Port menu) and the form's model.
struct PortAssignment {
    link::Link& link;
    window::Form& form;
    window::PortAssignmentModel& model;
};

/// One row for each device of `listed`, in its order, with its state from `states` (the
/// system's look at each, platform::lookThrough, in the same order): free, or why it
/// cannot be used, or that no UART is behind a built-in port, or that the kernel's
/// console is on it. What the assignment form shows, and the list a command line prints.
std::vector<window::DeviceRow> deviceRows(std::span<const platform::SerialDevice> listed,
                                          std::span<const platform::PortFault> states);
/// The paths of `listed`, in its order: what a look at the whole listing is given.
std::vector<std::string> devicePaths(std::span<const platform::SerialDevice> listed);

/// Com Port > Assign Devices...: lists the machine's serial devices with what the system
/// says of each, and shows the assignment form; the Com ports follow the devices without
/// any being opened (link::followDevices). Does nothing while a transfer runs.
void ShowPortAssignment(PortAssignment parts);
/// The form's Refresh: probes the Com ports again (opening their two devices, as the
/// menu's Refresh does) and lists the devices anew.
void refreshPortAssignment(PortAssignment parts);
/// A device was plugged in or pulled out: the Com ports follow the machine's devices
/// without opening any, and an open form lists them anew.
void followSerialDevices(PortAssignment parts);
/// Assigns `device` to COMn (1 or 2; other numbers do nothing): a listed device, by its
/// path or its stable name, any typed path, or a device server's port
/// (rfc2217://HOST:PORT; one that does not parse is refused, the form saying why); empty
/// lets the program choose a device the machine has. Kept in the settings (group "Ports") under the device's
/// /dev/serial/by-id link where it has one, else as given; the ports are then probed
/// again, so the menu and the form show it.
void assignComDevice(PortAssignment parts, int port, const std::string& device);
/// One Com port's new device, as assignComDevice takes it.
struct ComAssignment {
    int port = 0;
    std::string device;
};
/// Assigns each of `assignments` as assignComDevice does, then probes the ports once.
void assignComDevices(PortAssignment parts, std::span<const ComAssignment> assignments);
/// Closes the assignment form.
void closePortAssignment(PortAssignment parts);

}  // namespace panelsmith::app
