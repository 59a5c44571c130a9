#pragma once

#include <string>

#include "platform/settings.h"

namespace panelsmith::platform {

/// The device behind COMn: settings group "Ports", key "COMn"; by default /dev/ttyS0 and
/// /dev/ttyS1 on Linux (COMn itself on Windows). Lets a pty pair stand in for a port.
std::string comPortDevice(const Settings& settings, int portNumber);

}  // namespace panelsmith::platform
