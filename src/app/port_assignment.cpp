#include "app/port_assignment.h"

#include <algorithm>

#include "app/port_texts.h"
#include "app/program.h"
#include "link/port_choice.h"
#include "platform/port_devices.h"

namespace panelsmith::app {

namespace {

constexpr int kLookBaud = 9600;

bool transferRunning(const Program& program) {
    return program.link.session.transfer.kind != link::TransferKind::None || program.link.svc.serial.isOpen();
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The form's contents from the last probe of the ports, each listed device looked at now.
void fill(Program& program) {
    window::PortAssignmentModel& model = program.portAssignment;
    const link::ComPortChoice& ports = program.link.session.ports;
    platform::SerialPort& serial = program.svc.serial;
    model.devices.clear();
    for (const platform::SerialDevice& device : ports.listed) {
        window::DeviceRow row;
        row.path = device.path;
        row.storedName = platform::storedName(device);
        row.description = deviceDescription(device);
        platform::PortFault fault;
        if (serial.open(device.path, kLookBaud)) {
            serial.close();
        } else {
            fault = serial.openFault();
            if (!fault.failed()) fault.kind = platform::PortFaultKind::Other;
        }
        row.opens = !fault.failed();
        row.state = portFaultText(fault);
        model.devices.push_back(std::move(row));
    }
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        model.assigned[n - platform::kFirstComPort] = platform::mappedComDevice(program.svc.settings, port);
        model.current[n - platform::kFirstComPort] = comPortLine(port, ports.devices[n], ports.faults[n]);
    }
}

}  // namespace

void refreshPortAssignment(Program& program) {
    if (transferRunning(program)) return;
    link::com_start(program.link);
    fill(program);
    program.form.notifyForms();
}

void ShowPortAssignment(Program& program) {
    if (transferRunning(program)) return;
    program.portAssignment.visible = true;
    refreshPortAssignment(program);
}

void assignComDevice(Program& program, int port, const std::string& device) {
    if (port < platform::kFirstComPort || port > platform::kLastComPort || transferRunning(program)) return;
    std::string stored = trimmed(device);
    const auto& listed = program.link.session.ports.listed;
    const auto match = std::ranges::find_if(listed, [&](const platform::SerialDevice& d) {
        return !stored.empty() && (d.path == stored || d.byIdLink == stored);
    });
    if (match != listed.end()) stored = platform::storedName(*match);
    program.svc.settings.write(platform::kPortsGroup, "COM" + std::to_string(port), stored);
    refreshPortAssignment(program);
}

void closePortAssignment(Program& program) {
    program.portAssignment.visible = false;
    program.form.notifyForms();
}

}  // namespace panelsmith::app
