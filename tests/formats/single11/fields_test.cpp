/*
 * Checks that the format-11 field table is consistent. The fields must tile the bit stream in
 * order and end exactly at the image's last byte. Names must be unique, each encoding must have
 * the width and controls it needs, and no control may belong to two fields. The Fault 2 run must
 * mirror the Fault 1 run, and only the two fault-logic fields may be marked last.
 */
#include "formats/single11/fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/single11/format11.h"
#include "formats/single_input_table_checks.h"

namespace panelsmith::formats::single11 {
namespace {

using setup::testing::isLossOfAudio;

// next is the bit where the following field must begin; each field's start must equal it, so a gap
// or overlap fails at the first field that shows it.
TEST(Format11Table, CoversTheStreamExactlyOnceInStreamOrder) {
    int next = 0;
    for (const Field& f : kFields) {
        ASSERT_EQ(f.streamStart(), next) << f.name << " does not start where the previous field ends";
        ASSERT_GE(f.bit, 0) << f.name;
        ASSERT_LE(f.bit, 7) << f.name;
        ASSERT_GE(f.width, 1) << f.name;
        next += f.width;
    }
    EXPECT_EQ(next, kStreamBits);
    // The stream must fill whole bytes from its first element up to the image size, with none left
    // over.
    EXPECT_EQ(kFirstStreamElement + kStreamBits / 8, static_cast<int>(kImageSize));
}

TEST(Format11Table, NamesAreUnique) {
    std::set<std::string_view> names;
    for (const Field& f : kFields) EXPECT_TRUE(names.insert(f.name).second) << f.name;
}

TEST(Format11Table, EveryCodeFitsItsWidthAndNamesAnItemOnce) {
    setup::testing::expectCodesFitAndNameEachItemOnce(kFields);
}

TEST(Format11Table, EncodingsHaveTheirWidthsAndControls) {
    for (const Field& f : kFields) {
        EXPECT_GE(f.control, 0) << f.name;
        switch (f.encoding) {
            case Encoding::Option:
                EXPECT_EQ(f.width, 1) << f.name;
                EXPECT_GE(f.other, 0) << f.name;
                EXPECT_NE(f.other, f.control) << f.name;
                break;
            case Encoding::Latched:
                EXPECT_GE(f.other, 0) << f.name;
                EXPECT_GE(f.slider, 0) << f.name;
                break;
            case Encoding::Check: EXPECT_EQ(f.width, 1) << f.name; break;
            case Encoding::ColourCode: EXPECT_EQ(f.width, 3) << f.name; break;
            case Encoding::CustomColour: EXPECT_EQ(f.width, 24) << f.name; break;
            case Encoding::Text: EXPECT_EQ(f.width, 105) << f.name; break;
            default: break;
        }
        if (isLossOfAudio(f.encoding)) {
            EXPECT_EQ(f.width, 1) << f.name;
        }
        // Only Offset fields may carry a nonzero k.
        if (f.encoding != Encoding::Offset) {
            EXPECT_EQ(f.k, 0) << f.name << ": k on a field without a slider";
        }
    }
}

TEST(Format11Table, NoControlBelongsToTwoFields) {
    // The lambda tells the shared helper which encodings are Offset fields.
    setup::testing::expectNoControlBelongsToTwoFields(kFields, [](Encoding e) { return e == Encoding::Offset; });
}

// The Fault 2 condition at a place in its run belongs to the twin of the Fault 1 box
// at that place: chkCheckBox(41 - i).
TEST(Format11Table, Fault2ConditionsAreTheTwinsOfFault1) {
    // The run begins at the Fault1VideoInvalid entry, and each Fault 2 twin sits 23 entries after
    // its Fault 1 partner.
    constexpr int kConditions = 23;
    std::size_t first = 0;
    while (kFields[first].name != "Fault1VideoInvalid") ++first;
    for (int i = 0; i < kConditions; ++i) {
        const Field& one = kFields[first + static_cast<std::size_t>(i)];
        const Field& two = kFields[first + static_cast<std::size_t>(i + kConditions)];
        EXPECT_EQ(one.encoding, two.encoding) << one.name;
        // For example, a Fault 1 field on box 5 must pair with a Fault 2 field on box 36.
        EXPECT_EQ(two.control, 41 - one.control) << one.name << " / " << two.name;
        // substr(6) drops the first six characters of each name, so the rest of the two names must
        // match.
        EXPECT_EQ(std::string_view(two.name).substr(6), std::string_view(one.name).substr(6));
    }
}

TEST(Format11Table, LossOfAudioAppliesAtItsLastBit) { setup::testing::expectLossOfAudioAppliesAtItsLastBit(kFields); }

TEST(Format11Table, OnlyTheFaultLogicGoesLast) {
    std::set<std::string_view> last;
    for (const Field& f : kFields)
        if (f.last) last.insert(f.name);
    // The comparison is of whole sets, so a missing flag or an extra field marked last both fail.
    EXPECT_EQ(last, (std::set<std::string_view>{"Fault1Logic", "Fault2Logic"}));
}

}  // namespace
}  // namespace panelsmith::formats::single11
