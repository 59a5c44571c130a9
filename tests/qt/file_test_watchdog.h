#pragma once

// A bound of their own for the tests of the file road, those that open real paths (the
// file store, the settings file, the file dialogs). A blocking open or read there (a named
// pipe opened without O_NONBLOCK waits for a writer that never comes) would otherwise hold
// the whole binary until CTest's timeout, with no word of the case. A test file joins with
// PANELSMITH_FILE_ROAD_TESTS(); every test defined in it is then watched: one that has run
// for kFileTestBound, its thread asleep without CPU time for the last kFileTestStillness,
// has its name printed and ends the binary with a failure.

#include <chrono>

namespace panelsmith::watchdog {

/// How long a test of the file road may run before the watchdog looks at it; their own
/// work takes milliseconds.
inline constexpr std::chrono::milliseconds kFileTestBound{5000};
/// How long the test's thread must have slept without CPU time to count as blocked rather
/// than slow: a test the machine's load holds back waits for the processor or the disk,
/// not asleep, and still gets the processor now and then.
inline constexpr std::chrono::milliseconds kFileTestStillness{2000};

/// Marks every test defined in the source file `file` (its __FILE__) as one of the file
/// road. Returns true, for the static initialiser of PANELSMITH_FILE_ROAD_TESTS.
bool watchTestsOf(const char* file);

/// Adds the watchdog to GoogleTest's listeners. Call once, after InitGoogleTest.
void installFileRoadWatchdog();

}  // namespace panelsmith::watchdog

#define PANELSMITH_FILE_ROAD_TESTS()                                          \
    [[maybe_unused]] static const bool panelsmithFileRoadTestsWatched = \
        ::panelsmith::watchdog::watchTestsOf(__FILE__)
