/*
 * Carries out the link's calls on the operator's side by forwarding each one to the program. The
 * transfer status goes into the status-bar panel and notices become message boxes. Command
 * enabling, port choice and the end-of-transfer journal line are passed to their helpers.
 */
#include "app/link_operator.h"

#include "app/journal.h"
#include "app/link_commands.h"
#include "app/link_notices.h"
#include "app/port_texts.h"
#include "app/program.h"
#include "window/frame.h"

namespace panelsmith::app {

void LinkOperator::showStatus(link::Status status) {
    // Idle keeps this empty text, so the panel is cleared when no transfer runs.
    const char* shown = "";
    switch (status) {
        case link::Status::Idle: break;
        case link::Status::Retrieving: shown = text::kRetrieving; break;
        case link::Status::Sending: shown = text::kSending; break;
    }
    m_program.form.setStatusPanel(window::kTransferStatusPanel, shown);
}

void LinkOperator::notify(link::Notice notice) {
    // The icon always comes from the notice's row; for the two port notices below, the text is
    // built from the current port choice instead of the row's fixed text.
    const NoticeBox& box = noticeBox(notice);
    // The boxes that say no port is available or the port went name the ports and why.
    if (notice == link::Notice::NoComPort)
        m_program.message(noComPortText(m_program.link.session.ports, chosenComPort(m_program)), box.icon);
    else if (notice == link::Notice::PortUnexpectedlyClosed)
        m_program.message(portLostText(m_program.link.session.ports), box.icon);
    else
        m_program.message(box.text, box.icon);
}

void LinkOperator::enableCommands(bool enabled) { window::EnableCommunicationsGUI(m_program.form, enabled); }

int LinkOperator::choosePort(const link::ComPortChoice& ports) { return portreset(m_program, ports); }

void LinkOperator::transferEnded(const link::TransferState& transfer) { journalTransfer(m_program, transfer); }

}  // namespace panelsmith::app
