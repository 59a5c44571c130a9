// The fake timers tick as Qt's do when a tick lets events run: not again inside their own
// tick, unless started afresh (tests/qt/qt_timers_test.cpp holds Qt's to the same).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fakes/fakes.h"
#include "fakes/nested_tick.h"

namespace panelsmith::fakes {
namespace {

TEST(FakeTimerTest, ATimerTicksInsideItsOwnTickOnlyWhenStartedAfresh) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "started afresh in its tick" : "left running");
        VirtualClock clock;
        const NestedTickRun run = runNestedTick(clock, clock, clock, restart);
        EXPECT_TRUE(run.waited);
        EXPECT_EQ(run.ticksInside > 0, restart);
        EXPECT_GT(run.otherTicksInside, 0);
    }
}

TEST(FakeTimerTest, DueTimesThatPassDuringItsTickAreLeftOut) {
    // A 100 ms timer whose first tick, at 100 ms, waits until 650 ms. Its next tick keeps
    // its step when other events ran meanwhile (they found it due and moved it on); when
    // none did, it comes an interval after the wait's end.
    struct Row {
        bool otherTimer;
        Millis nextTick;
    };
    for (const Row row : {Row{true, Millis{700}}, Row{false, Millis{750}}}) {
        SCOPED_TRACE(row.otherTimer ? "another timer ticks meanwhile" : "nothing else runs");
        VirtualClock clock;
        std::vector<Millis> ticks;
        const std::unique_ptr<platform::Timer> timer = clock.create(Millis{100}, [&] {
            ticks.push_back(clock.now());
            if (ticks.size() == 1) clock.waitUntil([] { return false; }, Millis{550});
        });
        const std::unique_ptr<platform::Timer> other = clock.create(Millis{30}, [] {});
        other->setEnabled(row.otherTimer);
        timer->setEnabled(true);
        clock.advance(Millis{800});
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks[0], Millis{100});
        EXPECT_EQ(ticks[1], row.nextTick);
    }
}

}  // namespace
}  // namespace panelsmith::fakes
