#include "app/link_operator.h"

#include "app/link_notices.h"
#include "app/program.h"
#include "platform/serial_port.h"
#include "window/frame.h"

namespace panelsmith::app {

namespace {

constexpr int kTransferStatusPanel = 2;
constexpr int kComPortSeparatorItem = 2;

}  // namespace

void LinkOperator::showStatus(link::Status status) {
    const char* shown = "";
    switch (status) {
        case link::Status::Idle: break;
        case link::Status::Retrieving: shown = text::kRetrieving; break;
        case link::Status::Sending: shown = text::kSending; break;
    }
    m_program.form.setStatusPanel(kTransferStatusPanel, shown);
}

void LinkOperator::notify(link::Notice notice) {
    const NoticeBox& box = noticeBox(notice);
    m_program.message(box.text, box.icon);
}

void LinkOperator::enableCommands(bool enabled) { window::EnableCommunicationsGUI(m_program, enabled); }

void LinkOperator::portChoiceChanged(const link::ComPortChoice& ports) {
    window::Form& form = m_program.form;
    bool anyUsable = false;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const int item = port - platform::kFirstComPort;
        const bool usable = ports.available[static_cast<std::size_t>(port)];
        form.setMenuVisible(window::Menu::ComPort, item, usable);
        if (!usable) continue;
        form.setMenuChecked(window::Menu::ComPort, item, port == ports.comPort);
        anyUsable = true;
    }
    form.setMenuVisible(window::Menu::ComPort, kComPortSeparatorItem, anyUsable);
}

}  // namespace panelsmith::app
