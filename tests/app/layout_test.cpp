/*
 * Checks SetDefaultValues against factory images written out as hex text in the test itself.
 * fromHex turns that text into bytes. The first test sets the card type, fills the held image with
 * 0xAA at several sizes, and expects the current type's factory image after one call and again
 * after a second. The second test checks that the per-card recorded versions and fileIsQrl stay as
 * they were while the loaded image carries the newest version.
 */
#include "app/layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/current_card.h"
#include "app/program.h"
#include "fakes/program_fixture.h"

namespace panelsmith::app {
namespace {

// The factory images as the program has always loaded them, written out here so that the
// expectation does not come from the code under test.
// The single-input card's, format 11.
constexpr std::string_view kSingleInputFactoryImage =
    "18 0B 00 63 40 40 40 40 54 02 0A 0D 01 90 61 0D\n"
    "10 01 10 00 8C 51 18 0B 80 91 FA 80 00 39 47 29\n"
    "6B 72 00 60 00 5F DF 80 60 00 00 00 60 00 5F DF\n"
    "80 60 00 00 20 81 02 02 08 00 60 00 00 03 00 80\n"
    "00 00 80 00 00 78 78 01 80 01 20 9D 02 60 13 1D\n"
    "59 6C A5 22 55 E0 12 B2 64 BD 95 FB F7 EF A1 6A\n"
    "91 4A F0 09 59 32 5E CA FD FB F7 C8 00 3A 28 44\n"
    "83 16 4B 2F DF BF 7E FD FB F7 DB 29 48 95 78 06\n"
    "6B DA B2 46 96 FD FB F0 94 2A 00 09 00 00 00\n";
// The dual-input card's, version 3.
constexpr std::string_view kDualInputFactoryImage =
    "18 03 01 0E 0A 02 08 04 0A 01 00 10 0A 00 01 00\n"
    "21 11 01 11 21 00 05 00 17 0E 0A 02 08 04 0A 01\n"
    "00 10 0A 00 01 00 21 11 01 11 21 00 05 00 17 0C\n"
    "0C 0C 0C 01 01 01 01 00 56 49 44 45 4F 20 53 4F\n"
    "55 52 43 45 20 41 00 00 56 49 44 45 4F 20 53 4F\n"
    "55 52 43 45 20 42 00 00 00 00 44 44 15 15 0F 00\n"
    "00 04 04 04 04 0F 0F 10 10 10 10 11 00 00 01 00\n"
    "00 06 11 00 00 01 00 00 06 00 01 01 00 00 80 00\n"
    "00 00 00 0F 00 00 80 00 00 00 00 0F 00 00 1E 1E\n"
    "1E 1E 56 49 44 45 4F 20 45 52 52 4F 52 00 00 00\n"
    "00 00 41 55 44 49 4F 20 45 52 52 4F 52 00 00 00\n"
    "00 00 56 49 44 45 4F 20 45 52 52 4F 52 00 00 00\n"
    "00 00 41 55 44 49 4F 20 45 52 52 4F 52 00 00 00\n"
    "00 00 40 40 00 00 03 03 00 FF 60 FF 60 14 14 5A\n"
    "5A 14 14 14 14 14 14 1E 1E 00 5A 00 5A 24 24 29\n"
    "29 15 15 AC 80 AC 80 AC 80 AC 80 00 C0 00 BF BF\n"
    "00 C0 00 00 00 C0 00 BF BF 00 C0 00 00 00 C0 00\n"
    "BF BF 00 C0 00 00 00 C0 00 BF BF 00 C0 00 00 0C\n"
    "0C 20 40 20 40 20 40 20 40 20 40 20 40 00 01 01\n"
    "00 00 00 02 01 5A 34 31 31 51 52 4C 2D 50 58 20\n"
    "28 41 29 00 00 5A 34 31 31 51 52 4C 2D 50 58 20\n"
    "28 42 29 00 00 00 00 FF FF FF FF 00\n";

// Reads whitespace-separated hex tokens until the end of the text or the first token that fails to
// parse; newlines are skipped like spaces. A value above FF would keep only its low byte through
// the cast.
Bytes fromHex(std::string_view text) {
    std::istringstream in{std::string(text)};
    Bytes bytes;
    unsigned value = 0;
    while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

class SetDefaultValuesTest : public ::testing::Test {
protected:
    // One fixture serves every case of the loop, so each case starts from what the previous one
    // left, apart from the card type and image it sets.
    fakes::ProgramFixture fixture;
    app::Program& p() { return fixture.p(); }
};

TEST_F(SetDefaultValuesTest, LoadsTheImageOfTheCurrentCardTypeWhateverTheSizeBefore) {
    const Bytes single = fromHex(kSingleInputFactoryImage);
    const Bytes dual = fromHex(kDualInputFactoryImage);
    // Guards the hex text itself, so a dropped or doubled token fails here before any comparison.
    ASSERT_EQ(single.size(), 143u);
    ASSERT_EQ(dual.size(), 348u);
    struct Case {
        int cardType;
        std::size_t sizeBefore;
        // Refers to single or dual, which outlive the loop, so the cases hold no copies.
        const Bytes& expected;
    };
    // The prior sizes fall below, at and above each image's own size, and include the other card's
    // size (143 for the dual card), so the result cannot depend on the previous length.
    const Case cases[] = {{1, 191, single}, {1, 1, single},   {1, 143, single},
                          {2, 347, dual},   {2, 143, dual},   {2, 348, dual}};
    for (const Case& c : cases) {
        app::SetCurrentCardType(p(), setup::CardType{c.cardType});
        // An all-0xAA image equals neither factory image, so a call that left the old bytes in
        // place fails the comparison.
        p().state.transSetup.assign(c.sizeBefore, 0xAA);
        app::SetDefaultValues(p());
        EXPECT_EQ(p().state.transSetup, c.expected) << "card type " << c.cardType << ", " << c.sizeBefore << " elements before";
        // A second call on the defaults already loaded must give the same bytes.
        app::SetDefaultValues(p());
        EXPECT_EQ(p().state.transSetup, c.expected);
    }
}

TEST_F(SetDefaultValuesTest, AlwaysTheNewestVersionAndNothingElseChanges) {
    // The recorded versions are set to values that are not the newest, and fileIsQrl is set, so
    // the test can show that SetDefaultValues neither takes its version from them nor resets them.
    p().state.setupVersionZ410 = 10;
    p().state.setupVersionZ411 = 2;
    p().state.fileIsQrl = true;
    app::SetCurrentCardType(p(), setup::CardType::SingleInput);
    app::SetDefaultValues(p());
    // 11 and 3 match the second byte of each hex table above.
    EXPECT_EQ(p().state.transSetup[1], 11);
    app::SetCurrentCardType(p(), setup::CardType::DualInput);
    app::SetDefaultValues(p());
    EXPECT_EQ(p().state.transSetup[1], 3);
    EXPECT_EQ(p().state.setupVersionZ410, 10);
    EXPECT_EQ(p().state.setupVersionZ411, 2);
    EXPECT_TRUE(p().state.fileIsQrl);
}

}  // namespace
}  // namespace panelsmith::app
