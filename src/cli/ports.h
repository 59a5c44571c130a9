#pragma once

// ports: the machine's serial devices as Assign Devices lists them, and what Com 1 and
// Com 2 stand for, without opening any device.

#include <functional>
#include <string_view>

#include "platform/serial_devices.h"
#include "platform/settings.h"

namespace panelsmith::cli {

/// Lists the devices of `devices` (none: no device) through `out`, one line each (path,
/// by-id name, description, serial number, and the state Assign Devices shows), then one
/// line for each Com port: the device it stands for in `settings` (chosen as the window
/// chooses) and whether they assign it or the program chose it; with `json`, the same as
/// one JSON document. Opens no device. Returns 0.
int listPorts(bool json, const platform::Settings& settings, platform::SerialDeviceList* devices,
              const std::function<void(std::string_view line)>& out);

}  // namespace panelsmith::cli
