#pragma once

#include "platform/message_box.h"

namespace panelsmith::platform::qt {

/// Message boxes as QMessageBox, modal over the window that is active when they open.
class QtMessageBox final : public MessageBox {
public:
    MessageAnswer show(const std::string& text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok,
                       std::string_view title = kProgramTitle) override;
};

}  // namespace panelsmith::platform::qt
