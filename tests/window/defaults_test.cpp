#include "window/defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bits.h"
#include "app/card_type.h"
#include "fakes/program_fixture.h"

namespace panelsmith::window {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The single-input factory image as the card's documentation gives it, with the bits
// of the four text fields left 0 (they hold the program's own default texts).
const Bytes kSingleInputGolden = [] {
    Bytes image = {24, 11, 0,   99,  64,  64,  64, 64, 84, 2,  10, 13, 1,  144, 97, 13,   // 0-15
                   16, 1,  16,  0,   140, 81,  24, 11, 128, 145, 250, 128, 0, 57, 71, 41,  // 16-31
                   107, 114, 0, 96,  0,   95,  223, 128, 96, 0, 0,  0,  96, 0,   95, 223,  // 32-47
                   128, 96, 0,  0,   32,  129, 2,  2,  8,  0,  96, 0,  0,  3,   0,  128,   // 48-63
                   0,  0,  128, 0,   0,   120, 120, 1, 128, 1, 32, 157, 2, 96,  19, 29,   // 64-79
                   89};                                                                  // 80
    image.resize(143, 0);
    image[107] = 8;
    image[135] = 16;
    const std::uint8_t tail[] = {148, 42, 0, 9, 0, 0, 0};
    std::copy(std::begin(tail), std::end(tail), image.begin() + 136);
    return image;
}();

struct TextField {
    int element, bit;
    const char* text;
};
constexpr TextField kSingleInputTexts[] = {
    {81, 7, "VIDEO ERROR"}, {94, 6, "AUDIO ERROR"}, {109, 6, "Z410QRL"}, {122, 5, "VIDEO SOURCE"}};

bool inText(long long streamBit) {
    for (const TextField& t : kSingleInputTexts) {
        const long long first = static_cast<long long>(t.element) * 8 + (7 - t.bit);
        if (streamBit >= first && streamBit < first + app::kTextFieldBits) return true;
    }
    return false;
}

TEST(FactoryDefaults, SingleInputImageMatchesItsTableOutsideTheTexts) {
    const auto image = singleInputDefaults();
    ASSERT_EQ(image.size(), kSingleInputGolden.size());
    for (long long bit = 0; bit < 143 * 8; ++bit) {
        if (inText(bit)) continue;
        const auto e = static_cast<std::size_t>(bit / 8);
        const int mask = 0x80 >> (bit % 8);
        ASSERT_EQ(image[e] & mask, kSingleInputGolden[e] & mask) << "element " << e << " bit " << 7 - bit % 8;
    }
}

TEST(FactoryDefaults, SingleInputTextsAreTheProgramsOwn) {
    const auto image = singleInputDefaults();
    for (const TextField& t : kSingleInputTexts) {
        EXPECT_EQ(app::GetStringFromTS(image, t.element - 1, t.bit), t.text);
        // The unused places hold the filler, not zero bits (which would read as spaces).
        const long long lastPlace = static_cast<long long>(t.element) * 8 + (7 - t.bit) + 14 * 7;
        EXPECT_EQ(app::getField(image, static_cast<int>(lastPlace / 8) - 1, 7 - static_cast<int>(lastPlace % 8), 7),
                  app::kTextFiller);
    }
}

std::string textAt(std::span<const std::uint8_t> image, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < first + 16 && image[i] != 0; ++i) text.push_back(static_cast<char>(image[i]));
    return text;
}

