/*
 * Backs the port assignment form. fill copies three things into the form's model: the listed
 * serial devices with each one's current state, the two Com ports' stored assignments, and their
 * last probe results. Each entry point then tells the forms to redraw. Showing, refreshing and
 * assigning do nothing while a transfer is under way or the serial port is open. Refreshing calls
 * link::com_start before filling. Assignments are written to the settings as COMn under
 * kPortsGroup, and a listed device is stored under platform::storedName.
 */
#include "app/port_assignment.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/port_texts.h"
#include "link/link.h"
#include "link/port_choice.h"
#include "platform/network_port.h"
#include "platform/port_devices.h"
#include "window/form.h"
#include "window/port_assignment.h"

namespace panelsmith::app {

namespace {

// A transfer counts as running while its kind is not None or while the serial port is still open.
bool transferRunning(const link::Link& link) {
    return link.session.transfer.kind != link::TransferKind::None || link.svc.serial.isOpen();
}

// Strips spaces, tabs, CR and LF from both ends; all-blank input gives an empty string, e.g. "
// /dev/ttyUSB0\n" gives "/dev/ttyUSB0".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The form's contents: the devices as last listed, each looked at now, and the Com
// ports as last probed or followed.
void fill(PortAssignment parts) {
    window::PortAssignmentModel& model = parts.model;
    const link::ComPortChoice& ports = parts.link.session.ports;
    model.devices =
        deviceRows(ports.listed, platform::lookThrough(parts.link.svc.devices, devicePaths(ports.listed)));
    // ports.devices and ports.faults are indexed by the port number itself, while the model's
    // arrays are indexed by the offset from kFirstComPort.
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        model.assigned[n - platform::kFirstComPort] = platform::mappedComDevice(parts.link.svc.settings, port);
        model.current[n - platform::kFirstComPort] = comPortLine(port, ports.devices[n], ports.faults[n]);
    }
}

}  // namespace

std::vector<std::string> devicePaths(std::span<const platform::SerialDevice> listed) {
    std::vector<std::string> paths;
    for (const platform::SerialDevice& device : listed) paths.push_back(device.path);
    return paths;
}

std::vector<window::DeviceRow> deviceRows(std::span<const platform::SerialDevice> listed,
                                          std::span<const platform::PortFault> states) {
    std::vector<window::DeviceRow> rows;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const platform::SerialDevice& device = listed[i];
        window::DeviceRow row;
        row.path = device.path;
        row.storedName = platform::storedName(device);
        row.description = deviceDescription(device);
        row.serialNumber = device.serialNumber;
        // A device with no matching entry in states is treated as having a default PortFault.
        const platform::PortFault fault = i < states.size() ? states[i] : platform::PortFault{};
        const std::string_view aside = deviceAside(device);
        // A device is usable only with no failed fault and no aside. Its state shows the fault's
        // text when the fault failed or there is no aside; otherwise it shows the aside.
        row.usable = !fault.failed() && aside.empty();
        row.state = fault.failed() || aside.empty() ? portFaultText(fault) : std::string(aside);
        rows.push_back(std::move(row));
    }
    return rows;
}

void refreshPortAssignment(PortAssignment parts) {
    if (transferRunning(parts.link)) return;
    link::com_start(parts.link);
    fill(parts);
    parts.form.notifyForms();
}

void ShowPortAssignment(PortAssignment parts) {
    if (transferRunning(parts.link)) return;
    link::followDevices(parts.link);
    parts.model.visible = true;
    fill(parts);
    parts.form.notifyForms();
}

void followSerialDevices(PortAssignment parts) {
    // Refills only when followDevices returns true and the form is open.
    if (!link::followDevices(parts.link) || !parts.model.visible) return;
    fill(parts);
    parts.form.notifyForms();
}

void assignComDevices(PortAssignment parts, std::span<const ComAssignment> assignments) {
    if (transferRunning(parts.link)) return;
    const auto& listed = parts.link.session.ports.listed;
    bool assigned = false;
    std::vector<std::pair<int, std::string>> refused;
    for (const ComAssignment& assignment : assignments) {
        // Port numbers outside the Com range are skipped without any message.
        if (assignment.port < platform::kFirstComPort || assignment.port > platform::kLastComPort) continue;
        std::string stored = trimmed(assignment.device);
        // A device server's address that does not parse is refused where the port's
        // state shows, and the port keeps what it had.
        if (std::string problem = platform::networkPortNameProblem(stored); !problem.empty()) {
            refused.emplace_back(assignment.port, std::move(problem));
            continue;
        }
        // Matches a listed device by its path or its by-id link; an empty entry never matches, so
        // it is stored empty.
        const auto match = std::ranges::find_if(listed, [&](const platform::SerialDevice& d) {
            return !stored.empty() && (d.path == stored || d.byIdLink == stored);
        });
        // A matched device is stored under its stored name rather than the text as typed.
        if (match != listed.end()) stored = platform::storedName(*match);
        parts.link.svc.settings.write(platform::kPortsGroup, "COM" + std::to_string(assignment.port), stored);
        assigned = true;
    }
    // One probe of the ports for all the assignments.
    if (assigned) refreshPortAssignment(parts);
    // Refusal lines are written after the refresh so that the refill cannot overwrite them.
    for (const auto& [port, problem] : refused)
        parts.model.current[static_cast<std::size_t>(port - platform::kFirstComPort)] =
            "Com " + std::to_string(port) + " not assigned: " + problem + ".";
    // Forms are notified a second time only when refusal text was added after the refresh's
    // redraw.
    if (!refused.empty()) parts.form.notifyForms();
}

void assignComDevice(PortAssignment parts, int port, const std::string& device) {
    const ComAssignment assignment{port, device};
    // A single assignment goes through the batch path as a one-element span, so it gets the same
    // checks and the same single probe.
    assignComDevices(parts, std::span(&assignment, 1));
}

// Hiding the form leaves the model's contents as they were, ready for the next fill.
void closePortAssignment(PortAssignment parts) {
    parts.model.visible = false;
    parts.form.notifyForms();
}

}  // namespace panelsmith::app
