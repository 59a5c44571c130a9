// The bytes the card expects, byte for byte: the check functions, the escaping and
// whole frames in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "link/crc.h"
#include "link/framer.h"

namespace panelsmith::link {
namespace {

// Copies the characters as raw bytes so that the check vectors can be written as text.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(CrcTest, MatchesTheCardsStepOnKnownVectors) {
    const CrcTable table = crc16Table();
    struct Row {
        std::string_view input;
        std::uint16_t crc;
    };
    // The empty row pins what crc16 returns when no byte is fed at all.
    for (const Row& row : {Row{"abc", 0xD278}, Row{"123456789", 0xA69D}, Row{"", 0xFFFF}}) {
        EXPECT_EQ(crc16(table, bytesOf(row.input)), row.crc) << row.input;
    }
}

TEST(CrcTest, TableIsTheMsbFirstTableOfPolynomial1021) {
    const CrcTable table = crc16Table();
    EXPECT_EQ(table[0], 0x0000u);
    EXPECT_EQ(table[1], 0x1021u);
    EXPECT_EQ(table[255], 0x1EF0u);
    // The entries are held as 32-bit values, but each must still fit in 16 bits.
    for (std::uint32_t entry : table) EXPECT_LE(entry, 0xFFFFu);
}

// Worked example: 0xC5 + 0 + 6 + 6 = 0xD1, and inverting it gives 0x2E; 0xFF + 0x01 wraps to 0x00,
// which inverts to 0xFF.
TEST(CrcTest, Sum8IsTheInvertedSumWithTheTypeByte) {
    const Bytes message = {0, 6, 6};
    EXPECT_EQ(sum8Check(0xC5, message), 0x2E);
    EXPECT_EQ(sum8Check(0x00, Bytes{}), 0xFF);
    EXPECT_EQ(sum8Check(0xFF, Bytes{0x01}), 0xFF);  // the sum wraps at 256
}

// In every row the second byte is the value XOR 0xA0 (0x10 ^ 0xA0 = 0xB0). The loop walks all 256
// byte values, so any value escaped outside the table fails the test, and so does a table value
// left plain.
TEST(EscapeTest, EightValuesTravelAsEscapeAndXor) {
    struct Row {
        std::uint8_t value;
        Bytes sent;
    };
    const Row rows[] = {
        {0x02, {0x10, 0xA2}}, {0x03, {0x10, 0xA3}}, {0x06, {0x10, 0xA6}}, {0x0A, {0x10, 0xAA}},
        {0x0D, {0x10, 0xAD}}, {0x10, {0x10, 0xB0}}, {0x16, {0x10, 0xB6}}, {0x18, {0x10, 0xB8}},
    };
    int escaped = 0;
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        const Bytes one = {byte};
        const Bytes sent = StuffBytes(one);
        // Looks the byte up in the table; the end iterator means the byte must pass through
        // unchanged.
        const auto* row = std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return r.value == byte; });
        if (row != std::end(rows)) {
            ++escaped;
            EXPECT_TRUE(NeedsEscape(byte));
            EXPECT_EQ(sent, row->sent) << value;
        } else {
            EXPECT_FALSE(NeedsEscape(byte));
            EXPECT_EQ(sent, one) << value;
        }
        // Checks that each value round-trips, whether or not it was escaped.
        EXPECT_EQ(unstuffBytes(sent), one) << value;
    }
    // The count guards against the table and NeedsEscape agreeing on fewer values than the eight
    // listed.
    EXPECT_EQ(escaped, 8);
}

TEST(EscapeTest, UnstuffRefusesALoneTrailingEscape) {
    EXPECT_EQ(unstuffBytes(Bytes{0xC6, 0x10}), std::nullopt);
    // Each escape pair is undone on its own, so 0x10 0xB0 gives back a literal 0x10 and does not
    // start a new escape.
    EXPECT_EQ(unstuffBytes(Bytes{0x10, 0xB0, 0x10, 0xA2}), (Bytes{0x10, 0x02}));
}

// The wire column runs STX to ETX; the message is kept outside `parts` so that the rows can list
// it after the header fields.
struct FrameRow {
    const char* name;
    FrameParts parts;
    Bytes message;
    Bytes wire;
};
// Lets gtest print a failing row by its name instead of dumping its bytes.
void PrintTo(const FrameRow& c, std::ostream* os) { *os << c.name; }

class FrameVectorTest : public ::testing::TestWithParam<FrameRow> {};

TEST_P(FrameVectorTest, BuildsTheBytesTheCardExpects) {
    const FrameRow& row = GetParam();
    FrameParts parts = row.parts;
    // The rows leave `parts.message` empty, so the message is filled in here before the frame is
    // built.
    parts.message = row.message;
    EXPECT_EQ(buildFrame(crc16Table(), parts), row.wire);
}

constexpr auto kData = FrameKind::Data;
constexpr auto kAck = FrameKind::Ack;
constexpr auto kNak = FrameKind::Nak;

