#include "platform/qt/qt_serial_devices.h"

#include <QSerialPortInfo>

namespace panelsmith::platform::qt {

std::vector<SerialDevice> QtSerialDeviceList::devices() {
    const auto links = linksByTarget(m_byIdFolder);
    std::vector<SerialDevice> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device;
        device.path = info.systemLocation().toStdString();
        device.description = info.description().toStdString();
        device.manufacturer = info.manufacturer().toStdString();
        device.serialNumber = info.serialNumber().toStdString();
        if (info.hasVendorIdentifier()) device.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier()) device.productId = info.productIdentifier();
        const std::string target = resolvedDevice(device.path);
        for (const auto& [linkTarget, link] : links) {
            if (linkTarget != target) continue;
            device.byIdLink = link;
            break;
        }
        found.push_back(std::move(device));
    }
    return found;
}

}  // namespace panelsmith::platform::qt
