#pragma once

// Where the program's dialogs and boxes come up, and how large: every one belongs to the
// main window (a window manager keeps it over the window, centres it there and gives it
// no task-bar entry of its own), and none is larger than the free area of the screen the
// window is on, whatever the scale.

#include <QSize>

class QDialog;
class QScreen;
class QWidget;

namespace panelsmith::platform::qt {

/// The program's main window, which every dialog and box belongs to from now on; null
/// when it goes. The window is not owned.
void setMainWindow(QWidget* window);

/// The window a dialog or box that opens now belongs to: the modal dialog open over the
/// main window if there is one (a box raised from a dialog stays over that dialog), else
/// the main window once it is shown, else the active window (before the main window
/// shows). Which window of the desktop is active (another program's, or none, as when
/// the program was started from a file manager) makes no difference.
QWidget* dialogOwner();

/// The room a dialog that belongs to `owner` has: the free area of the owner's screen (the
/// primary screen without an owner), less what the window system puts round a window (as
/// measured round the owner's window; nothing while it has not told).
QSize dialogRoom(const QWidget* owner);

/// Sizes `dialog` (not yet shown) to `wanted`, bounded by the room it has over `owner`, and
/// keeps it on the screen from then on (keepOnScreen).
void fitDialog(QWidget& dialog, QSize wanted, const QWidget* owner);

/// From now on, whenever `dialog` shows, moves or changes size, keeps it, frame and all,
/// inside the free area of its screen: smaller where it is larger than that area (as far as
/// its minimum size lets it), and moved in where it reaches past an edge. Each time it
/// shows it comes up centred over its owner (its parent's window), as far as the free
/// area lets it. What the window manager puts round it is known only once it shows, so
/// the first fit may be a little off.
void keepOnScreen(QWidget& dialog);

/// Centres `dialog`, frame and all, over its owner now, inside the free area of its
/// screen: for a dialog that takes its size only inside its own Show event, after it.
void centreOverOwner(QWidget& dialog);

/// Lays `body` into `dialog` inside a frameless scroll area that shows its bars only where
/// the dialog is smaller than `body`'s size hint, so that every control can still be
/// reached on a small screen; `below` (the dialog's buttons, or none) lies under the
/// scroll area, outside it, always in view. Returns the size the dialog needs to show
/// `body` and `below` whole, for fitDialog.
QSize scrollWhereTooSmall(QDialog& dialog, QWidget* body, QWidget* below = nullptr);

}  // namespace panelsmith::platform::qt
