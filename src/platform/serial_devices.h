#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace panelsmith::platform {

/// One serial device the system has.
struct SerialDevice {
    std::string path;  ///< /dev/ttyUSB0
    std::string description;
    std::string manufacturer;
    std::string serialNumber;
    std::optional<std::uint16_t> vendorId;   ///< USB vendor id, when it is a USB device
    std::optional<std::uint16_t> productId;  ///< USB product id, when it is a USB device
    /// The /dev/serial/by-id/ link naming it (stable across replugging and reboots), or empty.
    std::string byIdLink;
    friend bool operator==(const SerialDevice&, const SerialDevice&) = default;
};

/// Lists the serial devices the system has now. Called on the user-interface thread.
class SerialDeviceList {
public:
    virtual ~SerialDeviceList() = default;
    /// Every serial device present, in the system's order; empty when there is none or
    /// the system cannot tell.
    virtual std::vector<SerialDevice> devices() = 0;
};

/// Whether `device` is a plug-in adapter (USB serial or USB modem class) rather than
/// a port built into the machine.
bool isAdapter(const SerialDevice& device);

/// The links of `folder` (normally /dev/serial/by-id) by the canonical path they point
/// to; links whose target is gone are left out. Empty when the folder does not exist.
std::vector<std::pair<std::string, std::string>> linksByTarget(const std::string& folder);

/// The folder whose links name serial devices by maker, model and serial number.
inline constexpr const char* kSerialByIdFolder = "/dev/serial/by-id";

}  // namespace panelsmith::platform
