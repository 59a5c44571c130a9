#include "link/port_choice.h"

#include <map>

#include "link/connection.h"
#include "link/link.h"
#include "platform/port_devices.h"

namespace panelsmith::link {

namespace {

constexpr int kProbeBaud = kConnectionBaud;

// The Com ports' devices from the last listing, chosen without opening any.
std::vector<std::string> chooseDevices(const Link& link) {
    platform::SerialDeviceList* devices = link.svc.devices;
    if (devices == nullptr) return platform::chooseComDevices(link.svc.settings, link.session.ports.listed);
    return platform::chooseComDevices(link.svc.settings, link.session.ports.listed,
                                      [devices](const std::string& device) { return devices->mayOpen(device); });
}

// The state of a port that stands for no device.
platform::PortFault noDevice() {
    platform::PortFault fault;
    fault.kind = platform::PortFaultKind::NoSuchDevice;
    return fault;
}

}  // namespace

std::string chosenPortDevice(const Link& link) {
    const ComPortChoice& ports = link.session.ports;
    const std::string& probed = ports.devices[static_cast<std::size_t>(ports.comPort)];
    return probed.empty() ? platform::mappedComDevice(link.svc.settings, ports.comPort) : probed;
}

void DetectComPorts(Link& link) {
    ComPortChoice& ports = link.session.ports;
    platform::SerialPort& serial = link.svc.serial;
    ports.devicesChanged = false;
    ports.listed = link.svc.devices ? link.svc.devices->devices() : std::vector<platform::SerialDevice>{};
    const std::vector<std::string> chosen = chooseDevices(link);
    // Only the two Com ports' devices are opened, each once however often it is named.
    std::map<std::string, platform::PortFault> probed;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        ports.devices[n] = chosen[n - platform::kFirstComPort];
        if (ports.devices[n].empty()) {
            // No device the program may take: nothing to open.
            ports.faults[n] = noDevice();
            ports.available[n] = false;
            continue;
        }
        auto known = probed.find(ports.devices[n]);
        if (known == probed.end())
            known = probed.emplace(ports.devices[n], platform::probeDevice(serial, ports.devices[n], kProbeBaud)).first;
        ports.faults[n] = known->second;
        ports.available[n] = !ports.faults[n].failed();
    }
}

bool followDevices(Link& link) {
    ComPortChoice& ports = link.session.ports;
    if (portBusy(link)) {
        ports.devicesChanged = true;
        return false;
    }
    ports.devicesChanged = false;
    ports.listed = link.svc.devices ? link.svc.devices->devices() : std::vector<platform::SerialDevice>{};
    const std::vector<std::string> chosen = chooseDevices(link);
    // A network port or any path the system cannot be asked about keeps its probe; the
    // others are looked at together.
    std::vector<std::string> local;
    for (const std::string& device : chosen)
        if (device.starts_with('/')) local.push_back(device);
    const std::vector<platform::PortFault> looks = platform::lookThrough(link.svc.devices, local);
    std::size_t nextLook = 0;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        const std::string& device = chosen[n - platform::kFirstComPort];
        if (device.empty()) {
            ports.devices[n] = device;
            ports.faults[n] = noDevice();
            ports.available[n] = false;
            continue;
        }
        if (!device.starts_with('/')) {
            ports.devices[n] = device;
            continue;
        }
        const platform::PortFault look = looks[nextLook++];
        // The last probe knew more than a look can (a port with no answer behind it, a
        // line that refused its settings): it stands while the port keeps its device and
        // the device has neither gone nor come back.
        const bool gone = look.kind == platform::PortFaultKind::NoSuchDevice;
        const bool wasGone = ports.faults[n].kind == platform::PortFaultKind::NoSuchDevice;
        if (device == ports.devices[n] && !gone && !wasGone) continue;
        ports.devices[n] = device;
        ports.faults[n] = look;
        ports.available[n] = !look.failed();
    }
    ports.comPort = link.operatorSide.choosePort(ports);
    return true;
}

bool portBusy(const Link& link) {
    return link.session.transfer.kind != TransferKind::None || link.svc.serial.isOpen() ||
           link.state.refreshingComPorts;
}

void notePortNotOpened(Link& link) {
    ComPortChoice& ports = link.session.ports;
    ports.faults[static_cast<std::size_t>(ports.comPort)] = platform::lastOpenFault(link.svc.serial);
}

void notePortLost(Link& link) {
    ComPortChoice& ports = link.session.ports;
    ports.faults[static_cast<std::size_t>(ports.comPort)] =
        platform::probeDevice(link.svc.serial, chosenPortDevice(link), kProbeBaud);
}

bool IsComPortAvailable(const Link& link, int port) {
    if (port < platform::kFirstComPort || port > platform::kLastComPort) return false;
    return link.session.ports.available[port];
}

void com_start(Link& link) {
    DetectComPorts(link);
    ComPortChoice& ports = link.session.ports;
    ports.comPort = link.operatorSide.choosePort(ports);
    ports.baudRate = kConnectionBaud;
    ports.parityText = ",N,";
    ports.dataStopText = "8,2";
    // The platform port has no standing configuration: the device of the chosen port
    // and the line settings are given when a connection opens.
}

void chooseComPort(Link& link, int port) {
    if (port < platform::kFirstComPort || port > platform::kLastComPort) return;
    link.session.ports.comPort = port;
}

void refreshComPorts(Link& link) {
    // Probing closes and reopens ports: never under a running transfer.
    if (link.session.transfer.kind != TransferKind::None) return;
    link.state.refreshingComPorts = true;
    com_start(link);
    OpenComPort(link);
    CloseConnection(link, CloseReason::Normal);
    link.state.refreshingComPorts = false;
    // A device that came or went while the refresh's box was up.
    if (link.session.ports.devicesChanged) followDevices(link);
}

}  // namespace panelsmith::link
