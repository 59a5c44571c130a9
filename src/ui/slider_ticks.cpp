#include "ui/slider_ticks.h"

#include <algorithm>
#include <cstdint>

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

}  // namespace panelsmith::ui
