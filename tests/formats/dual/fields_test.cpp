// The tables of the dual-input image checked against the layout's byte map, against
// themselves (no bit claimed twice, every bit named or spare) and against the window
// laid out for the dual-input card.

#include "formats/dual/fields.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/dual/dual_window.h"
#include "window/accessibility.h"

namespace panelsmith::formats::dual {
namespace {

using testing::DualInputWindow;
using testing::namedBits;
using window::Kind;

// Inclusive range of elements: span(3, 5) gives {3, 4, 5}. A first past last gives an empty set.
std::set<int> span(int first, int last) {
    std::set<int> out;
    for (int e = first; e <= last; ++e) out.insert(e);
    return out;
}
// Union of the parts. Elements listed in more than one part, such as 55 in each input's map, are
// kept once.
std::set<int> join(std::initializer_list<std::set<int>> parts) {
    std::set<int> out;
    for (const auto& part : parts) out.insert(part.begin(), part.end());
    return out;
}
// Every step-th element from first up to last inclusive: every(221, 241, 2) gives the 11 odd
// elements 221, 223, …, 241.
std::set<int> every(int first, int last, int step) {
    std::set<int> out;
    for (int e = first; e <= last; e += step) out.insert(e);
    return out;
}

// Takes `all` by value, so the caller's set is left as it was. Erasing an element that is not
// there changes nothing.
std::set<int> without(std::set<int> all, const std::set<int>& gone) {
    for (int e : gone) all.erase(e);
    return all;
}

// Covers every element a field spans, from its first to its last. So a multi-element field such as
// a text or a word adds all its bytes, not just the first.
std::set<int> elementsOfTable(std::span<const Field> fields) {
    std::set<int> out;
    for (const Field& f : fields)
        for (int e = f.element; e <= f.lastElement(); ++e) out.insert(e);
    return out;
}

// The byte map of the layout, written out independently of the tables. From 221 on the
// inputs alternate odd (A) and even (B), but for the closed-captioning duration, which
// takes 233-234 (A) and 235-236 (B).
const std::set<int> kSharedMap = {55, 94, 95, 96, 101, 102, 121, 301, 306, 341};
// The odd run 221..241 less 235, plus 234, leaves Input A with 233 and 234 for the duration. The
// even run for B, less 234 plus 235, gives B 235 and 236.
const std::set<int> kInputAMap =
    join({span(3, 24), span(47, 48), span(51, 52), {55}, span(56, 71), {88, 90, 92, 97, 98, 103, 104},
          {94, 95, 96, 101, 102}, span(107, 113), {121, 122, 124}, span(126, 133), {142, 143}, span(146, 177),
          {210, 212, 214, 217, 218}, without(every(221, 241, 2), {235}), {234}, span(243, 246), span(251, 268), {287},
          span(289, 294), {301, 302, 304, 306, 341, 343, 344}});
// Lists the same shared elements as Input A's map. This is what makes the shared set turn up in
// both tables.
const std::set<int> kInputBMap =
    join({span(25, 46), span(49, 50), span(53, 54), {55}, span(72, 87), {89, 91, 93, 99, 100, 105, 106},
          {94, 95, 96, 101, 102}, span(114, 120), {121, 123, 125}, span(134, 141), {144, 145}, span(178, 209),
          {211, 213, 215, 219, 220}, without(every(222, 242, 2), {234}), {235}, span(247, 250), span(269, 286), {288},
          span(295, 300), {301, 303, 305, 306, 341, 345, 346}});
// 347 is the common field that the last test expects only from the current version on.
const std::set<int> kCommonMap = join({{307, 308}, span(309, 340), {347}});

// Checks three things: each table against the hand-written map, the table of shared elements, and
// that the image splits into header, untouched, input and common elements.
TEST(DualInputTable, BlocksAndCommonPartFollowTheByteMap) {
    EXPECT_EQ(elementsOfTable(kInputA), kInputAMap);
    EXPECT_EQ(elementsOfTable(kInputB), kInputBMap);
    EXPECT_EQ(elementsOfTable(kCommon), kCommonMap);
    // Scans the whole image, so an element wrongly marked shared outside the maps also fails.
    std::set<int> shared;
    for (int e = 0; e < static_cast<int>(kImageSize); ++e)
        if (isShared(e)) shared.insert(e);
    EXPECT_EQ(shared, kSharedMap);
    // Every element is the header's, one owner's, shared, or nobody's.
    const std::set<int> header = {0, 1};
    const std::set<int> nobody(kUntouchedElements.begin(), kUntouchedElements.end());
    EXPECT_EQ(nobody, (std::set<int>{2, 216, 342}));
    // The union must be exactly 0..347, with no gap and nothing past the end.
    const std::set<int> all = join({header, nobody, kInputAMap, kInputBMap, kCommonMap});
    EXPECT_EQ(all, span(0, 347));
    // Shared elements sit in both input maps, so they are taken out of each and counted once. The
    // sum matches the image size only if no element falls into two of these groups, such as common
    // and an input.
    EXPECT_EQ(header.size() + nobody.size() + without(kInputAMap, kSharedMap).size() +
                  without(kInputBMap, kSharedMap).size() + kSharedMap.size() + kCommonMap.size(),
              kImageSize);
}

// Bits of field elements that no field names: cleared by a build in an own element,
// never written in a shared one.
const std::map<int, std::uint8_t> kSpareBits = [] {
    // Each value is the mask of the bits that no field names. 0xFE means only bit 0 of elements
    // 51..54 is used.
    std::map<int, std::uint8_t> spare;
    for (int e : {51, 52, 53, 54}) spare[e] = 0xFE;
    for (int e : {55, 121, 122, 123, 124, 125, 306, 341, 343, 345}) spare[e] = 0xFC;
    spare[88] = 0xF3;
    spare[89] = 0xFC;
    // 0x88 leaves bits 3 and 7 of these elements unnamed.
    for (int e : {90, 91, 107, 108, 109, 110, 114, 115, 116, 117}) spare[e] = 0x88;
    for (int e : {92, 93, 304, 305, 307}) spare[e] = 0xE0;
    for (int e : {94, 95, 101, 102, 301}) spare[e] = 0xF0;
    for (int e : {111, 118}) spare[e] = 0x08;
    for (int e : {113, 120}) spare[e] = 0xF8;
    // Elements 126..141 hold the fault condition boxes. Each group of four follows the same bit
    // pattern for both faults and both inputs.
    for (int e : {126, 130, 134, 138}) spare[e] = 0x47;
    for (int e : {127, 131, 135, 139}) spare[e] = 0x3C;
    for (int e : {128, 132, 136, 140}) spare[e] = 0x19;
    for (int e : {243, 245, 247, 249, 287, 288}) spare[e] = 0x03;
    for (int e : {244, 246, 248, 250}) spare[e] = 0x1F;
    return spare;
}();

// A shared element is in both input tables. The cross-table check therefore also requires A and B
// to use different bits of it, as the 0xF0 spare mask of element 94 leaves four bits for the two.
TEST(DualInputTable, NoBitIsClaimedTwiceAndEveryOtherBitIsSpare) {
    std::vector<std::uint8_t> claimed(kImageSize, 0);
    for (std::span<const Field> fields :
         {std::span<const Field>(kInputA), std::span<const Field>(kInputB), std::span<const Field>(kCommon)}) {
        // Whole bytes for multi-element fields, the field's mask otherwise.
        const auto bits = namedBits(fields);
        for (std::size_t e = 0; e < kImageSize; ++e) {
            EXPECT_EQ(claimed[e] & bits[e], 0) << "element " << e << " has bits claimed twice";
            claimed[e] |= bits[e];
        }
    }
    // Starts at 3 to skip the header and untouched element 2. Elements nobody claims, such as 216
    // and 342, are skipped by the next line.
    for (int e = 3; e < static_cast<int>(kImageSize); ++e) {
        if (claimed[static_cast<std::size_t>(e)] == 0) continue;
        const auto found = kSpareBits.find(e);
        // An element missing from kSpareBits must have all eight bits named.
        const std::uint8_t spare = found == kSpareBits.end() ? 0 : found->second;
        // The unnamed bits must equal the spare mask exactly. A named bit left out and a spare bit
        // named both fail. The cast drops the high bits that ~ gives after promotion to int.
        EXPECT_EQ(static_cast<std::uint8_t>(~claimed[static_cast<std::size_t>(e)]), spare) << "element " << e;
    }
    // Within one table, no field overlaps another either (the loop above compares tables).
    for (std::span<const Field> fields :
         {std::span<const Field>(kInputA), std::span<const Field>(kInputB), std::span<const Field>(kCommon)}) {
        std::vector<std::uint8_t> seen(kImageSize, 0);
        for (const Field& f : fields)
            for (int e = f.element; e <= f.lastElement(); ++e) {
                // Same per-field bits as namedBits, so both checks agree on what a field owns.
                const std::uint8_t mine = elementsOf(f.encoding) > 1 ? 0xFF : f.mask();
                EXPECT_EQ(seen[static_cast<std::size_t>(e)] & mine, 0) << f.name << " at " << e;
                seen[static_cast<std::size_t>(e)] |= mine;
            }
    }
}

// Names must be unique across Input A and the common part. Input B is not in the set, so its names
// may repeat A's.
TEST(DualInputTable, FieldsHaveTheShapeOfTheirEncoding) {
    std::set<std::string_view> names;
    for (std::span<const Field> fields : {std::span<const Field>(kInputA), std::span<const Field>(kCommon)})
        for (const Field& f : fields) EXPECT_TRUE(names.insert(f.name).second) << f.name << " twice";
    for (std::span<const Field> fields :
         {std::span<const Field>(kInputA), std::span<const Field>(kInputB), std::span<const Field>(kCommon)}) {
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.name));
            EXPECT_GE(f.bit, 0);
            // A field's bits must fit within its element.
            EXPECT_LE(f.bit + f.width, 8);
            EXPECT_GE(f.control, 0);
            switch (f.encoding) {
                case Encoding::Option:
                case Encoding::Check:
                case Encoding::StatusLogEnable: EXPECT_EQ(f.width, 1); break;
                case Encoding::ColourCode: EXPECT_EQ(f.width, 3); break;
                case Encoding::Code:
                    // A field of width 2 can hold at most four codes.
                    EXPECT_LE(f.codes.size(), std::size_t{1} << f.width);
                    EXPECT_FALSE(f.codes.empty());
                    break;
                // Every other encoding takes whole bytes starting at bit 0.
                default:
                    EXPECT_EQ(f.bit, 0);
                    EXPECT_EQ(f.width, 8);
                    break;
            }
            if (f.encoding != Encoding::Code) {
                EXPECT_TRUE(f.codes.empty());
            }
        }
    }
    // Only the video input mode is missing from version 2.
    for (const Field& f : kCommon) EXPECT_EQ(f.sinceVersion, f.element == 347 ? kCurrentVersion : 0) << f.name;
}

