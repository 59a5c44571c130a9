/*
 * Checks tickInterval against a table of slider sizes: each row gives the slider's travel in
 * pixels, its range and its large change, with the mark spacing expected back. Every row is named
 * so that a failing row can be found.
 */
#include <gtest/gtest.h>

#include "ui/slider_ticks.h"

namespace panelsmith::ui {
namespace {

TEST(SliderTicksTest, TheLargeChangeApartOrTheLeastMultipleThatLeavesRoom) {
    struct Case {
        const char* slider;
        int travel, range, step;
        int interval;
    };
    // The two rows with range 25 and step 5 mark where the spacing doubles. Five gaps across 40 px
    // are 8 px each, which keeps 5. Across 39 px they are 7.8 px each, which gives 10. The last
    // row keeps that 8 px at a scale where the arithmetic must not overflow: a range of 2e9 with a
    // spacing of 1.6e8 is 12.5 gaps across 100 px.
    const Case cases[] = {
        {"room to spare", 200, 39, 5, 5},
        {"bar-graph position across, 0 to 39 on 56 px", 56, 39, 5, 10},
        {"bar-graph position down, 0 to 19 on 36 px", 36, 19, 5, 5},
        {"marks exactly the least gap apart", 40, 25, 5, 5},
        {"one pixel short of it", 39, 25, 5, 10},
        {"a large change of 0 counts as 1", 100, 20, 0, 2},
        {"never more than the range", 10, 10, 5, 10},
        {"a large change beyond the range", 100, 3, 5, 5},
        {"no travel: only the ends", 0, 39, 5, 39},
        {"no range", 50, 0, 5, 5},
        {"a range too wide for int arithmetic", 100, 2'000'000'000, 1, 160'000'000},
    };
    for (const Case& c : cases) EXPECT_EQ(tickInterval(c.travel, c.range, c.step), c.interval) << c.slider;
}

}  // namespace
}  // namespace panelsmith::ui
