#pragma once

// The operator's words for a serial port: which device a Com port stands for, and why
// a device cannot be used with what fixes it.

#include <string>
#include <string_view>

#include "platform/port_fault.h"
#include "platform/serial_devices.h"

namespace panelsmith::link {
struct ComPortChoice;
}

namespace panelsmith::app {

/// Why `fault` keeps a device from being used, in one or two sentences; for a device
/// that opened, that it can be used.
std::string portFaultText(const platform::PortFault& fault);
/// Whether the no-port box's own words ("All Com ports are currently connected to other
/// programs or are not available") are true of `device`, which `fault` keeps from use: of
/// a local device, whatever the fault; of a device server, only that another client has
/// its line (not a name that could not be looked up, a refused connection, a server that
/// did not answer or could not open its device).
bool noComPortWordsFit(const std::string& device, const platform::PortFault& fault);
/// "Com 1 (/dev/ttyUSB0): " and the state of the device; for a port that stands for no
/// device (the program found none it may take), that and how to assign one.
std::string comPortLine(int port, const std::string& device, const platform::PortFault& fault);
/// The box that says no port is available: its own text, then each Com port with its
/// device and why it cannot be used. Two ports that stand for one device are said once,
/// under `chosenPort`'s name when it is one of them (the port the operator chose, which
/// the choice falls back from to Com 1 while none is usable), else under the first's.
std::string noComPortText(const link::ComPortChoice& ports, int chosenPort);
/// The box that says the port closed under a transfer: its own text, then the Com port
/// with its device and why it cannot be used, when looked at again it could not (an
/// adapter pulled out).
std::string portLostText(const link::ComPortChoice& ports);
/// A Com Port menu item's caption with its device after it: "Com &1 (/dev/ttyUSB0)".
/// A device named by a link shows the device the link leads to.
std::string comPortCaption(std::string_view caption, const std::string& device);
/// What the assignment form says of a device besides its path and serial number:
/// description, maker and USB ids, those the system gave; the driver where it gave
/// none of them (a built-in port).
std::string deviceDescription(const platform::SerialDevice& device);
/// Why the program leaves a device aside that nothing else keeps from use (a built-in
/// port with no UART behind it, the kernel's console), in the operator's words; empty
/// for any other device.
std::string_view deviceAside(const platform::SerialDevice& device);

}  // namespace panelsmith::app
