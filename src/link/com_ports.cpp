#include "link/com_ports.h"

#include "app/program.h"
#include "link/connection.h"
#include "link/link.h"
#include "platform/com_ports.h"

namespace panelsmith::link {

namespace {

using window::Menu;

constexpr std::string_view kCommKey = "Comm";
constexpr std::string_view kNoPortStored = "-1";
constexpr std::string_view kSpeedKey = "Speed";
constexpr int kSeparatorItem = 2;
constexpr int kRefreshItem = 3;
constexpr int kProbeBaud = 9600;
constexpr int kHighestCheckedPort = 4;

int itemOf(int port) { return port - platform::kFirstComPort; }

}  // namespace

std::string chosenPortDevice(const app::Program& program) {
    return platform::comPortDevice(program.svc.settings, program.session.ports.comPort);
}

void DetectComPorts(app::Program& program) {
    auto& available = program.session.ports.available;
    platform::SerialPort& serial = program.svc.serial;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        available[port] = false;
        if (!serial.open(platform::comPortDevice(program.svc.settings, port), kProbeBaud)) continue;
        serial.close();
        available[port] = true;
    }
}

bool IsComPortAvailable(const app::Program& program, int port) {
    if (port < 1 || port > kHighestCheckedPort) return false;
    return program.session.ports.available[port];
}

void portreset(app::Program& program) {
    window::Form& form = program.form;
    ComPortChoice& ports = program.session.ports;
    platform::Settings& settings = program.svc.settings;

    form.setMenuVisible(Menu::ComPort, kSeparatorItem, true);
    bool chosen = false;
    const std::string stored = settings.read(platform::kFileGroup, kCommKey, kNoPortStored);
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const int item = itemOf(port);
        if (!ports.available[port]) {
            form.setMenuVisible(Menu::ComPort, item, false);
            continue;
        }
        form.setMenuVisible(Menu::ComPort, item, true);
        form.setMenuChecked(Menu::ComPort, item, false);
        if (!chosen && stored == std::to_string(port)) {
            form.setMenuChecked(Menu::ComPort, item, true);
            ports.comPort = port;
            chosen = true;
        }
    }
    for (int port = platform::kFirstComPort; !chosen && port <= platform::kLastComPort; ++port) {
        if (!ports.available[port]) continue;
        settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
        form.setMenuChecked(Menu::ComPort, itemOf(port), true);
        ports.comPort = port;
        chosen = true;
    }
    if (!chosen) {
        form.setMenuVisible(Menu::ComPort, kSeparatorItem, false);
        ports.comPort = platform::kFirstComPort;
    }
    ports.baudRate = 9600;
    ports.parityText = ",N,";
    ports.dataStopText = "8,2";
}

void com_start(app::Program& program) {
    DetectComPorts(program);
    portreset(program);
    // The platform port has no standing configuration: the device of the chosen port
    // and the line settings are given when a connection opens.
}

void SetComMenu(app::Program& program, std::uint8_t port, bool alreadyChecked) {
    if (alreadyChecked) return;
    if (port != 1 && port != 2) return;
    window::Form& form = program.form;
    form.setMenuChecked(Menu::ComPort, 0, port == 1);
    form.setMenuChecked(Menu::ComPort, 1, port == 2);
    program.session.ports.comPort = port;
    program.svc.settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
}

void mnuOptionsComPortContents_Click(app::Program& program, int index) {
    window::Form& form = program.form;
    switch (index) {
        case 0:
        case 1:
            SetComMenu(program, static_cast<std::uint8_t>(index + 1), form.menuItem(Menu::ComPort, index).checked);
            break;
        case kRefreshItem:
            // Probing closes and reopens ports: never under a running transfer.
            if (program.session.transfer.kind != TransferKind::None) return;
            program.link.refreshingComPorts = true;
            com_start(program);
            OpenComPort(program);
            CloseConnection(program, kCloseNormal);
            program.link.refreshingComPorts = false;
            break;
        default: break;
    }
}

void mnuOptionsSpeedContents_Click(app::Program& program, int index) {
    if (index != 0 && index != 1) return;
    window::Form& form = program.form;
    if (form.menuItem(Menu::Speed, index).checked) return;
    form.setMenuChecked(Menu::Speed, index, true);
    form.setMenuChecked(Menu::Speed, 1 - index, false);
    program.svc.settings.write(platform::kFileGroup, kSpeedKey, index == 0 ? "0" : "1");
}

}  // namespace panelsmith::link
