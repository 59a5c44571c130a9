#pragma once

// Whether the window's display server answers, asked before the toolkit starts: the
// toolkit ends the whole program with an abort when it cannot reach the display it was
// told to use.

#include <string>

struct xcb_connection_t;

namespace panelsmith::platform::qt {

/// A connection to the X server at `display` (as DISPLAY names it; empty: DISPLAY
/// itself), kept while the probe lives; it sends nothing but the connection's setup.
/// Keep it until the toolkit has connected: a server with no other client (a bare Xvfb)
/// resets as its last client leaves and refuses connections while it does, so a probe
/// that hung up at once would make the toolkit's own connection fail.
class X11DisplayProbe {
public:
    explicit X11DisplayProbe(const std::string& display);
    ~X11DisplayProbe();
    X11DisplayProbe(const X11DisplayProbe&) = delete;
    X11DisplayProbe& operator=(const X11DisplayProbe&) = delete;

    /// Whether the server answered.
    bool answers() const;

private:
    xcb_connection_t* connection_;
};

}  // namespace panelsmith::platform::qt
