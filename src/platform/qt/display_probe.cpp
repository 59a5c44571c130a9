#include "platform/qt/display_probe.h"

#include <xcb/xcb.h>

namespace panelsmith::platform::qt {

X11DisplayProbe::X11DisplayProbe(const std::string& display)
    : connection_(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}

// A failed connection is still an object to free, in an error state.
X11DisplayProbe::~X11DisplayProbe() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

bool X11DisplayProbe::answers() const { return connection_ != nullptr && xcb_connection_has_error(connection_) == 0; }

}  // namespace panelsmith::platform::qt
