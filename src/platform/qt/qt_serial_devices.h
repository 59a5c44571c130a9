#pragma once

#include <string>

#include "platform/port_devices.h"
#include "platform/serial_devices.h"

namespace panelsmith::platform::qt {

/// The serial devices as QSerialPortInfo finds them, each with the /dev/serial/by-id
/// link that names it.
class QtSerialDeviceList final : public SerialDeviceList {
public:
    /// `byIdFolder` is where the stable links are looked for.
    explicit QtSerialDeviceList(std::string byIdFolder = kSerialByIdFolder) : m_byIdFolder(std::move(byIdFolder)) {}
    std::vector<SerialDevice> devices() override;

private:
    std::string m_byIdFolder;
};

}  // namespace panelsmith::platform::qt
