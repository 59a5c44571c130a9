#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fakes/program_fixture.h"
#include "window/events.h"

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
    EXPECT_EQ(CountCharacter(std::string(300, 'x'), 'x'), 255);
}

struct PassCase {
    const char* name;
    std::string text;
    std::string afterOnePass;
};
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

TEST(RemoveInvalidCharactersTest, LongRunsOfOneCharacterStayInBounds) {
    EXPECT_EQ(RemoveInvalidCharacters(std::string(300, '\x01') + "A"), "A");
}

// The text boxes: each pass that removed something tells the operator once; the
// nested passes run inside the write, so their messages come first.
struct BoxCase {
    const char* name;
    int box;
    std::string typed;
    std::string kept;
    int messages;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }


class TextBoxFilterTest : public ::testing::TestWithParam<BoxCase> {
protected:
    fakes::ProgramFixture fixture;
};

TEST_P(TextBoxFilterTest, RemovesInvalidCharactersPassByPass) {
    const BoxCase& c = GetParam();
    fixture.form().operatorSetText(c.box, c.typed);
    EXPECT_EQ(fixture.form().txt(c.box).text(), c.kept);
    const auto& shown = fixture.platform.messageBox.shown;
    ASSERT_EQ(static_cast<int>(shown.size()), c.messages);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, "Invalid character");
        EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxFilterTest,
    ::testing::Values(BoxCase{"ValidText", 0, "NO VIDEO", "NO VIDEO", 0},
                      BoxCase{"OneControlCharacter", 0, "NO\tVIDEO", "NOVIDEO", 1},
                      BoxCase{"TwoDifferentSideBySide", 1, "AUDIO\x01\x02" "ERR", "AUDIOERR", 2},
                      BoxCase{"ThreeDifferentSideBySideTakeTwoPasses", 0, "\x01\x02\x03" "VID", "VID", 2},
                      BoxCase{"SameOneTwiceInOnePass", 3, "Z4\x01" "10\x01", "Z410", 1},
                      BoxCase{"InputBCardIdToo", 4, "CARD\x80" "B", "CARDB", 1}),
    [](const auto& info) { return info.param.name; });

TEST(TextBoxFilter, ProgramWritesAreFilteredLikeTyping) {
    fakes::ProgramFixture fixture;
    fixture.form().txt(1).setText("AUDIO\x02\x03");
    EXPECT_EQ(fixture.form().txt(1).text(), "AUDIO");
    EXPECT_EQ(fixture.platform.messageBox.shown.size(), 2u);
}

}  // namespace
}  // namespace panelsmith::window
