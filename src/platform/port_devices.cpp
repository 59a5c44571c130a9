#include "platform/port_devices.h"

#include <algorithm>
#include <filesystem>
#include <system_error>


namespace panelsmith::platform {

namespace {

std::string comKey(int portNumber) { return "COM" + std::to_string(portNumber); }

}  // namespace

std::string mappedComDevice(const Settings& settings, int portNumber) {
    return settings.read(kPortsGroup, comKey(portNumber), "");
}

PortFault lastOpenFault(const SerialPort& serial) {
    PortFault fault = serial.openFault();
    if (!fault.failed()) fault.kind = PortFaultKind::Other;
    return fault;
}

std::string storedName(const SerialDevice& device) {
    return device.byIdLink.empty() ? device.path : device.byIdLink;
}

std::string resolvedDevice(const std::string& device) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(device, error);
    return error ? device : resolved.string();
}

std::vector<std::string> chooseComDevices(const Settings& settings, std::span<const SerialDevice> listed,
                                          const MayOpen& mayOpen) {
    std::vector<std::string> chosen(kLastComPort - kFirstComPort + 1);
    std::vector<std::string> taken;  // resolved paths of devices a port stands for
    for (int port = kFirstComPort; port <= kLastComPort; ++port) {
        std::string& device = chosen[static_cast<std::size_t>(port - kFirstComPort)];
        device = mappedComDevice(settings, port);
        if (!device.empty()) taken.push_back(resolvedDevice(device));
    }
    const auto isTaken = [&](const SerialDevice& device) {
        // `taken` holds resolved paths, and a path that does not resolve stays as it is.
        return std::ranges::find(taken, resolvedDevice(device.path)) != taken.end();
    };

    // Built-in ports first, then adapters, each in natural order: a guest's ttyS1 is
    // never Com 1 before its ttyS0, whatever order the system listed them in.
    std::vector<SerialDevice> candidates(listed.begin(), listed.end());
    sortDevices(candidates);
    // Most machines list built-in ports their board has no hardware behind, and the
    // kernel's console may sit on one: both are told apart from what the system says,
    // never by opening a port (an open raises and drops DTR and RTS, which resets
    // whatever hangs on the line).
    std::erase_if(candidates, [&](const SerialDevice& device) {
        return !isAdapter(device) && !realFreeBuiltIn(device, mayOpen);
    });

    std::size_t next = 0;
    for (int port = kFirstComPort; port <= kLastComPort; ++port) {
        std::string& device = chosen[static_cast<std::size_t>(port - kFirstComPort)];
        if (!device.empty()) continue;
        for (; device.empty() && next < candidates.size(); ++next) {
            const SerialDevice& candidate = candidates[next];
            if (!isTaken(candidate)) device = isAdapter(candidate) ? storedName(candidate) : candidate.path;
        }
        // A port the machine has no device for stands for none: no fixed name is guessed.
        if (!device.empty()) taken.push_back(resolvedDevice(device));
    }
    return chosen;
}

}  // namespace panelsmith::platform
