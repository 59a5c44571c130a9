#pragma once

// What a fuzz target does when a property it checks does not hold: says which and where,
// and aborts, so that libFuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

namespace panelsmith::fuzz {

[[noreturn]] inline void propertyBroken(const char* property, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

}  // namespace panelsmith::fuzz

/// Checks a property of the code under test, in every build type (assert would vanish
/// in release builds, where the fuzzers run fastest).
#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::panelsmith::fuzz::propertyBroken(#condition, __FILE__, __LINE__))
