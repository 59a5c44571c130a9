#include "link/port_choice.h"

#include "link/connection.h"
#include "link/link.h"
#include "platform/port_devices.h"

namespace panelsmith::link {

namespace {

constexpr int kProbeBaud = 9600;
constexpr int kHighestCheckedPort = 4;

}  // namespace

std::string chosenPortDevice(const Link& link) {
    return platform::comPortDevice(link.svc.settings, link.session.ports.comPort);
}

void DetectComPorts(Link& link) {
    auto& available = link.session.ports.available;
    platform::SerialPort& serial = link.svc.serial;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        available[port] = false;
        if (!serial.open(platform::comPortDevice(link.svc.settings, port), kProbeBaud)) continue;
        serial.close();
        available[port] = true;
    }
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