// A fault 2 condition sits four elements after its fault 1 twin, in the same bit, and
// belongs to box 41 minus the fault 1 box.
TEST(DualInputTable, Fault2ConditionsAreTheTwinsOfFault1) {
    // Counts the twins found, so a Fault 1 box that is missed or added is caught too.
    int pairs = 0;
    for (const Field& one : kInputA) {
        // Fault 1 boxes sit in elements 126..129. The twin's name swaps the first six characters
        // for "Fault2", and fieldA throws if no field has that name.
        if (one.encoding != Encoding::Check || one.element < 126 || one.element > 129) continue;
        const Field& two = testing::fieldA("Fault2" + std::string(one.name.substr(6)));
        EXPECT_EQ(two.element, one.element + 4) << one.name;
        EXPECT_EQ(two.bit, one.bit) << one.name;
        // Box 15 would pair with box 26.
        EXPECT_EQ(two.control, 41 - one.control) << one.name;
        ++pairs;
    }
    EXPECT_EQ(pairs, 21);
}

// The window the codec works on: every control of the tables exists in the dual-input
// layout, each list has an item for every code, option pairs are partners, and every
// slider's range fits its field.
TEST(DualInputTable, EveryControlExistsAndFitsItsField) {
    // The constructor throws if the defaults are refused, which fails this test before any check
    // runs.
    DualInputWindow w;
    window::Form& form = w.form();
    // An ASSERT inside a lambda returns only from the lambda. The loop therefore goes on to the
    // next field after a missing control.
    auto pairOf = [&](int set, int clear) {
        ASSERT_TRUE(form.has(Kind::Option, set));
        ASSERT_TRUE(form.has(Kind::Option, clear));
        EXPECT_EQ(form.opt(set).partner(), clear);
    };
    auto sliderWithin = [&](int index, int low, int high) {
        ASSERT_TRUE(form.has(Kind::Slider, index));
        EXPECT_GE(form.sld(index).min(), low) << "sldSlider(" << index << ")";
        EXPECT_LE(form.sld(index).max(), high) << "sldSlider(" << index << ")";
    };
    for (std::span<const Field> fields : {std::span<const Field>(kInputA), std::span<const Field>(kCommon)}) {
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.name));
            switch (f.encoding) {
                // The slider must fit the one byte the drawer writes directly.
                case Encoding::Byte: sliderWithin(f.control, 0, 255); break;
                case Encoding::Option:
                case Encoding::StatusLogEnable:
                case Encoding::OptionByte:
                case Encoding::OptionByteBit0: pairOf(f.control, f.other); break;
                case Encoding::Check: EXPECT_TRUE(form.has(Kind::Check, f.control)); break;
                case Encoding::Code: {
                    ASSERT_TRUE(form.has(Kind::Combo, f.control));
                    std::set<int> items;
                    // Each code's list item must be in range and used by no other code.
                    for (int item : f.codes) {
                        EXPECT_GE(item, 0);
                        EXPECT_LT(item, form.cbo(f.control).listCount());
                        EXPECT_TRUE(items.insert(item).second) << "item " << item << " has two codes";
                    }
                    // Together with the checks above, every list item has exactly one code.
                    EXPECT_EQ(static_cast<int>(items.size()), form.cbo(f.control).listCount());
                    break;
                }
                case Encoding::Text: EXPECT_TRUE(form.has(Kind::Text, f.control)); break;
                case Encoding::Latch:
                    // For a latch, the partner of `other` must be `control`, which the window
                    // reads as "until reset".
                    pairOf(f.other, f.control);
                    // Starts at 1 because the drawer writes 0 for the other choice. A slider value
                    // of 0 could not be told apart from it.
                    sliderWithin(f.slider, 1, 255);
                    break;
                // The second byte holds level + 256, so -100 is stored as 255, 156. Level 0 makes
                // both bytes 0.
                case Encoding::SilenceLevel: sliderWithin(f.control, -256, 0); break;
                // Stored high byte first: 1000 is written as 3, 232.
                case Encoding::Word: sliderWithin(f.control, 0, 0xFFFF); break;
                // One position for each of the ten entries of kNoiseLevelCodes, which the drawer
                // picks from with index 0..9.
                case Encoding::NoiseLevel: sliderWithin(f.control, 1, 10); break;
                case Encoding::ColourCode:
                // Colour fields refer to command buttons numbered at most 5.
                case Encoding::ColourTriple: EXPECT_LE(f.control, 5); break;
            }
        }
    }
    // The log channel list belongs to no field, so it is checked on its own.
    EXPECT_TRUE(form.has(Kind::Combo, kLogChannelList));
}

