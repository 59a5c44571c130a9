#include "app/link_commands.h"

#include <string>

#include "app/program.h"
#include "link/port_choice.h"
#include "platform/serial_port.h"

namespace panelsmith::app {

namespace {

using window::Menu;

constexpr int kCom1Item = 0;
constexpr int kCom2Item = 1;
constexpr int kSeparatorItem = 2;
constexpr int kRefreshItem = 3;
constexpr std::string_view kCommKey = "Comm";
constexpr std::string_view kNoPortStored = "-1";
constexpr std::string_view kSpeedKey = "Speed";

int itemOf(int port) { return port - platform::kFirstComPort; }

}  // namespace

int portreset(Program& program, const link::ComPortChoice& ports) {
    window::Form& form = program.form;
    platform::Settings& settings = program.svc.settings;

    form.setMenuVisible(Menu::ComPort, kSeparatorItem, true);
    int chosen = 0;
    const std::string stored = settings.read(platform::kFileGroup, kCommKey, kNoPortStored);
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const int item = itemOf(port);
        if (!ports.available[static_cast<std::size_t>(port)]) {
            form.setMenuVisible(Menu::ComPort, item, false);
            continue;
        }
        form.setMenuVisible(Menu::ComPort, item, true);
        form.setMenuChecked(Menu::ComPort, item, false);
        if (chosen == 0 && stored == std::to_string(port)) {
            form.setMenuChecked(Menu::ComPort, item, true);
            chosen = port;
        }
    }
    for (int port = platform::kFirstComPort; chosen == 0 && port <= platform::kLastComPort; ++port) {
        if (!ports.available[static_cast<std::size_t>(port)]) continue;
        settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
        form.setMenuChecked(Menu::ComPort, itemOf(port), true);
        chosen = port;
    }
    if (chosen == 0) {
        form.setMenuVisible(Menu::ComPort, kSeparatorItem, false);
        chosen = platform::kFirstComPort;
    }
    return chosen;
}

void SetComMenu(Program& program, std::uint8_t port, bool alreadyChecked) {
    if (alreadyChecked) return;
    if (port != 1 && port != 2) return;
    window::Form& form = program.form;
    form.setMenuChecked(Menu::ComPort, kCom1Item, port == 1);
    form.setMenuChecked(Menu::ComPort, kCom2Item, port == 2);
    link::chooseComPort(program.link, port);
    program.svc.settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
}

void GetClicked(Program& program) { link::GetClicked(program.link); }

void SendConfiguration(Program& program) { link::SendConfiguration(program.link); }

void mnuOptionsComPortContents_Click(Program& program, int index) {
    switch (index) {
        case kCom1Item:
        case kCom2Item:
            SetComMenu(program, static_cast<std::uint8_t>(index + 1), program.form.menuItem(Menu::ComPort, index).checked);
            break;
        case kRefreshItem: link::refreshComPorts(program.link); break;
        default: break;
    }
}

void mnuOptionsSpeedContents_Click(Program& program, int index) {
    if (index != 0 && index != 1) return;
    window::Form& form = program.form;
    if (form.menuItem(Menu::Speed, index).checked) return;
    form.setMenuChecked(Menu::Speed, index, true);
    form.setMenuChecked(Menu::Speed, 1 - index, false);
    program.svc.settings.write(platform::kFileGroup, kSpeedKey, index == 0 ? "0" : "1");
}

}  // namespace panelsmith::app
