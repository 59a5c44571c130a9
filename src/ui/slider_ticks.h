#pragma once

#include <QSlider>

namespace panelsmith::ui {

/// Tick marks closer together than this many pixels run into one another.
inline constexpr int kLeastTickGap = 8;

/// The slider units from one tick mark to the next where the thumb travels `travel`
/// pixels over `range` units: the slider's large change `step`, or where its marks
/// would stand closer than `kLeastTickGap`, the least multiple of it whose marks do
/// not. Without travel or range, the whole range (a mark at each end). At least 1.
int tickInterval(int travel, int range, int step);

/// A slider whose tick marks stand out from the window's background whatever the palette:
/// Fusion draws them a shade darker than the background, which on a dark palette hardly
/// shows. The style draws the groove and the handle; the marks are drawn here, where
/// Fusion draws them, in `edgeColour`.
class TickedSlider final : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace panelsmith::ui
