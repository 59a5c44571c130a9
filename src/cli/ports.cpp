#include "cli/ports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app/port_texts.h"
#include "cli/records.h"
#include "platform/port_devices.h"
#include "platform/port_diagnosis.h"
#include "platform/port_lock.h"
#include "platform/serial_port.h"

namespace panelsmith::cli {

namespace {

constexpr std::string_view kNone = "-";
constexpr std::string_view kAssigned = "assigned in the settings";
constexpr std::string_view kChosen = "chosen by the program";

std::string orNone(const std::string& text) { return text.empty() ? std::string(kNone) : oneLineField(text); }

// The description without the serial number and the USB ids, which have fields of
// their own.
std::string descriptionOf(const platform::SerialDevice& device) {
    platform::SerialDevice shown = device;
    shown.serialNumber.clear();
    return app::deviceDescription(shown);
}

std::string byIdName(const platform::SerialDevice& device) {
    const std::string& link = device.byIdLink;
    const std::size_t slash = link.find_last_of('/');
    return slash == std::string::npos ? link : link.substr(slash + 1);
}

// The state in the operator's words, without the sentence's full stop.
std::string stateText(const platform::PortFault& fault) {
    std::string text = app::portFaultText(fault);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

platform::PortFault lookWithoutOpening(const std::string& device) {
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) return platform::faultFromError(device, errno);
    if (!S_ISCHR(info.st_mode)) {
        platform::PortFault fault = platform::faultFromError(device, ENOTTY);
        fault.systemText = "not a character device";
        fault.errorNumber = 0;
        return fault;
    }
    if (::access(device.c_str(), R_OK | W_OK) != 0) return platform::faultFromError(device, errno);
    // Whether another program holds the device exclusively shows only to an open; its
    // lock file does show without one. A stale lock is only looked at, never removed.
    platform::PortLock locks(platform::LockFolders::system());
    return locks.check(device, false);
}

int listPorts(bool json, const platform::Settings& settings, platform::SerialDeviceList* devices,
              const std::function<void(std::string_view line)>& print) {
    const auto out = [&](const std::string& line) {
        if (print) print(line);
    };
    std::vector<platform::SerialDevice> listed;
    if (devices != nullptr) listed = devices->devices();
    // Each device looked at once, without opening it; the program's own choice of a
    // built-in port goes by the same look.
    std::vector<platform::PortFault> states;
    for (const platform::SerialDevice& device : listed) states.push_back(lookWithoutOpening(device.path));
    const platform::OpensNow usable = [&](const std::string& path) {
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i].path == path) return !states[i].failed();
        return !lookWithoutOpening(path).failed();
    };
    const std::vector<std::string> chosen = platform::chooseComDevices(settings, listed, usable);

    struct ComPort {
        int number;
        std::string device;
        bool assigned;
        platform::PortFault state;
    };
    std::vector<ComPort> ports;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const std::string mapped = platform::mappedComDevice(settings, port);
        const std::string device = chosen[static_cast<std::size_t>(port - platform::kFirstComPort)];
        ports.push_back({port, device, !mapped.empty(), lookWithoutOpening(device)});
    }

    if (json) {
        std::string json = "{\"devices\":[";
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const platform::SerialDevice& d = listed[i];
            if (i > 0) json += ",";
            json += "{\"path\":" + jsonString(d.path) + ",\"byId\":" + jsonString(byIdName(d)) +
                    ",\"description\":" + jsonString(descriptionOf(d)) + ",\"serialNumber\":" +
                    jsonString(d.serialNumber) + ",\"usable\":" + (states[i].failed() ? "false" : "true") +
                    ",\"state\":" + jsonString(stateText(states[i])) + "}";
        }
        json += "],\"comPorts\":[";
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (i > 0) json += ",";
            json += "{\"port\":" + jsonString("COM" + std::to_string(ports[i].number)) + ",\"device\":" +
                    jsonString(ports[i].device) + ",\"assigned\":" + (ports[i].assigned ? "true" : "false") +
                    ",\"state\":" + jsonString(stateText(ports[i].state)) + "}";
        }
        out(json + "]}");
        return 0;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const platform::SerialDevice& d = listed[i];
        out(oneLineField(d.path) + "  " + orNone(byIdName(d)) + "  " + orNone(descriptionOf(d)) + "  serial " +
            orNone(d.serialNumber) + "  " + oneLineField(stateText(states[i])));
    }
    for (const ComPort& port : ports) {
        out("Com " + std::to_string(port.number) + ": " + orNone(port.device) + " (" +
            std::string(port.assigned ? kAssigned : kChosen) + "): " + oneLineField(stateText(port.state)));
    }
    return 0;
}

}  // namespace panelsmith::cli