// The lambda makes each row's name the test's name, so names must be unique and valid identifiers.
// LinkModeAnswer8Bit ends with 0x2E, the same Sum8 check that the vector above derives for type
// 0xC5 and {0, 6, 6}.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameVectorTest,
    ::testing::Values(
        FrameRow{"SequencedRequestHeader10", {CrcMode::Crc16, true, kData, 1, 0, {}}, {21, 0},
                 {0x02, 0xC2, 0x01, 0x00, 0x15, 0x00, 0x7F, 0xAA, 0x03}},
        FrameRow{"SequencedRequestHeader01", {CrcMode::Crc16, true, kData, 0, 1, {}}, {21, 0},
                 {0x02, 0xC2, 0x00, 0x01, 0x15, 0x00, 0x5C, 0xBA, 0x03}},
        FrameRow{"SequencedSendAnnouncementEscapesItsType", {CrcMode::Crc16, true, kData, 0, 0, {}}, {22},
                 {0x02, 0xC2, 0x00, 0x00, 0x10, 0xB6, 0xF4, 0xE0, 0x03}},
        FrameRow{"SequencedAck", {CrcMode::Crc16, true, kAck, 1, 0, {}}, {0},
                 {0x02, 0x42, 0x01, 0x00, 0xA5, 0x1A, 0x03}},
        FrameRow{"SequencedNak", {CrcMode::Crc16, true, kNak, 1, 0, {}}, {0},
                 {0x02, 0x82, 0x01, 0x00, 0x7C, 0x56, 0x03}},
        FrameRow{"UnsequencedCrcDataEscapesItsCheckByte", {CrcMode::Crc16, false, kData, 0, 0, {}}, {21, 0},
                 {0x02, 0xC6, 0x15, 0x00, 0x60, 0x10, 0xB6, 0x03}},
        FrameRow{"UnsequencedCrcAckCoversItsTypeAlone", {CrcMode::Crc16, false, kAck, 1, 0, {}}, {0},
                 {0x02, 0xC6, 0x01, 0x00, 0xE1, 0x36, 0x03}},
        FrameRow{"LinkModeAnswerNoCheck", {CrcMode::None, false, kData, 0, 0, {}}, {0, 6, 6},
                 {0x02, 0xC4, 0x00, 0x10, 0xA6, 0x10, 0xA6, 0x03}},
        FrameRow{"LinkModeAnswer8Bit", {CrcMode::Sum8, false, kData, 0, 0, {}}, {0, 6, 6},
                 {0x02, 0xC5, 0x00, 0x10, 0xA6, 0x10, 0xA6, 0x2E, 0x03}},
        FrameRow{"LinkModeAnswerCrc16", {CrcMode::Crc16, false, kData, 0, 0, {}}, {0, 6, 6},
                 {0x02, 0xC6, 0x00, 0x10, 0xA6, 0x10, 0xA6, 0x3E, 0x34, 0x03}},
        FrameRow{"UnsetModeSendsTypeZeroAndNoCheck", {CrcMode::Unset, false, kData, 0, 0, {}}, {3},
                 {0x02, 0x00, 0x10, 0xA3, 0x03}}),
    [](const auto& info) { return std::string(info.param.name); });

// Going by the table, sequenced types are the unsequenced ones minus 0x04. Only sequenced CRC-16
// gives acks and naks their own bytes, and Unset is 0x00 in every case.
TEST(FrameTypeTest, ProgramTypeBytesFollowModeAndKind) {
    struct Row {
        CrcMode mode;
        bool sequenced;
        std::uint8_t data, ack, nak;
    };
    const Row rows[] = {
        {CrcMode::None, false, 0xC4, 0xC4, 0xC4},  {CrcMode::None, true, 0xC0, 0xC0, 0xC0},
        {CrcMode::Sum8, false, 0xC5, 0xC5, 0xC5},  {CrcMode::Sum8, true, 0xC1, 0xC1, 0xC1},
        {CrcMode::Crc16, false, 0xC6, 0xC6, 0xC6}, {CrcMode::Crc16, true, 0xC2, 0x42, 0x82},
        {CrcMode::Unset, false, 0x00, 0x00, 0x00}, {CrcMode::Unset, true, 0x00, 0x00, 0x00},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(frameTypeByte(row.mode, row.sequenced, kData), row.data);
        EXPECT_EQ(frameTypeByte(row.mode, row.sequenced, kAck), row.ack);
        EXPECT_EQ(frameTypeByte(row.mode, row.sequenced, kNak), row.nak);
    }
}

// Only the types that set a link mode are accepted. Ack, nak, the sequenced None and Sum8 types,
// and 0x00 yield nullopt, while 0x04 is read as unsequenced None.
TEST(FrameTypeTest, ReceivedTypeBytesSwitchTheLinkMode) {
    struct Row {
        std::uint8_t type;
        std::optional<CrcMode> mode;
        bool sequenced;
    };
    const Row rows[] = {
        {0x04, CrcMode::None, false},  {0xC2, CrcMode::Crc16, true},  {0xC4, CrcMode::None, false},
        {0xC5, CrcMode::Sum8, false},  {0xC6, CrcMode::Crc16, false}, {0x42, std::nullopt, false},
        {0x82, std::nullopt, false},   {0xC0, std::nullopt, false},   {0xC1, std::nullopt, false},
        {0x00, std::nullopt, false},
    };
    for (const Row& row : rows) {
        const auto mode = linkModeOfType(row.type);
        // ASSERT ends the test at the first mismatch, so the dereference below never runs on an
        // empty result.
        ASSERT_EQ(mode.has_value(), row.mode.has_value()) << int(row.type);
        if (mode) {
            EXPECT_EQ(mode->mode, *row.mode) << int(row.type);
            EXPECT_EQ(mode->sequenced, row.sequenced) << int(row.type);
        }
    }
}

}  // namespace
}  // namespace panelsmith::link
