#pragma once

#include <vector>

class QRect;
class QWidget;

namespace panelsmith::ui {

/// Whether two boxes stand on one line of the screen: one lies within the other's
/// height, or each one's vertical middle lies within the other's height. Rows of a
/// frame differ in height (an option pair's group stands a little above its caption,
/// a list a little above its row); a button beside a frame shares the frame's line,
/// while a tall control that starts lower down than a row does not join it.
bool onOneLine(const QRect& a, const QRect& b);

/// Sorts sibling widgets into reading order by their geometry: line by line from the
/// top, left to right within a line. A line holds the widgets that stand on one line
/// (`onOneLine`) with its topmost widget.
void sortInReadingOrder(std::vector<QWidget*>& siblings);

/// Sorts sibling widgets column by column: a column holds the widgets whose spans
/// across the screen overlap, directly or through others; columns go from the left,
/// each one in reading order (`sortInReadingOrder`), so top to bottom.
void sortInColumns(std::vector<QWidget*>& siblings);

/// The widgets under `root` that take focus, frame by frame in reading order: a child
/// that takes focus is one place in the order, and a child that holds such widgets (a
/// frame, a page) gives all of its own, in the same order, before the next child. The
/// children of a holder in `byColumn` go column by column (`sortInColumns`) instead.
/// Hidden widgets keep their place, so the order holds whichever of them are shown.
std::vector<QWidget*> focusOrder(QWidget* root, const std::vector<const QWidget*>& byColumn = {});

/// Makes the focus chain follow `order` (widgets that take no focus are skipped), and
/// each set of option buttons that share a parent (an option pair) one stop of the
/// Tab key: the chosen button takes Tab focus, or the first one shown when none is
/// chosen; its partner is reached with the arrow keys or the mouse.
void applyFocusOrder(const std::vector<QWidget*>& order);

}  // namespace panelsmith::ui
