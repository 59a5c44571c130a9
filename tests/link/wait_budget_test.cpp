// A wait on the virtual clock that would never end fails its test by name and is ended,
// so that a fault in the link shows within seconds instead of at the runner's time-out.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "fakes/fakes.h"
#include "fakes/wait_budget.h"

namespace panelsmith::fakes {
namespace {

using std::chrono::hours;

struct Outcome {
    bool waitEnded = false;
    bool shuttingDown = false;
};

/// Waits for what never comes, on a clock given `budget`, with a timer ticking every
/// second (a wait that moves virtual time) or none (a wait that spins in place).
Outcome waitForNothing(WaitBudget budget, bool ticking) {
    VirtualClock::setBudget(budget, failForSpentBudget);
    VirtualClock clock;
    VirtualClock::setBudget(kTestWaitBudget, failForSpentBudget);
    std::unique_ptr<platform::Timer> tick = clock.create(Millis{1000}, [] {});
    tick->setEnabled(ticking);
    // A spin is a wait of no time, again and again; a budget that does not end it leaves
    // the rounds to run out, so that the test fails rather than hangs.
    constexpr int kRounds = 100'000;
    Outcome outcome;
    if (ticking) {
        outcome.waitEnded = !clock.waitUntil([] { return false; }, hours(1000)) && clock.now() < hours(1000);
    } else {
        for (int round = 0; round < kRounds && !clock.shuttingDown(); ++round)
            clock.waitUntil([] { return false; }, Millis{0});
        outcome.waitEnded = clock.shuttingDown();
    }
    outcome.shuttingDown = clock.shuttingDown();
    return outcome;
}

Outcome g_outcome;

TEST(WaitBudgetTest, AWaitThatOutlastsItsVirtualTimeFailsByName) {
    EXPECT_NONFATAL_FAILURE(g_outcome = waitForNothing({Millis{60 * 1000}, 1'000'000}, true),
                            "WaitBudgetTest.AWaitThatOutlastsItsVirtualTimeFailsByName: the waits spent");
    EXPECT_TRUE(g_outcome.waitEnded);
    EXPECT_TRUE(g_outcome.shuttingDown);
}

TEST(WaitBudgetTest, AWaitThatSpinsInPlaceFailsByName) {
    EXPECT_NONFATAL_FAILURE(g_outcome = waitForNothing({hours(1), 1000}, false),
                            "WaitBudgetTest.AWaitThatSpinsInPlaceFailsByName: the waits spent");
    EXPECT_TRUE(g_outcome.waitEnded);
    EXPECT_TRUE(g_outcome.shuttingDown);
}

}  // namespace
}  // namespace panelsmith::fakes
