#include "platform/port_devices.h"

namespace panelsmith::platform {

std::string comPortDevice(const Settings& settings, int portNumber) {
    const std::string key = "COM" + std::to_string(portNumber);
#ifdef _WIN32
    const std::string fallback = key;
#else
    const std::string fallback = "/dev/ttyS" + std::to_string(portNumber - 1);
#endif
    return settings.read(kPortsGroup, key, fallback);
}

}  // namespace panelsmith::platform
