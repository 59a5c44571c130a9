#include "app/link_commands.h"

#include <cstdint>

#include "app/program.h"
#include "link/com_ports.h"

namespace panelsmith::app {

namespace {

using window::Menu;

constexpr int kCom1Item = 0;
constexpr int kCom2Item = 1;
constexpr int kRefreshItem = 3;
constexpr std::string_view kSpeedKey = "Speed";

}  // namespace

void GetClicked(Program& program) { link::GetClicked(program.link); }

void SendConfiguration(Program& program) { link::SendConfiguration(program.link); }

void mnuOptionsComPortContents_Click(Program& program, int index) {
    switch (index) {
        case kCom1Item:
        case kCom2Item:
            link::SetComMenu(program.link, static_cast<std::uint8_t>(index + 1),
                             program.form.menuItem(Menu::ComPort, index).checked);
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
