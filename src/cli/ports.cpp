#include "cli/ports.h"

#include <algorithm>
#include <span>
#include <vector>

#include "app/port_assignment.h"
#include "app/port_texts.h"
#include "cli/records.h"
#include "platform/network_port.h"
#include "platform/port_devices.h"
#include "platform/serial_port.h"
#include "window/port_assignment.h"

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

// A state in the operator's words, without the sentence's full stop: one field of a line.
std::string withoutFullStop(std::string text) {
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// What a Com port on a device server is said to be: nothing is opened to list the
// ports, so its server is not asked.
constexpr std::string_view kDeviceServerPort = "a device server's port; not checked (nothing is opened to list it)";

// A Com port's state: its device's, or that it stands for none (the program left every
// device aside), or that it is a device server's port.
std::string stateText(const std::string& device, const platform::PortFault& fault) {
    if (device.empty()) return "no device the program may choose";
    if (platform::namesNetworkPort(device)) return std::string(kDeviceServerPort);
    return withoutFullStop(app::portFaultText(fault));
}

}  // namespace

int listPorts(bool json, const platform::Settings& settings, platform::SerialDeviceList* devices,
              const std::function<void(std::string_view line)>& print) {
    const auto out = [&](const std::string& line) {
        if (print) print(line);
    };
    std::vector<platform::SerialDevice> listed;
    if (devices != nullptr) listed = devices->devices();
    // The rows of Assign Devices, each device looked at without opening it; the Com
    // ports' devices chosen as the window's menu chooses them, without opening any.
    const platform::MayOpen mayOpen = [devices](const std::string& device) {
        return devices != nullptr ? devices->mayOpen(device) : platform::userMayOpen(device);
    };
    const std::vector<std::string> chosen = platform::chooseComDevices(settings, listed, mayOpen);
    // One look at the listed devices and the ports' together: the processes' open files
    // are walked once.
    std::vector<std::string> looked = app::devicePaths(listed);
    looked.insert(looked.end(), chosen.begin(), chosen.end());
    std::vector<platform::PortFault> states = platform::lookThrough(devices, looked);
    const std::vector<window::DeviceRow> rows =
        app::deviceRows(listed, std::span(states).first(std::min(listed.size(), states.size())));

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
        const std::size_t at = listed.size() + static_cast<std::size_t>(port - platform::kFirstComPort);
        platform::PortFault state;
        // A device server's port is not looked at: nothing is opened to list it.
        if (!device.empty() && !platform::namesNetworkPort(device) && at < states.size()) state = states[at];
        ports.push_back({port, device, !mapped.empty(), state});
    }

    if (json) {
        std::string json = "{\"devices\":[";
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const platform::SerialDevice& d = listed[i];
            if (i > 0) json += ",";
            json += "{\"path\":" + jsonString(d.path) + ",\"byId\":" + jsonString(byIdName(d)) +
                    ",\"description\":" + jsonString(descriptionOf(d)) + ",\"serialNumber\":" +
                    jsonString(d.serialNumber) + ",\"usable\":" + (rows[i].usable ? "true" : "false") +
                    ",\"state\":" + jsonString(withoutFullStop(rows[i].state)) + "}";
        }
        json += "],\"comPorts\":[";
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (i > 0) json += ",";
            json += "{\"port\":" + jsonString("COM" + std::to_string(ports[i].number)) + ",\"device\":" +
                    jsonString(ports[i].device) + ",\"assigned\":" + (ports[i].assigned ? "true" : "false") +
                    ",\"state\":" + jsonString(stateText(ports[i].device, ports[i].state)) + "}";
        }
        out(json + "]}");
        return 0;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const platform::SerialDevice& d = listed[i];
        out(oneLineField(d.path) + "  " + orNone(byIdName(d)) + "  " + orNone(descriptionOf(d)) + "  serial " +
            orNone(d.serialNumber) + "  " + oneLineField(withoutFullStop(rows[i].state)));
    }
    for (const ComPort& port : ports) {
        out("Com " + std::to_string(port.number) + ": " + orNone(port.device) + " (" +
            std::string(port.assigned ? kAssigned : kChosen) + "): " + oneLineField(stateText(port.device, port.state)));
    }
    return 0;
}

}  // namespace panelsmith::cli
