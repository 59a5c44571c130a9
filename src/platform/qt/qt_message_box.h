#pragma once

#include "platform/event_pump.h"
#include "platform/message_box.h"

namespace panelsmith::platform::qt {

/// Message boxes as QMessageBox, modal over the main window (or the dialog open over it).
/// Once the program is shutting down (`events` says so) no box opens any more: the
/// window is gone and nobody is there to answer; a question then counts as No.
class QtMessageBox final : public MessageBox {
public:
    explicit QtMessageBox(const EventPump* events = nullptr) : m_events(events) {}
    MessageAnswer show(const std::string& text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok,
                       std::string_view title = kProgramTitle) override;

private:
    const EventPump* m_events;
};

}  // namespace panelsmith::platform::qt
