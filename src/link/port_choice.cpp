#include "link/port_choice.h"

#include <map>

#include "link/connection.h"
#include "link/link.h"
#include "platform/port_devices.h"

namespace panelsmith::link {

namespace {

constexpr int kProbeBaud = 9600;
constexpr int kHighestCheckedPort = 4;

}  // namespace

std::string chosenPortDevice(const Link& link) {
    const ComPortChoice& ports = link.session.ports;
    const std::string& probed = ports.devices[static_cast<std::size_t>(ports.comPort)];
    return probed.empty() ? platform::comPortDevice(link.svc.settings, ports.comPort) : probed;
}

void DetectComPorts(Link& link) {
    ComPortChoice& ports = link.session.ports;
    platform::SerialPort& serial = link.svc.serial;
    // Each device is opened once a probe, however often it is asked about.
    std::map<std::string, platform::PortFault> probed;
    const auto probe = [&](const std::string& device) -> const platform::PortFault& {
        const auto known = probed.find(device);
        if (known != probed.end()) return known->second;
        return probed.emplace(device, platform::probeDevice(serial, device, kProbeBaud)).first->second;
    };
    ports.listed = link.svc.devices ? link.svc.devices->devices() : std::vector<platform::SerialDevice>{};
    const std::vector<std::string> chosen = platform::chooseComDevices(
        link.svc.settings, ports.listed, [&](const std::string& device) { return !probe(device).failed(); });
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        ports.devices[n] = chosen[n - platform::kFirstComPort];
        ports.faults[n] = probe(ports.devices[n]);
        ports.available[n] = !ports.faults[n].failed();
    }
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
    if (port < 1 || port > kHighestCheckedPort) return false;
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
    if (port != 1 && port != 2) return;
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
}

}  // namespace panelsmith::link
