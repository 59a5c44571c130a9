#include "ui/slider_ticks.h"

#include <algorithm>
#include <cstdint>

#include <QColor>
#include <QCursor>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include "ui/contrast.h"

namespace panelsmith::ui {

int tickInterval(int travel, int range, int step) {
    const int unit = std::max(1, step);
    if (travel <= 0 || range <= 0) return std::max(range, unit);
    // Marks `unit * k` apart stand `unit * k * travel / range` pixels apart; the least k
    // that makes that kLeastTickGap or more.
    const std::int64_t needed = std::int64_t{kLeastTickGap} * range;
    const std::int64_t perStep = std::int64_t{unit} * travel;
    const std::int64_t steps = std::max<std::int64_t>(1, (needed + perStep - 1) / perStep);
    return static_cast<int>(std::min<std::int64_t>(steps * unit, std::max(range, unit)));
}

void TickedSlider::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    // The handle lit as the style lights it under the pointer, and sunk while dragged.
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (isSliderDown()) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    } else if (underMouse() && handle.contains(mapFromGlobal(QCursor::pos()))) {
        option.activeSubControls = QStyle::SC_SliderHandle;
    }

    if (tickPosition() != NoTicks) {
        // Where Fusion puts them: a mark every tick interval from the minimum and one at
        // the maximum, under the handle's centre at each value, the end marks a pixel longer.
        painter.setPen(edgeColour(palette()));
        const bool across = orientation() == Qt::Horizontal;
        const int length = style()->pixelMetric(QStyle::PM_SliderLength, &option, this);
        const int reach = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, &option, this);
        const int span = (across ? width() : height()) - length;
        const int far = (across ? height() : width()) - 1;
        const std::int64_t interval = std::max(1, tickInterval() > 0 ? tickInterval() : pageStep());
        for (std::int64_t value = minimum();; value += interval) {
            const int at = static_cast<int>(std::min<std::int64_t>(value, maximum()));
            const int pos = QStyle::sliderPositionFromValue(minimum(), maximum(), at, span, option.upsideDown) + length / 2;
            const int start = at == minimum() || at == maximum() ? 1 : 2;
            if ((tickPosition() & TicksAbove) != 0) {
                if (across)
                    painter.drawLine(pos, start, pos, reach);
                else
                    painter.drawLine(start, pos, reach, pos);
            }
            if ((tickPosition() & TicksBelow) != 0) {
                if (across)
                    painter.drawLine(pos, far - start, pos, far - reach);
                else
                    painter.drawLine(far - start, pos, far - reach, pos);
            }
            if (at == maximum()) break;
        }
    }
    painter.drawComplexControl(QStyle::CC_Slider, option);
}

}  // namespace panelsmith::ui
