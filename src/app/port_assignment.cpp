#include "app/port_assignment.h"

#include <algorithm>

#include "app/port_texts.h"
#include "link/link.h"
#include "link/port_choice.h"
#include "platform/network_port.h"
#include "platform/port_devices.h"
#include "window/form.h"
#include "window/port_assignment.h"

namespace panelsmith::app {

namespace {

constexpr int kLookBaud = 9600;

bool transferRunning(const link::Link& link) {
    return link.session.transfer.kind != link::TransferKind::None || link.svc.serial.isOpen();
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The form's contents from the last probe of the ports, each listed device looked at now.
void fill(PortAssignment parts) {
    window::PortAssignmentModel& model = parts.model;
    const link::ComPortChoice& ports = parts.link.session.ports;
    platform::SerialPort& serial = parts.link.svc.serial;
    model.devices.clear();
    for (const platform::SerialDevice& device : ports.listed) {
        window::DeviceRow row;
        row.path = device.path;
        row.storedName = platform::storedName(device);
        row.description = deviceDescription(device);
        const platform::PortFault fault = platform::probeDevice(serial, device.path, kLookBaud);
        row.opens = !fault.failed();
        row.state = portFaultText(fault);
        model.devices.push_back(std::move(row));
    }
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        model.assigned[n - platform::kFirstComPort] = platform::mappedComDevice(parts.link.svc.settings, port);
        model.current[n - platform::kFirstComPort] = comPortLine(port, ports.devices[n], ports.faults[n]);
    }
}

}  // namespace

void refreshPortAssignment(PortAssignment parts) {
    if (transferRunning(parts.link)) return;
    link::com_start(parts.link);
    fill(parts);
    parts.form.notifyForms();
}

void ShowPortAssignment(PortAssignment parts) {
    if (transferRunning(parts.link)) return;
    parts.model.visible = true;
    refreshPortAssignment(parts);
}

void assignComDevice(PortAssignment parts, int port, const std::string& device) {
    if (port < platform::kFirstComPort || port > platform::kLastComPort || transferRunning(parts.link)) return;
    std::string stored = trimmed(device);
    // A device server's address that does not parse is refused where the port's state
    // shows, and the port keeps what it had.
    if (const std::string problem = platform::networkPortNameProblem(stored); !problem.empty()) {
        parts.model.current[static_cast<std::size_t>(port - platform::kFirstComPort)] =
            "Com " + std::to_string(port) + " not assigned: " + problem + ".";
        parts.form.notifyForms();
        return;
    }
    const auto& listed = parts.link.session.ports.listed;
    const auto match = std::ranges::find_if(listed, [&](const platform::SerialDevice& d) {
        return !stored.empty() && (d.path == stored || d.byIdLink == stored);
    });
    if (match != listed.end()) stored = platform::storedName(*match);
    parts.link.svc.settings.write(platform::kPortsGroup, "COM" + std::to_string(port), stored);
    refreshPortAssignment(parts);
}

void closePortAssignment(PortAssignment parts) {
    parts.model.visible = false;
    parts.form.notifyForms();
}

}  // namespace panelsmith::app
