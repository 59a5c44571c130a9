#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/port_fault.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "platform/settings.h"

namespace panelsmith::platform {

/// The device the settings name for COMn (group "Ports", key "COMn"); empty when they
/// name none. Lets a pty pair stand in for a port.
std::string mappedComDevice(const Settings& settings, int portNumber);

/// Why `serial` could not open the device it was last asked to: its own reason, or
/// Other where it gave none (a failed open is never taken for a usable port).
PortFault lastOpenFault(const SerialPort& serial);


/// The devices COM1 and COM2 stand for (element 0 is COM1), decided without opening any
/// device. A port the settings map keeps its mapping; an unmapped port takes, in port
/// order, a device of `listed` that no other port has: first a built-in port with a UART
/// behind it, not the console, that `mayOpen` lets the user open (realFreeBuiltIn), in
/// their natural order (ttyS2 before ttyS10), then the USB and modem-class adapters in
/// the natural order of their paths. A port left without one stands for none: its
/// device is empty.
std::vector<std::string> chooseComDevices(const Settings& settings, std::span<const SerialDevice> listed,
                                          const MayOpen& mayOpen = userMayOpen);

/// The name a chosen device is kept under in the settings: its /dev/serial/by-id link,
/// which survives replugging and a reboot, else its path.
std::string storedName(const SerialDevice& device);

/// `device` with its symbolic links followed (a by-id link gives /dev/ttyUSB0); the
/// path as given when it does not resolve.
std::string resolvedDevice(const std::string& device);

}  // namespace panelsmith::platform
