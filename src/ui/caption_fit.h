#pragma once

class QLabel;
class QPoint;
class QRect;
class QWidget;

namespace panelsmith::ui {

/// Where a label's text stands, in its parent's coordinates: the text's own width and
/// line height, placed in the label by its alignment.
QRect captionTextBox(const QLabel& label);

/// Records where the model puts a caption; `fitCaptions` moves it from there.
void setCaptionHome(QLabel& label, const QPoint& home);

/// Keeps the captions (labels) that `container` holds whole and clear of what stands
/// beside them on their line: a caption whose text would touch or run into a control
/// moves away from it, and one whose text would run out of its frame moves back
/// inside, as far as the room on its line allows. `bordered`: the container draws a
/// border (a frame with one, a page) that captions stay within; a borderless frame
/// grows to what it holds instead. Only the view moves; the window model keeps the
/// positions it has. Call it again whenever a control in the container moved, changed
/// its text or was shown or hidden.
void fitCaptions(QWidget* container, bool bordered);

/// What fitting has cost since the program started, for tests and measurements:
/// containers fitted, and texts shaped to measure them (each text once per font).
struct CaptionFitCounts {
    long containersFitted = 0;
    long textsMeasured = 0;
};
CaptionFitCounts captionFitCounts();

}  // namespace panelsmith::ui
