#include "formats/single10/fields.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/single_input_table_checks.h"

namespace panelsmith::formats::single10 {
namespace {

using setup::testing::isLossOfAudio;

bool wholeElements(Encoding e) {
    switch (e) {
        case Encoding::List:
        case Encoding::Option:
        case Encoding::Check:
        case Encoding::ColourCode:
        case Encoding::LossOfAudioPairs:
        case Encoding::LossOfAudio12:
        case Encoding::LossOfAudio34:
        case Encoding::Unowned: return false;
        default: return true;
    }
}

// Every bit of the 191 elements belongs to exactly one row, the bits no field has
// included, and the rows run in element order.
TEST(Format10Table, CoversEveryBitOnceInElementOrder) {
    int next = 0;
    for (const Field& f : kFields) {
        ASSERT_EQ(f.streamStart(), next) << f.name << " at " << f.element << "." << f.bit;
        ASSERT_GE(f.width, 1) << f.name;
        if (wholeElements(f.encoding)) {
            EXPECT_EQ(f.bit, 7) << f.name;
            EXPECT_EQ(f.width % kBitsPerElement, 0) << f.name;
        } else {
            EXPECT_GE(f.shift(), 0) << f.name << " runs into the next element";
        }
        next += f.width;
    }
    EXPECT_EQ(next, static_cast<int>(kImageSize) * kBitsPerElement);
}

TEST(Format10Table, TheElementsWithoutAFieldAreKept) {
    std::set<int> kept;
    for (const Field& f : kFields) {
        if (f.encoding != Encoding::Kept) continue;
        for (int e = f.element; e < f.element + f.width / kBitsPerElement; ++e) kept.insert(e);
    }
    std::set<int> expected = {34, 35};
    for (int e = 170; e <= 175; ++e) expected.insert(e);
    for (int e = 180; e <= 189; ++e) expected.insert(e);
    EXPECT_EQ(kept, expected);
}

// The bits of packed elements that no field has.
TEST(Format10Table, TheUnownedBitsAreThoseOfTheLayout) {
    std::map<int, int> unowned;  // element -> mask
    for (const Field& f : kFields)
        if (f.encoding == Encoding::Unowned) unowned[f.element] |= ((1 << f.width) - 1) << f.shift();
    const std::map<int, int> expected = {
        {2, 0x01},   {9, 0x03},   {37, 0x01},  {38, 0x0F},  {39, 0x03},  {46, 0x03},  {47, 0x03},
        {48, 0x03},  {74, 0x03},  {75, 0x03},  {76, 0x03},  {77, 0x03},  {78, 0x07},  {82, 0x02},
        {85, 0x02},  {131, 0x19}, {132, 0x83}, {169, 0x07}, {176, 0x3F}, {179, 0x1F},
    };
    EXPECT_EQ(unowned, expected);
}

TEST(Format10Table, NamesAreUnique) {
    std::set<std::string_view> names;
    for (const Field& f : kFields)
        if (f.encoding != Encoding::Unowned && f.encoding != Encoding::Kept) {
            EXPECT_TRUE(names.insert(f.name).second) << f.name;
        }
}

TEST(Format10Table, EveryCodeFitsItsWidthAndNamesAnItemOnce) {
    setup::testing::expectCodesFitAndNameEachItemOnce(kFields);
}

TEST(Format10Table, ConstantsFitTheirElement) {
    for (const Field& f : kFields)
        if (f.encoding == Encoding::Constant) {
            EXPECT_LT(f.k, 256) << f.name;
        }
    EXPECT_EQ(kFields[0].k, 24);
    EXPECT_EQ(kFields[1].k, 10);
}

// Each field has its own controls, except a colour button (its code and its triple)
// and each fault's loss-of-audio box and list (three bits).
TEST(Format10Table, NoControlBelongsToTwoFields) {
    // The encodings of this format alone stand for a slider, but for the rows that have
    // no controls.
    setup::testing::expectNoControlBelongsToTwoFields(kFields, [](Encoding e) {
        return e != Encoding::Constant && e != Encoding::Unowned && e != Encoding::Kept;
    });
}

// A Fault 2 condition sits three elements after its Fault 1 twin, at the same bit, and
// belongs to chkCheckBox(41 - i).
TEST(Format10Table, Fault2ConditionsAreTheTwinsOfFault1) {
    std::map<std::string, const Field*> fault1;
    std::vector<const Field*> fault2;
    for (const Field& f : kFields) {
        const std::string name(f.name);
        if (name.rfind("Fault1", 0) == 0 && (f.encoding == Encoding::Check || isLossOfAudio(f.encoding)))
            fault1[name.substr(6)] = &f;
        if (name.rfind("Fault2", 0) == 0 && (f.encoding == Encoding::Check || isLossOfAudio(f.encoding)))
            fault2.push_back(&f);
    }
    ASSERT_EQ(fault1.size(), 23u);
    ASSERT_EQ(fault2.size(), 23u);
    for (const Field* two : fault2) {
        const Field* one = fault1.at(std::string(two->name).substr(6));
        EXPECT_EQ(two->element, one->element + 3) << two->name;
        EXPECT_EQ(two->bit, one->bit) << two->name;
        EXPECT_EQ(two->encoding, one->encoding) << two->name;
        EXPECT_EQ(two->control, 41 - one->control) << two->name;
    }
}

// The loss-of-audio box and list are set at the last of their three bits.
TEST(Format10Table, LossOfAudioAppliesAtItsLastBit) { setup::testing::expectLossOfAudioAppliesAtItsLastBit(kFields); }

// Each colour code has the triple of its own button.
TEST(Format10Table, EachColourCodeHasItsTriple) {
    std::map<int, int> codes, triples;
    for (const Field& f : kFields) {
        if (f.encoding == Encoding::ColourCode) ++codes[f.control];
        if (f.encoding == Encoding::CustomColour) ++triples[f.control];
    }
    const std::map<int, int> once = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
    EXPECT_EQ(codes, once);
    EXPECT_EQ(triples, once);
}

}  // namespace
}  // namespace panelsmith::formats::single10
