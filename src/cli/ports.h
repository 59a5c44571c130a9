#pragma once

// ports: the machine's serial devices as Assign Devices lists them, and what Com 1 and
// Com 2 stand for, without opening any device.

#include <functional>
#include <string>
#include <string_view>

#include "platform/port_fault.h"
#include "platform/serial_devices.h"
#include "platform/settings.h"

namespace panelsmith::cli {

/// Whether `device` could be used, from what the system shows without opening it: that
/// it exists and is a character device, that this user may read and write it, and that
/// no other process holds a lock file for it. A device that passes may still fail to
/// open (a built-in port without its chip, one another program holds exclusively).
platform::PortFault lookWithoutOpening(const std::string& device);

/// Lists the devices of `devices` (none: no device) through `out`, one line each (path,
/// by-id name, description, serial number, state), then one line for each Com port: the
/// device it stands for in `settings` and whether they assign it or the program chose it;
/// with `json`, the same as one JSON document. Opens no device. Returns 0.
int listPorts(bool json, const platform::Settings& settings, platform::SerialDeviceList* devices,
              const std::function<void(std::string_view line)>& out);

}  // namespace panelsmith::cli
