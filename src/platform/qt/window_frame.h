#pragma once

// What the window manager puts round a top-level window (its title bar and borders), as
// it says itself on X11, in the screen's own pixels: Qt learns it only once the window is
// shown, and in its scaled pixels, rounded, so that a window fitted by Qt's word may reach
// a pixel or more past the screen's edge, or be framed only after a window manager has
// taken it for larger than the screen.

#include <optional>

#include <QMargins>

class QWindow;

namespace panelsmith::platform::qt {

/// The frame round `window` in the screen's pixels (left, top, right, bottom), as the
/// window manager gives it in the window's _NET_FRAME_EXTENTS. For a window not yet shown
/// the window manager is asked what it would put round it (_NET_REQUEST_FRAME_EXTENTS),
/// where it says it answers that, and its answer waited for, at most a second. Nothing
/// off X11, without a window manager, or without its word.
std::optional<QMargins> windowManagerFrame(QWindow& window);

}  // namespace panelsmith::platform::qt
