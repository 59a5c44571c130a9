#pragma once

// How far colours stand out from one another, reckoned as the web's accessibility
// guidelines do, and colours chosen to stand out far enough whatever the palette: a
// dark desktop's colours sit close together, where the style's shades of the
// background vanish.

#include <span>

#include <QColor>

class QPalette;

namespace panelsmith::ui {

/// What the guidelines ask of text, disabled text included: it must be read.
inline constexpr double kLeastTextContrast = 4.5;
/// What they ask of the parts of a control that show where it is (a check box's edge).
inline constexpr double kLeastEdgeContrast = 3.0;

/// The contrast of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);

/// `from`, or where it stands out from one of `backgrounds` by less than `least`, the
/// colour nearest to it on the way to `towards` that stands out from all of them by that
/// much; `towards` itself where none does.
QColor standingOut(const QColor& from, const QColor& towards, std::span<const QColor> backgrounds, double least);

/// The colour of a line that shows where a control is on `palette`'s window (a slider's
/// tick marks, the edge of a check box or an option button): halfway between the window's
/// text and its background, or nearer the text where that stands out less than
/// kLeastEdgeContrast. Of the palette's current colour group.
QColor edgeColour(const QPalette& palette);

}  // namespace panelsmith::ui
