#include "platform/qt/display_probe.h"

#include <xcb/xcb.h>

namespace panelsmith::platform::qt {

bool x11DisplayAnswers(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    // A failed connection is still an object to free, in an error state.
    const bool answers = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr) xcb_disconnect(connection);
    return answers;
}

}  // namespace panelsmith::platform::qt
