#pragma once

#include "link/operator_side.h"

namespace panelsmith::app {

class Program;

/// The operator's side of the link: the status panel, the message boxes of the link's
/// notices, the transfer-sensitive commands and the Com Port menu.
class LinkOperator final : public link::OperatorSide {
public:
    /// Keeps `program`, which the link's calls reach; it may be built after this object.
    explicit LinkOperator(Program& program) : m_program(program) {}

    /// Writes the status text into status-bar panel 2 (Idle empties it).
    void showStatus(link::Status status) override;
    /// Shows the notice's message box.
    void notify(link::Notice notice) override;
    /// EnableCommunicationsGUI.
    void enableCommands(bool enabled) override;
    /// portreset: the Com Port menu shows the usable ports and the port stored under
    /// "Comm" is chosen when usable, else the first usable one (then stored).
    int choosePort(const link::ComPortChoice& ports) override;
    /// Writes the transfer's line to the journal (journalTransfer).
    void transferEnded(const link::TransferState& transfer) override;

private:
    Program& m_program;
};

}  // namespace panelsmith::app
