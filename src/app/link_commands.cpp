/*
 * Builds the Com Port menu from the ports found by the last probe and keeps the operator's port
 * under "Comm" in the settings. It also handles clicks on the Com Port and Speed menus. portreset
 * and chosenComPort read that stored value, and SetComMenu writes it and passes the choice to the
 * link. `ports.devices` and `ports.available` are indexed by the port number itself.
 */
#include "app/link_commands.h"

#include <array>
#include <string>

#include "app/port_assignment.h"
#include "app/port_texts.h"
#include "app/program.h"
#include "link/port_choice.h"
#include "platform/serial_port.h"

namespace panelsmith::app {

namespace {

using window::MenuItem;

// The Com Port menu's item of each port, from platform::kFirstComPort.
constexpr std::array kPortItems = {MenuItem::ComPort1, MenuItem::ComPort2};
// Each port in the range needs one menu item here; widening the range without adding an item fails
// to compile.
static_assert(kPortItems.size() == platform::kLastComPort - platform::kFirstComPort + 1);
constexpr std::string_view kCommKey = "Comm";
constexpr std::string_view kNoPortStored = "-1";
constexpr std::string_view kSpeedKey = "Speed";

// `port` must lie between kFirstComPort and kLastComPort; the first port maps to index 0.
MenuItem itemOf(int port) { return kPortItems[static_cast<std::size_t>(port - platform::kFirstComPort)]; }

}  // namespace

int portreset(Program& program, const link::ComPortChoice& ports) {
    window::Form& form = program.form;
    platform::Settings& settings = program.svc.settings;

    // Shown first and hidden again below when no port is usable.
    form.setMenuVisible(MenuItem::ComPortSeparator, true);
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const MenuItem item = itemOf(port);
        // Every port's caption is rewritten, that of an unusable port too, even though its item is
        // then hidden.
        form.setMenuCaption(item,
                            comPortCaption(window::designCaption(item), ports.devices[static_cast<std::size_t>(port)]));
    }
    // 0 stands for "no port chosen yet" in both loops below.
    int chosen = 0;
    const std::string stored = settings.read(platform::kFileGroup, kCommKey, kNoPortStored);
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const MenuItem item = itemOf(port);
        if (!ports.available[static_cast<std::size_t>(port)]) {
            form.setMenuVisible(item, false);
            continue;
        }
        form.setMenuVisible(item, true);
        form.setMenuChecked(item, false);
        // The stored port is taken only when it is usable: "2" with COM2 present checks COM2. With
        // COM2 absent, the next loop stores and checks the first usable port.
        if (chosen == 0 && stored == std::to_string(port)) {
            form.setMenuChecked(item, true);
            chosen = port;
        }
    }
    for (int port = platform::kFirstComPort; chosen == 0 && port <= platform::kLastComPort; ++port) {
        if (!ports.available[static_cast<std::size_t>(port)]) continue;
        settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
        form.setMenuChecked(itemOf(port), true);
        chosen = port;
    }
    // With no usable port, port 1 is returned but nothing is stored or checked.
    if (chosen == 0) {
        form.setMenuVisible(MenuItem::ComPortSeparator, false);
        chosen = platform::kFirstComPort;
    }
    return chosen;
}

// A stored value that names no port, such as the default "-1", falls back to the link's port;
// usability is not checked here.
int chosenComPort(const Program& program) {
    const std::string stored = program.svc.settings.read(platform::kFileGroup, kCommKey, kNoPortStored);
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port)
        if (stored == std::to_string(port)) return port;
    return program.link.session.ports.comPort;
}

void SetComMenu(Program& program, std::uint8_t port, bool alreadyChecked) {
    if (alreadyChecked) return;
    if (port != 1 && port != 2) return;
    window::Form& form = program.form;
    form.setMenuChecked(MenuItem::ComPort1, port == 1);
    form.setMenuChecked(MenuItem::ComPort2, port == 2);
    // The link is told before the choice is stored, and both happen only on a real change.
    link::chooseComPort(program.link, port);
    program.svc.settings.write(platform::kFileGroup, kCommKey, std::to_string(port));
}

void GetClicked(Program& program) { link::GetClicked(program.link); }

void SendConfiguration(Program& program) { link::SendConfiguration(program.link); }

void mnuOptionsComPortContents_Click(Program& program, MenuItem item) {
    switch (item) {
        // The check mark is read before SetComMenu moves it, so a click on the checked port does
        // nothing.
        case MenuItem::ComPort1: SetComMenu(program, 1, program.form.menuItem(item).checked); break;
        case MenuItem::ComPort2: SetComMenu(program, 2, program.form.menuItem(item).checked); break;
        case MenuItem::ComPortRefresh: link::refreshComPorts(program.link); break;
        case MenuItem::ComPortAssign: ShowPortAssignment({program.link, program.form, program.portAssignment}); break;
        default: break;
    }
}

void mnuOptionsSpeedContents_Click(Program& program, MenuItem item) {
    if (item != MenuItem::Speed1200 && item != MenuItem::Speed9600) return;
    const bool slow = item == MenuItem::Speed1200;
    window::Form& form = program.form;
    // A click on the item already checked stores nothing; otherwise 1200 is stored as "0" and 9600
    // as "1".
    if (form.menuItem(item).checked) return;
    form.setMenuChecked(item, true);
    form.setMenuChecked(slow ? MenuItem::Speed9600 : MenuItem::Speed1200, false);
    program.svc.settings.write(platform::kFileGroup, kSpeedKey, slow ? "0" : "1");
}

}  // namespace panelsmith::app
