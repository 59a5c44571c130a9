/*
 * Probes the serial ports, chooses the one for the next connection and keeps that choice in the
 * "Comm" setting. DetectComPorts fills session.ports.available, which IsComPortAvailable and
 * portreset then read, so a probe must come before a choice; com_start runs the two in that order.
 * portreset takes the stored port if it opened, else the first port that opened (storing it), else
 * kFirstComPort, and then sets the fixed line settings.
 */
#include "link/com_ports.h"

#include "link/connection.h"
#include "link/link.h"
#include "platform/com_ports.h"

namespace panelsmith::link {

namespace {

constexpr std::string_view kCommKey = "Comm";
constexpr std::string_view kNoPortStored = "-1";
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
        // A port counts as usable if it opens at 9600 baud; it is closed at once so the probe
        // leaves no port held.
        if (!serial.open(platform::comPortDevice(link.svc.settings, port), kProbeBaud)) continue;
        serial.close();
        available[port] = true;
    }
}

bool IsComPortAvailable(const Link& link, int port) {
    // Numbers outside 1 to 4 are refused before the array is indexed.
    if (port < 1 || port > kHighestCheckedPort) return false;
    return link.session.ports.available[port];
}

void portreset(Link& link) {
    ComPortChoice& ports = link.session.ports;
    platform::Settings& settings = link.svc.settings;

    bool chosen = false;
    const std::string stored = settings.read(platform::kFileGroup, kCommKey, kNoPortStored);
    for (int port = platform::kFirstComPort; !chosen && port <= platform::kLastComPort; ++port) {
        // The comparison is by text: the default "-1" matches no port, so the second loop chooses.
        // For example, stored "2" with only COM1 open stores "1".
        if (!ports.available[port] || stored != std::to_string(port)) continue;
        ports.comPort = port;
        chosen = true;
    }
    for (int port = platform::kFirstComPort; !chosen && port <= platform::kLastComPort; ++port) {
        if (!ports.available[port]) continue;
        settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
        ports.comPort = port;
        chosen = true;
    }
    if (!chosen) ports.comPort = platform::kFirstComPort;
    ports.baudRate = kConnectionBaud;
    ports.parityText = ",N,";
    ports.dataStopText = "8,2";
    link.operatorSide.portChoiceChanged(ports);
}

void com_start(Link& link) {
    DetectComPorts(link);
    portreset(link);
    // The platform port has no standing configuration: the device of the chosen port
    // and the line settings are given when a connection opens.
}

void SetComMenu(Link& link, std::uint8_t port, bool alreadyChecked) {
    if (alreadyChecked) return;
    if (port != 1 && port != 2) return;
    link.session.ports.comPort = port;
    link.operatorSide.portChoiceChanged(link.session.ports);
    link.svc.settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
}

void refreshComPorts(Link& link) {
    // Probing closes and reopens ports: never under a running transfer.
    if (link.session.transfer.kind != TransferKind::None) return;
    // With the flag set, OpenComPort probes and returns Refreshed without opening; CloseConnection
    // then resets the link.
    link.state.refreshingComPorts = true;
    com_start(link);
    OpenComPort(link);
    CloseConnection(link, CloseReason::Normal);
    link.state.refreshingComPorts = false;
}

}  // namespace panelsmith::link