TEST(FactoryDefaults, DualInputImageMatchesItsTable) {
    Bytes golden = {24, 3, 1, 14, 10, 2, 8, 4, 10, 1, 0, 16, 10, 0, 1, 0,           // 0-15
                    33, 17, 1, 17, 33, 0, 5, 0, 23, 14, 10, 2, 8, 4, 10, 1,          // 16-31
                    0, 16, 10, 0, 1, 0, 33, 17, 1, 17, 33, 0, 5, 0, 23, 12,          // 32-47
                    12, 12, 12, 1, 1, 1, 1, 0};                                      // 48-55
    auto text = [&golden](std::string_view s) {
        golden.insert(golden.end(), s.begin(), s.end());
        golden.resize(golden.size() + 16 - s.size(), 0);
    };
    auto bytes = [&golden](std::initializer_list<int> values) {
        for (int v : values) golden.push_back(static_cast<std::uint8_t>(v));
    };
    text("VIDEO SOURCE A");
    text("VIDEO SOURCE B");
    bytes({0, 0, 68, 68, 21, 21, 15, 0, 0, 4, 4, 4, 4, 15, 15, 16, 16, 16, 16, 17, 0, 0, 1, 0, 0, 6, 17, 0, 0, 1, 0, 0,
           6, 0, 1, 1, 0, 0, 128, 0, 0, 0, 0, 15, 0, 0, 128, 0, 0, 0, 0, 15, 0, 0, 30, 30, 30, 30});
    text("VIDEO ERROR");
    text("AUDIO ERROR");
    text("VIDEO ERROR");
    text("AUDIO ERROR");
    bytes({64, 64, 0, 0, 3, 3, 0, 255, 96, 255, 96, 20, 20, 90, 90, 20, 20, 20, 20, 20, 20, 30, 30, 0, 90, 0, 90,
           36, 36, 41, 41, 21, 21, 172, 128, 172, 128, 172, 128, 172, 128, 0, 192, 0, 191, 191, 0, 192, 0, 0, 0,
           192, 0, 191, 191, 0, 192, 0, 0, 0, 192, 0, 191, 191, 0, 192, 0, 0, 0, 192, 0, 191, 191, 0, 192, 0, 0, 12,
           12, 32, 64, 32, 64, 32, 64, 32, 64, 32, 64, 32, 64, 0, 1, 1, 0, 0, 0, 2, 1});
    text("Z411QRL-PX (A)");
    text("Z411QRL-PX (B)");
    bytes({0, 0, 255, 255, 255, 255, 0});
    const auto image = dualInputDefaults();
    ASSERT_EQ(golden.size(), 348u);
    EXPECT_EQ(Bytes(image.begin(), image.end()), golden);
    // Landmarks of the layout.
    EXPECT_EQ(textAt(image, 56), "VIDEO SOURCE A");
    EXPECT_EQ(textAt(image, 325), "Z411QRL-PX (B)");
    EXPECT_EQ(image[2], 1);
    EXPECT_EQ(image[216], 0);
    EXPECT_EQ(image[342], 0);
    EXPECT_EQ(image[347], 0);
}

class SetDefaultValuesTest : public ::testing::Test {
protected:
    fakes::ProgramFixture fixture;
    app::Program& p() { return fixture.p(); }
};

TEST_F(SetDefaultValuesTest, LoadsTheImageOfTheCurrentCardTypeWhateverTheSizeBefore) {
    struct Case {
        int cardType;
        std::size_t sizeBefore;
        std::span<const std::uint8_t> expected;
    };
    const Case cases[] = {{1, 191, singleInputDefaults()}, {1, 1, singleInputDefaults()},
                          {1, 143, singleInputDefaults()}, {2, 347, dualInputDefaults()},
                          {2, 143, dualInputDefaults()},   {2, 348, dualInputDefaults()}};
    for (const Case& c : cases) {
        app::SetCurrentCardType(p(), c.cardType);
        p().state.transSetup.assign(c.sizeBefore, 0xAA);
        SetDefaultValues(p());
        EXPECT_EQ(p().state.transSetup, Bytes(c.expected.begin(), c.expected.end()))
            << "card type " << c.cardType << ", " << c.sizeBefore << " elements before";
        SetDefaultValues(p());
        EXPECT_EQ(p().state.transSetup, Bytes(c.expected.begin(), c.expected.end()));
    }
}

TEST_F(SetDefaultValuesTest, AlwaysTheNewestVersionAndNothingElseChanges) {
    p().state.setupVersionZ410 = 10;
    p().state.setupVersionZ411 = 2;
    p().state.fileIsQrl = true;
    app::SetCurrentCardType(p(), 1);
    SetDefaultValues(p());
    EXPECT_EQ(p().state.transSetup[1], 11);
    app::SetCurrentCardType(p(), 2);
    SetDefaultValues(p());
    EXPECT_EQ(p().state.transSetup[1], 3);
    EXPECT_EQ(p().state.setupVersionZ410, 10);
    EXPECT_EQ(p().state.setupVersionZ411, 2);
    EXPECT_TRUE(p().state.fileIsQrl);
}

}  // namespace
}  // namespace panelsmith::window
