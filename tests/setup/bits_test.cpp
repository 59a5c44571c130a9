/*
 * Tests for the setup helpers that pack values into a byte image, most significant bit first. A
 * field is addressed by b, p and n: it starts at bit p (7 is the top bit, 0 the bottom) of element
 * b + 1 and runs n bits toward lower bits and on into the following elements. CopyBitsToTS writes
 * such fields and getField reads them. CopyStringToTS and GetStringFromTS pack text as seven-bit
 * places, each holding the character code minus 32. Further tests split colours into bytes and
 * convert signed bytes, and table cases run as parameterized suites named by each case.
 */
#include "setup/bits.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace panelsmith::setup {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An image of `size` zero elements with some elements preset.
Bytes image(std::size_t size, std::initializer_list<std::pair<std::size_t, std::uint8_t>> preset = {}) {
    // Elements that are not preset stay zero, so an expected image only has to list the elements a
    // case changes.
    Bytes bytes(size, 0);
    for (auto [element, value] : preset) bytes[element] = value;
    return bytes;
}

// b, p and n address the field as CopyBitsToTS does. after is the whole expected image, so a
// changed bit outside the field fails the case.
struct BitsCase {
    const char* name;
    Bytes before;
    long long value;
    int b, p, n;
    Bytes after;
};
// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const BitsCase& c, std::ostream* os) { *os << c.name; }

class CopyBitsToTSTest : public ::testing::TestWithParam<BitsCase> {};

TEST_P(CopyBitsToTSTest, WritesOnlyTheFieldsBits) {
    const BitsCase& c = GetParam();
    Bytes bytes = c.before;
    CopyBitsToTS(bytes, c.value, c.b, c.p, c.n);
    EXPECT_EQ(bytes, c.after);
}

