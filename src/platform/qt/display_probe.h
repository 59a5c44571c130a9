#pragma once

// Whether the window's display server answers, asked before the toolkit starts: the
// toolkit ends the whole program with an abort when it cannot reach the display it was
// told to use.

#include <string>

namespace panelsmith::platform::qt {

/// Whether an X server answers at `display` (as DISPLAY names it; empty: DISPLAY
/// itself). Connects and disconnects at once; sends nothing but the connection's setup.
bool x11DisplayAnswers(const std::string& display);

}  // namespace panelsmith::platform::qt
