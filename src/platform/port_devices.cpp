#include "platform/port_devices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace panelsmith::platform {

namespace {

std::string comKey(int portNumber) { return "COM" + std::to_string(portNumber); }

// Paths compared with their numbers as numbers: ttyUSB2 before ttyUSB10.
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            const std::string na = a.substr(i, ei - i);
            const std::string nb = b.substr(j, ej - j);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

}  // namespace

std::string comPortDevice(const Settings& settings, int portNumber) {
#ifdef _WIN32
    const std::string fallback = comKey(portNumber);
#else
    const std::string fallback = "/dev/ttyS" + std::to_string(portNumber - 1);
#endif
    const std::string mapped = mappedComDevice(settings, portNumber);
    return mapped.empty() ? fallback : mapped;
}

std::string mappedComDevice(const Settings& settings, int portNumber) {
    return settings.read(kPortsGroup, comKey(portNumber), "");
}

PortFault lastOpenFault(const SerialPort& serial) {
    PortFault fault = serial.openFault();
    if (!fault.failed()) fault.kind = PortFaultKind::Other;
    return fault;
}

PortFault probeDevice(SerialPort& serial, const std::string& device, int baud) {
    if (!serial.open(device, baud)) return lastOpenFault(serial);
    serial.close();
    return {};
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
                                          const OpensNow& opens) {
    constexpr int kPorts = 2;
    std::vector<std::string> chosen(kPorts);
    std::vector<std::string> taken;  // resolved paths of devices a port stands for
    for (int port = 1; port <= kPorts; ++port) {
        chosen[static_cast<std::size_t>(port - 1)] = mappedComDevice(settings, port);
        if (!chosen[static_cast<std::size_t>(port - 1)].empty())
            taken.push_back(resolvedDevice(chosen[static_cast<std::size_t>(port - 1)]));
    }
    const auto isTaken = [&](const SerialDevice& device) {
        // `taken` holds resolved paths, and a path that does not resolve stays as it is.
        return std::ranges::find(taken, resolvedDevice(device.path)) != taken.end();
    };

    std::vector<const SerialDevice*> adapters;
    for (const SerialDevice& device : listed)
        if (isAdapter(device)) adapters.push_back(&device);
    std::ranges::stable_sort(adapters, [](const SerialDevice* a, const SerialDevice* b) {
        return naturalLess(a->path, b->path);
    });

    std::size_t nextBuiltIn = 0;
    std::size_t nextAdapter = 0;
    for (int port = 1; port <= kPorts; ++port) {
        std::string& device = chosen[static_cast<std::size_t>(port - 1)];
        if (!device.empty()) continue;
        // A built-in port counts only when it opens: most machines list ports their
        // board has no hardware behind.
        for (; device.empty() && nextBuiltIn < listed.size(); ++nextBuiltIn) {
            const SerialDevice& candidate = listed[nextBuiltIn];
            if (isAdapter(candidate) || isTaken(candidate)) continue;
            if (opens && opens(candidate.path)) device = candidate.path;
        }
        for (; device.empty() && nextAdapter < adapters.size(); ++nextAdapter) {
            const SerialDevice& candidate = *adapters[nextAdapter];
            if (!isTaken(candidate)) device = storedName(candidate);
        }
        if (device.empty()) {
            device = comPortDevice(settings, port);
            continue;
        }
        taken.push_back(resolvedDevice(device));
    }
    return chosen;
}

}  // namespace panelsmith::platform