// Worked case CrossesIntoNextElement: 421 in nine bits is 1 1010 0101. Its top four bits fill bits
// 3..0 of element 5 (0xF0 | 0xD = 0xFD), and the low five fill the top of element 6, whose three
// low ones stay (0x2F). A value that does not fit n bits, negative included, is written as zero.
INSTANTIATE_TEST_SUITE_P(
    Vectors, CopyBitsToTSTest,
    ::testing::Values(
        BitsCase{"ThreeBitsInsideOneElement", image(12, {{11, 0xFF}}), 5, 10, 2, 3, image(12, {{11, 0xFD}})},
        BitsCase{"TooLargeIsZero", image(12, {{11, 0xFF}}), 8, 10, 2, 3, image(12, {{11, 0xF8}})},
        BitsCase{"NegativeIsZero", image(12, {{11, 0xFF}}), -1, 10, 2, 3, image(12, {{11, 0xF8}})},
        BitsCase{"CrossesIntoNextElement", image(8, {{5, 0xFF}, {6, 0xFF}}), 421, 4, 3, 9,
                 image(8, {{5, 0xFD}, {6, 0x2F}})},
        // The field ends at bit 0 of the last element: nothing after it is needed.
        BitsCase{"EndsAtBitZeroOfTheLastElement", image(3, {{2, 0xF0}}), 0xA, 1, 3, 4, image(3, {{2, 0xFA}})},
        BitsCase{"HeaderElementZero", image(2), 24, -1, 7, 8, image(2, {{0, 24}})},
        BitsCase{"ThirtyTwoBits", image(6), 0x89ABCDEFLL, 0, 7, 32, Bytes{0, 0x89, 0xAB, 0xCD, 0xEF, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(FieldAccessors, ReadBackWhatWasWrittenAtEveryPositionAndWidth) {
    std::mt19937 random(11);
    for (int n = 1; n <= kMaxFieldWidth; ++n) {
        for (int p = 0; p < 8; ++p) {
            Bytes bytes(10);
            for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
            const Bytes before = bytes;
            // For n = 32 the mask is written out because shifting 1u by 32 bits is undefined.
            const long long value = static_cast<long long>(random() & ((n == 32) ? 0xFFFFFFFFu : ((1u << n) - 1)));
            CopyBitsToTS(bytes, value, 1, p, n);
            EXPECT_EQ(getField(bytes, 1, p, n), value) << "n=" << n << " p=" << p;
            // Every bit outside the field is as it was.
            const long long first = 2 * 8 + (7 - p);
            for (long long bit = 0; bit < 80; ++bit) {
                if (bit >= first && bit < first + n) continue;
                const auto e = static_cast<std::size_t>(bit / 8);
                const int mask = 0x80 >> (bit % 8);
                ASSERT_EQ(bytes[e] & mask, before[e] & mask) << "n=" << n << " p=" << p << " bit=" << bit;
            }
        }
    }
}

TEST(FieldAccessors, AFieldBeyondTheImageFailsBeforeWritingAnything) {
    Bytes bytes = image(6, {{5, 0x55}});
    // Element 5 holds only bits 3..0 of the field, so a nine-bit field at p = 3 needs element 6,
    // which the six-element image lacks. The check comes before any write, which is why element 5
    // keeps 0x55.
    EXPECT_THROW(CopyBitsToTS(bytes, 0x1FF, 4, 3, 9), std::out_of_range);
    EXPECT_EQ(bytes, image(6, {{5, 0x55}}));
    EXPECT_THROW(getField(bytes, 4, 3, 9), std::out_of_range);
    EXPECT_THROW(CopyStringToTS(bytes, "AB", 0, 7, kTextFieldBits), std::out_of_range);
    EXPECT_EQ(bytes, image(6, {{5, 0x55}}));
    EXPECT_THROW(GetStringFromTS(bytes, 0, 7), std::out_of_range);
    Bytes empty;
    // b = -1 addresses element 0, which an empty image does not have.
    EXPECT_THROW(CopyBitsToTS(empty, 1, -1, 7, 1), std::out_of_range);
}

TEST(FieldAccessors, ABadAddressIsRefused) {
    Bytes bytes(8);
    // p must lie in 0..7 and n in 1..32; each refused call leaves the image all zero.
    EXPECT_THROW(CopyBitsToTS(bytes, 1, 1, 8, 1), std::invalid_argument);
    EXPECT_THROW(CopyBitsToTS(bytes, 1, 1, -1, 1), std::invalid_argument);
    EXPECT_THROW(CopyBitsToTS(bytes, 1, 1, 7, 0), std::invalid_argument);
    EXPECT_THROW(CopyBitsToTS(bytes, 1, 1, 7, 33), std::invalid_argument);
    EXPECT_EQ(bytes, Bytes(8));
}

struct TextCase {
    const char* name;
    std::string text;
    int width;
    bool written;
    Bytes elements5on;  // expected elements from 5 on
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class CopyStringToTSTest : public ::testing::TestWithParam<TextCase> {};

// Fields start at element 5, bit 7 (b = 4, p = 7). Worked: A is 65 - 32 = 33, or 0100001, and B is
// 0100010; packed together they give 01000010 100010.., which is 0x42, 0x88. The result is false
// for a width that is not a multiple of seven, which writes nothing, and for text that has to be
// cut.
TEST_P(CopyStringToTSTest, PacksSevenBitPlaces) {
    const TextCase& c = GetParam();
    Bytes bytes(20, 0);
    EXPECT_EQ(CopyStringToTS(bytes, c.text, 4, 7, c.width), c.written);
    Bytes expected(5, 0);
    expected.insert(expected.end(), c.elements5on.begin(), c.elements5on.end());
    expected.resize(20, 0);
    EXPECT_EQ(bytes, expected);
}

// The filler place is 1011111, so filler places repeat 0xBF, 0x7E, 0xFD and so on. Fifteen places
// take 105 bits, which is 13 full elements plus the single bit in the final 0x80.
INSTANTIATE_TEST_SUITE_P(
    Vectors, CopyStringToTSTest,
    ::testing::Values(
        TextCase{"TwoPlaces", "AB", 14, true, {0x42, 0x88}},
        TextCase{"FifteenPlacesWithFiller", "AB", 105, true,
                 {0x42, 0x8A, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7E, 0xFD, 0xFB, 0xF7, 0xEF, 0x80}},
        TextCase{"EmptyIsAllFiller", "", 105, true,
                 {0xBF, 0x7E, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7E, 0xFD, 0xFB, 0xF7, 0xEF, 0x80}},
        // A text longer than the field keeps the characters that fit, never a blank field.
        TextCase{"SixteenCharactersKeepTheFirstFifteen", "ABCDEFGHIJKLMNOP", 105, false,
                 {0x42, 0x89, 0x1A, 0x44, 0xA9, 0x93, 0xA8, 0x52, 0xA9, 0x5A, 0xC5, 0xAB, 0x97, 0x80}},
        TextCase{"TwentyCharactersInTwoPlaces", "ABCDEFGHIJKLMNOPQRST", 14, false, {0x42, 0x88}},
        TextCase{"WidthNotAMultipleOfSeven", "AB", 100, false, {}},
        // Code 31 and code 160 do not fit a place and are stored as 0, a space.
        TextCase{"UnstorableCharactersAreSpaces", std::string("\x1F\xA0", 2), 14, true, {0x00, 0x00}}),
    [](const auto& info) { return info.param.name; });

TEST(PackedText, ReadsBackWhatWasWritten) {
    Bytes bytes(20, 0);
    ASSERT_TRUE(CopyStringToTS(bytes, "AB", 4, 7, kTextFieldBits));
    EXPECT_EQ(GetStringFromTS(bytes, 4, 7), "AB");
    // Spaces at either end and the tilde survive the round trip: a space is stored as 0, and
    // reading drops only codes above 126.
    ASSERT_TRUE(CopyStringToTS(bytes, "  Z410QRL~ !xy ", 4, 7, kTextFieldBits));
    EXPECT_EQ(GetStringFromTS(bytes, 4, 7), "  Z410QRL~ !xy ");
}

TEST(PackedText, ZeroBitsReadAsSpacesAndCodesAbove126AddNothing) {
    Bytes bytes(20, 0);
    EXPECT_EQ(GetStringFromTS(bytes, 4, 7), std::string(15, ' '));
    // "A", the filler, "B", then filler: the filler in the middle does not end the text.
    ASSERT_TRUE(CopyStringToTS(bytes, "", 4, 7, kTextFieldBits));
    CopyBitsToTS(bytes, 'A' - 32, 4, 7, 7);
    // Places lie seven bits apart from element 5, bit 7, so the third place starts 14 bits in, at
    // element 6, bit 1; hence b = 5 and p = 1.
    CopyBitsToTS(bytes, 'B' - 32, 5, 1, 7);  // the third place
    EXPECT_EQ(GetStringFromTS(bytes, 4, 7), "AB");
    // Code 127 is stored as the filler.
    ASSERT_TRUE(CopyStringToTS(bytes, "a\x7F" "b", 4, 7, kTextFieldBits));
    EXPECT_EQ(GetStringFromTS(bytes, 4, 7), "ab");
}

TEST(ColourParts, SplitRedGreenBlue) {
    // GetByte0 takes the lowest byte, so 0x030201 splits into 1, 2 and 3. The static_assert shows
    // these accessors can run at compile time.
    constexpr std::uint32_t colour = 1 + 2 * 256 + 3 * 65536;
    static_assert(GetByte0(colour) == 1 && GetByte1(colour) == 2 && GetByte2(colour) == 3);
    EXPECT_EQ(GetByte0(kMaxColour), 255);
    EXPECT_EQ(GetByte2(kMaxColour), 255);
    // A system colour has no red, green and blue parts.
    EXPECT_THROW(GetByte0(0x8000000Fu), std::overflow_error);
    // Any value above kMaxColour throws, one just past it as much as a system colour.
    EXPECT_THROW(GetByte2(kMaxColour + 1), std::overflow_error);
}

TEST(SignedBytes, TwoComplementBothWays) {
    struct Case {
        int byte, value;
    };
    // A stored byte of 128 or more stands for byte - 256, so 200 gives -56, and SignedToByte adds
    // the 256 back.
    for (const Case& c : {Case{128, -128}, Case{200, -56}, Case{255, -1}}) {
        EXPECT_EQ(ByteToSigned(c.byte), c.value) << c.byte;
        EXPECT_EQ(SignedToByte(c.value), c.byte) << c.value;
    }
    // Every stored byte of a negative value comes back as itself.
    for (int byte = 128; byte <= 255; ++byte) {
        const int value = ByteToSigned(byte);
        EXPECT_TRUE(value >= -128 && value <= -1) << byte;
        EXPECT_EQ(SignedToByte(value), byte);
    }
}

}  // namespace
}  // namespace panelsmith::setup
