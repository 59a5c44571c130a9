#include "link/port_choice.h"

#include "link/connection.h"
#include "link/link.h"
#include "platform/network_port.h"
#include "platform/port_devices.h"

namespace panelsmith::link {

namespace {

// The Com ports' devices from the last listing, chosen without opening any.
std::vector<std::string> chooseDevices(const Link& link) {
    platform::SerialDeviceList* devices = link.svc.devices;
    if (devices == nullptr) return platform::chooseComDevices(link.svc.settings, link.session.ports.listed);
    return platform::chooseComDevices(link.svc.settings, link.session.ports.listed,
                                      [devices](const std::string& device) { return devices->mayOpen(device); });
}

// What the system says of each of `devices` that is a local path, in their order, seen
// without opening any (one walk over the processes' open files for all of them): an
// open raises DTR and RTS on whatever hangs on a line, so a device is opened only to talk
// to a card. A device server's port is neither looked at nor asked (no name lookup, no
// connection) until a transfer needs it.
std::vector<platform::PortFault> lookAtLocal(const Link& link, const std::vector<std::string>& devices) {
    std::vector<std::string> local;
    for (const std::string& device : devices)
        if (!device.empty() && !platform::namesNetworkPort(device)) local.push_back(device);
    if (local.empty()) return {};
    return platform::lookThrough(link.svc.devices, local);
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
    const std::string& looked = ports.devices[static_cast<std::size_t>(ports.comPort)];
    return looked.empty() ? platform::mappedComDevice(link.svc.settings, ports.comPort) : looked;
}

void DetectComPorts(Link& link) {
    ComPortChoice& ports = link.session.ports;
    ports.devicesChanged = false;
    ports.listed = link.svc.devices ? link.svc.devices->devices() : std::vector<platform::SerialDevice>{};
    const std::vector<std::string> chosen = chooseDevices(link);
    const std::vector<platform::PortFault> looks = lookAtLocal(link, chosen);
    std::size_t nextLook = 0;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        ports.devices[n] = chosen[n - platform::kFirstComPort];
        if (ports.devices[n].empty()) {
            // No device the program may take.
            ports.faults[n] = noDevice();
            ports.available[n] = false;
            continue;
        }
        ports.faults[n] = platform::namesNetworkPort(ports.devices[n]) ? platform::PortFault{} : looks[nextLook++];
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
    const std::vector<platform::PortFault> looks = lookAtLocal(link, chosen);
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
        // The last open of the port knew more than a look can (a server that refused, a
        // line that refused its settings): it stands while the port keeps its device
        // and the device has neither gone nor come back. A device server's port newly
        // named is not checked.
        const bool network = platform::namesNetworkPort(device);
        const platform::PortFault look = network ? platform::PortFault{} : looks[nextLook++];
        const bool gone = look.kind == platform::PortFaultKind::NoSuchDevice;
        const bool wasGone = ports.faults[n].kind == platform::PortFaultKind::NoSuchDevice;
        if (device == ports.devices[n] && (network || (!gone && !wasGone))) continue;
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
    const auto n = static_cast<std::size_t>(ports.comPort);
    ports.faults[n] = platform::lastOpenFault(link.svc.serial);
    // The port is offered again once a look finds nothing wrong with it.
    ports.available[n] = false;
}

void notePortLost(Link& link) {
    ComPortChoice& ports = link.session.ports;
    // What became of the device, seen without opening it (a device server's line, whose
    // port tells why it closed where it can, is not asked again).
    const std::string device = chosenPortDevice(link);
    ports.faults[static_cast<std::size_t>(ports.comPort)] =
        platform::namesNetworkPort(device) ? platform::PortFault{} : lookAtLocal(link, {device}).front();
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
    // The ports stand as they are while a transfer runs on one of them.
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