// A screen reader hears which input a control belongs to from the window's own list of
// the settings common to both inputs: it must be the codec's common part, and every
// field of an input's block must be heard with its input.
TEST(DualInputTable, TheWindowKnowsWhichSettingsBothInputsShare) {
    DualInputWindow w;
    const window::Form& form = w.form();
    // The window controls each encoding drives. The default case covers the slider encodings:
    // Byte, SilenceLevel, Word and NoiseLevel.
    auto controlsOf = [](const Field& f) {
        std::vector<std::pair<Kind, int>> out;
        switch (f.encoding) {
            case Encoding::Option:
            case Encoding::StatusLogEnable:
            case Encoding::OptionByte:
            case Encoding::OptionByteBit0: return std::vector<std::pair<Kind, int>>{{Kind::Option, f.control}, {Kind::Option, f.other}};
            case Encoding::Latch:
                return std::vector<std::pair<Kind, int>>{{Kind::Option, f.control}, {Kind::Option, f.other}, {Kind::Slider, f.slider}};
            case Encoding::Check: return std::vector<std::pair<Kind, int>>{{Kind::Check, f.control}};
            case Encoding::Code: return std::vector<std::pair<Kind, int>>{{Kind::Combo, f.control}};
            case Encoding::Text: return std::vector<std::pair<Kind, int>>{{Kind::Text, f.control}};
            case Encoding::ColourCode:
            case Encoding::ColourTriple: return std::vector<std::pair<Kind, int>>{{Kind::Command, f.control}};
            default: return std::vector<std::pair<Kind, int>>{{Kind::Slider, f.control}};
        }
    };
    // Controls of the Common block must be reported common, and those of both input blocks must
    // not.
    for (const Block& block : kBlocks) {
        const bool common = block.input == setup::InputBlock::Common;
        for (const Field& f : block.fields) {
            for (const auto& [kind, index] : controlsOf(f)) {
                EXPECT_EQ(window::commonToBothInputs(form, kind, index), common) << f.name << " " << index;
                // An option pair's frame goes with its buttons.
                if (kind == Kind::Option)
                    EXPECT_EQ(window::commonToBothInputs(form, Kind::Frame, form.opt(index).parent()), common) << f.name;
            }
        }
    }
}

// The codes must match the program's level table element for element and in the same order.
TEST(DualInputTable, NoiseLevelCodesAreTheProgramsLevelTable) {
    DualInputWindow w;
    EXPECT_EQ(w.p().state.lookupTables.levelTable, std::vector<int>(kNoiseLevelCodes.begin(), kNoiseLevelCodes.end()));
}

}  // namespace
}  // namespace panelsmith::formats::dual
