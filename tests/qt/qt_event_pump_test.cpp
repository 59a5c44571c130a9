#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "platform/qt/qt_event_pump.h"

namespace panelsmith::platform::qt {
namespace {

using std::chrono::milliseconds;

TEST(QtEventPumpTest, WaitEndsWhenTheConditionHolds) {
    QtEventPump pump;
    bool done = false;
    QTimer::singleShot(50, [&done] { done = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(pump.waitUntil([&done] { return done; }, milliseconds(5000)));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(QtEventPumpTest, WaitEndsAtItsTimeoutWithoutSpinning) {
    QtEventPump pump;
    int checks = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(pump.waitUntil(
        [&checks] {
            ++checks;
            return false;
        },
        milliseconds(300)));
    EXPECT_GE(clock.elapsed(), 295);
    EXPECT_LT(clock.elapsed(), 2000);
    // Nothing happened in between, so the condition was looked at only a few times.
    EXPECT_LT(checks, 20);
}

TEST(QtEventPumpTest, ShutdownEndsTheRunningWaitAndEveryLaterOne) {
    QtEventPump pump;
    QTimer::singleShot(50, [&pump] { pump.requestShutdown(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(pump.waitUntil([] { return false; }, milliseconds(10000)));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(pump.shuttingDown());

    clock.restart();
    EXPECT_FALSE(pump.waitUntil([] { return false; }, milliseconds(10000)));
    EXPECT_LT(clock.elapsed(), 100);
    // A condition that already holds is still reported.
    EXPECT_TRUE(pump.waitUntil([] { return true; }, milliseconds(10000)));
}

TEST(QtEventPumpTest, NestedWaitsEachKeepTheirOwnDeadline) {
    QtEventPump pump;
    bool innerTimedOut = false;
    bool outerDone = false;
    // Inside the outer wait an event handler waits too (a command waiting for the card
    // while another waits for the operator).
    QTimer::singleShot(20, [&] {
        innerTimedOut = !pump.waitUntil([] { return false; }, milliseconds(100));
        outerDone = true;
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(pump.waitUntil([&outerDone] { return outerDone; }, milliseconds(5000)));
    EXPECT_TRUE(innerTimedOut);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(QtEventPumpTest, ProcessEventsRunsWhatIsPending) {
    QtEventPump pump;
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    while (!ran && clock.elapsed() < 1000) pump.processEvents();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace panelsmith::platform::qt
