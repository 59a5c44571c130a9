#pragma once

// Tests on the virtual clock spend a bounded budget in their waits: a fault in the link
// that keeps a wait going for ever (a limit that keeps moving, a wait that spins) fails
// the test that ran into it, by name, within seconds, and the clock's shut-down request
// ends every wait, as the program's own exit does. Included by the link's fixtures; one
// inclusion in a test program installs it for all of its tests.

#include <gtest/gtest.h>

#include <string>

#include "fakes/fakes.h"

namespace panelsmith::fakes {

/// Far more than any test's waits need (the longest runs a few hundred transfers, a few
/// hours of virtual time, each pass of its waits a timer tick or a delivery), and still
/// spent within seconds where a fault keeps a wait going.
inline constexpr WaitBudget kTestWaitBudget{Millis{24 * 60 * 60 * 1000}, 20'000'000};

/// Fails the running test, by name, for the budget its clock spent.
inline void failForSpentBudget(const std::string& what) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(outside any test)");
    ADD_FAILURE() << name << ": " << what;
}

inline const bool kTestWaitBudgetInstalled = [] {
    VirtualClock::setBudget(kTestWaitBudget, failForSpentBudget);
    return true;
}();

}  // namespace panelsmith::fakes
