/*
 * Tests the character filters from window/text_filter.h: removing one character, counting one
 * character, and a single pass of RemoveInvalidCharacters. Going by the cases below, that pass
 * keeps only bytes 0x20 to 0x7e and removes the examined invalid byte everywhere in the string at
 * once.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "window/text_filter.h"

namespace panelsmith::window {
namespace {

using namespace std::string_literals;

TEST(TextFilterTest, RemoveCharacterTakesEveryOccurrenceExactly) {
    EXPECT_EQ(RemoveCharacter("a\x01" "b\x01", '\x01'), "ab");
    EXPECT_EQ(RemoveCharacter("Abc", 'a'), "Abc");  // case-sensitive
    EXPECT_EQ(RemoveCharacter("", 'a'), "");
}

TEST(TextFilterTest, CountCharacterStopsAtAByte) {
    EXPECT_EQ(CountCharacter("a\x01" "b\x01", '\x01'), 2);
    EXPECT_EQ(CountCharacter("abc", 'z'), 0);
    // Counting is capped: 300 matching bytes count as 255.
    EXPECT_EQ(CountCharacter(std::string(300, 'x'), 'x'), 255);
}

// One row of the table: name labels the generated test, text is the input, and afterOnePass is the
// expected result of one call.
struct PassCase {
    const char* name;
    std::string text;
    std::string afterOnePass;
};
// Lets gtest name a failing case by its label rather than dumping the struct's bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }


class RemoveInvalidCharactersTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(RemoveInvalidCharactersTest, OnePass) { EXPECT_EQ(RemoveInvalidCharacters(GetParam().text), GetParam().afterOnePass); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveInvalidCharactersTest,
    ::testing::Values(
        PassCase{"Empty", "", ""},
        PassCase{"AllShown", " VIDEO ERROR ~!", " VIDEO ERROR ~!"},
        PassCase{"BoundsKept", "\x20\x7e", "\x20\x7e"},
        PassCase{"ControlCharacter", "AB\tC", "ABC"},
        PassCase{"Delete", "AB\x7f", "AB"},
        PassCase{"HighByte", "caf\xe9", "caf"},
        PassCase{"Nul", "A\0B"s, "AB"},
        PassCase{"SameCharacterEverywhereGoesAtOnce", "\x01" "A\x01\x01" "B\x01", "AB"},
        // The character that slides into the examined place waits for the next pass.
        PassCase{"DifferentNeighbourStays", "A\x01\x02" "B", "A\x02" "B"},
        PassCase{"ThreeDifferentInARow", "\x01\x02\x03", "\x02"},
        PassCase{"SeparatedOnesGoTogether", "\x01" "A\x02" "B", "AB"},
        PassCase{"LastCharacter", "ABC\x1f", "ABC"}),
    [](const auto& info) { return info.param.name; });

// A run of 300 identical bytes is longer than CountCharacter's cap of 255, yet one call is
// expected to remove every one of them and leave only "A".
TEST(RemoveInvalidCharactersTest, LongRunsOfOneCharacterStayInBounds) {
    EXPECT_EQ(RemoveInvalidCharacters(std::string(300, '\x01') + "A"), "A");
}

}  // namespace
}  // namespace panelsmith::window
