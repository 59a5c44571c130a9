// Qt's timers, as the program uses them, when a tick lets events run: the timer does not
// tick again inside its own tick unless started afresh (the fakes are held to the same in
// tests/link/fake_timer_test.cpp).
#include <gtest/gtest.h>

#include "fakes/nested_tick.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_timers.h"

namespace panelsmith::platform::qt {
namespace {

TEST(QtTimersTest, ATimerTicksInsideItsOwnTickOnlyWhenStartedAfresh) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "started afresh in its tick" : "left running");
        QtTimerFactory timers;
        QtEventPump events;
        QtClock clock;
        const fakes::NestedTickRun run = fakes::runNestedTick(timers, events, clock, restart);
        EXPECT_TRUE(run.waited);
        EXPECT_EQ(run.ticksInside > 0, restart);
        EXPECT_GT(run.otherTicksInside, 0);
    }
}

}  // namespace
}  // namespace panelsmith::platform::qt
