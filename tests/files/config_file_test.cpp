/*
 * Tests the configuration file codec. The encoder must reproduce two written-out example files
 * byte for byte, and encoding then decoding must round-trip each image shape. A table of
 * hand-built files, each spoiled in one way, plus every shape off by one byte and every cut of a
 * valid file, must give the expected ImportResult and card type. A file is laid out as the magic,
 * a big-endian header length, the records, a big-endian image length, four reserved bytes and the
 * image, which is the order build uses.
 */
#include "files/config_file.h"

#include "setup/image_shapes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace panelsmith::files {
namespace {

constexpr std::uint8_t kImageType = 24;

// A setup image of `size` bytes for `version`, with every other byte distinct enough
// that a shifted or cut copy shows.
Bytes image(std::size_t size, std::uint8_t version) {
    Bytes bytes(size);
    // With version 11, byte i is i*37+11 cut to a byte; for example, byte 2 is 85. Bytes 0 and 1
    // are overwritten afterwards when the image is long enough.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + version);
    if (size > 0) bytes[0] = kImageType;
    if (size > 1) bytes[1] = version;
    return bytes;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Big-endian, as the header and image lengths are stored: 0x160 gives 0, 0, 1, 0x60.
Bytes be32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

const Bytes kMagic = {'Q', 'C', 'F', 0, 0, 1};
// kQrl names SingleInput and kPx names DualInput, as the examples' records and the expected card
// types show.
const Bytes kQrl = {0, 'Q', 'R', 'L'};
const Bytes kPx = {0, 0, 'P', 'X'};

// The worked examples' headers, written out field by field.
const Bytes kTitleAndVersion =
    cat({{2, 0, 0, 0, 0x15}, text("Ombrix QRL Panelsmith"), {3, 0, 0, 0, 4, 0x31, 0x2E, 0x31, 0x36}});
// The header length 0x2C = 44 is the card-identifier record's 5 bytes, one 4-byte identifier and
// 35 bytes of title and version records. The image length 0x160 = 352 is 348 + 4.
const Bytes kDualHeader =
    cat({kMagic, {0, 0, 0, 0x2C}, {1, 0, 0, 0, 1}, kPx, kTitleAndVersion, {0, 0, 0x01, 0x60}, {0, 0, 0, 0}});
// The same header with kQrl instead of kPx; the image length 0x93 = 147 is 143 + 4.
const Bytes kSingleHeader =
    cat({kMagic, {0, 0, 0, 0x2C}, {1, 0, 0, 0, 1}, kQrl, kTitleAndVersion, {0, 0, 0, 0x93}, {0, 0, 0, 0}});

TEST(ConfigFileWriterTest, ReproducesTheDualInputExampleByteForByte) {
    const Bytes picture = image(348, 3);
    const Bytes file = encodeConfigFile(setup::CardType::DualInput, picture);
    // 410 = 6 bytes of magic + 4 of header length + 44 of records + 4 of image length + 4 reserved
    // + 348 of image.
    EXPECT_EQ(file.size(), 410u);
    EXPECT_EQ(file, cat({kDualHeader, picture}));
}

TEST(ConfigFileWriterTest, ReproducesTheSingleInputExampleByteForByte) {
    const Bytes picture = image(143, 11);
    const Bytes file = encodeConfigFile(setup::CardType::SingleInput, picture);
    // The same 62 header bytes plus a 143-byte image make 205.
    EXPECT_EQ(file.size(), 205u);
    EXPECT_EQ(file, cat({kSingleHeader, picture}));
}

struct RoundTrip {
    const char* name;
    // 1 is SingleInput and 2 is DualInput, so 3 - cardType is always the other one.
    int cardType;
    std::size_t size;
    std::uint8_t version;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class ConfigFileRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ConfigFileRoundTripTest, WrittenFileReadsBackTheSameImage) {
    const RoundTrip& c = GetParam();
    const Bytes picture = image(c.size, c.version);
    // The fall-back card type is the other one, so only the file's record can decide.
    const DecodedFile read = decodeConfigFile(encodeConfigFile(setup::CardType{c.cardType}, picture), setup::CardType{3 - c.cardType});
    EXPECT_EQ(read.result, ImportResult::Loaded);
    EXPECT_EQ(read.cardType, setup::CardType{c.cardType});
    // A file that carries the magic is never reported as a bare image.
    EXPECT_FALSE(read.bareImage);
    EXPECT_EQ(read.image, picture);
}

INSTANTIATE_TEST_SUITE_P(Images, ConfigFileRoundTripTest,
                         ::testing::Values(RoundTrip{"Format11", 1, 143, 11}, RoundTrip{"Format10", 1, 191, 10},
                                           RoundTrip{"DualVersion3", 2, 348, 3}, RoundTrip{"DualVersion2", 2, 347, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file put together from its parts; every part can be wrong on purpose.
struct Parts {
    // The card-identifier record (type 1, count 1, kQrl) followed by the title and version
    // records, so build({}) gives exactly the single-input example file.
    Bytes records = cat({{1, 0, 0, 0, 1}, kQrl, kTitleAndVersion});
    std::optional<std::uint32_t> headerLength{};// default: the records' size
    std::optional<std::uint32_t> imageLength{}; // default: image size + 4
    Bytes reserved = {0, 0, 0, 0};
    Bytes picture = image(143, 11);
};

// Unset lengths are computed from the parts, so a case spoils only the field it sets. The image
// length counts the image plus four: 143 gives 147.
Bytes build(const Parts& parts) {
    const auto header = parts.headerLength.value_or(static_cast<std::uint32_t>(parts.records.size()));
    const auto length = parts.imageLength.value_or(static_cast<std::uint32_t>(parts.picture.size() + 4));
    return cat({kMagic, be32(header), parts.records, be32(length), parts.reserved, parts.picture});
}

Bytes cardIds(std::initializer_list<Bytes> ids) {
    // A type byte of 1, a big-endian count, then four bytes per identifier; cardIds({kQrl}) is 9
    // bytes long.
    Bytes out = cat({{1}, be32(static_cast<std::uint32_t>(ids.size()))});
    for (const Bytes& id : ids) out.insert(out.end(), id.begin(), id.end());
    return out;
}

// 191 bytes without the magic; image puts version in byte 1, and first then replaces byte 0.
Bytes bare(std::uint8_t first, std::uint8_t version) {
    Bytes b = image(191, version);
    b[0] = first;
    return b;
}

struct ReadCase {
    std::string name;
    Bytes file;
    ImportResult result;
    int cardType = 0;  // checked when loaded
    // The reader's fall-back when the file has no card-identifier record. Cases loaded without
    // such a record expect card type 0: the fall-back chooses the image's size check, not the card
    // type reported.
    int cardTypeWithoutRecord = 1;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReadCase> readCases() {
    using R = ImportResult;
    // Worked cases: a count of 0x40000000 four-byte identifiers is 2^32 bytes, which is 0 in
    // 32-bit arithmetic, so only a reader that does not wrap rejects it. A header length of 205
    // asks for more record bytes than follow. RecordAreaEndsInsideALength has a title type byte
    // but only two of its four length bytes. LaterIdentifierWins lists kQrl then kPx and expects
    // card type 2. An image length of 5 still loads a 143-byte image, while 205 or all ones is
    // damaged.
    std::vector<ReadCase> cases = {
        {"Empty", {}, R::Damaged},
        {"FiveBytes", {'Q', 'C', 'F', 0, 0}, R::Damaged},
        {"MagicOnly", kMagic, R::Damaged},
        {"HundredBytesWithoutMagic", Bytes(100, 'x'), R::NotConfigurationFile},
        // A bare image: 191 bytes without the magic whose version is 10 or newer; its
        // first byte is not looked at.
        {"BareFormat10Image", bare(24, 10), R::Loaded, 1},
        {"BareImageWithVersion9", bare(24, 9), R::NotConfigurationFile},
        {"BareImageWithVersion11", bare(24, 11), R::Loaded, 1},
        {"BareImageWithVersion255", bare(24, 255), R::Loaded, 1},
        {"BareImageNotStartingWith24", bare(0, 10), R::Loaded, 1},
        {"192BytesLikeABareImage", cat({bare(24, 10), {0}}), R::NotConfigurationFile},
        {"191BytesWithMagicAreNeverBare", cat({kMagic, Bytes(185, 0)}), R::Damaged},
        {"WellFormedSingleInput", build({}), R::Loaded, 1},
        {"WellFormedDualInput", build({.records = cat({cardIds({kPx}), kTitleAndVersion}), .picture = image(348, 3)}),
         R::Loaded, 2},
        {"HeaderLengthIsFileLength", build({.headerLength = 205}), R::Damaged},
        {"HeaderLengthAllOnes", build({.headerLength = 0xFFFFFFFF}), R::Damaged},
        {"NoRecordsTakesTheFallBackCardType", build({.records = {}}), R::Loaded, 0},
        {"NoRecordsDualImageWithSingleFallBack", build({.records = {}, .picture = image(348, 3)}), R::Damaged},
        {"NoRecordsDualImageWithDualFallBack", build({.records = {}, .picture = image(348, 3)}), R::Loaded, 0, 2},
        {"LaterIdentifierWins", build({.records = cardIds({kQrl, kPx}), .picture = image(348, 3)}), R::Loaded, 2},
        {"UnknownIdentifierIgnored", build({.records = cardIds({{'A', 'B', 'C', 'D'}, kQrl})}), R::Loaded, 1},
        {"CardIdRecordWithoutIdentifiers", build({.records = cardIds({})}), R::UnknownCard},
        {"CardIdRecordWithUnknownIdentifier", build({.records = cardIds({{0, 'Q', 'R', 'X'}})}), R::UnknownCard},
        {"SecondCardIdRecordWithoutKnownIdentifier",
         build({.records = cat({cardIds({kQrl}), cardIds({{1, 2, 3, 4}})})}), R::UnknownCard},
        {"IdentifierCountAllOnes", build({.records = cat({{1}, be32(0xFFFFFFFF), kQrl})}), R::Damaged},
        {"IdentifierCountThatWouldWrapIn32Bits", build({.records = cat({{1}, be32(0x40000000), kQrl})}), R::Damaged},
        {"TitleLengthAllOnes", build({.records = cat({cardIds({kQrl}), {2}, be32(0xFFFFFFFF)})}), R::Damaged},
        {"OpaqueRecordSkipped", build({.records = cat({cardIds({kQrl}), {255}, be32(3), {9, 9, 9}})}), R::Loaded, 1},
        {"UnknownTypeBytesPassedOneByOne", build({.records = cat({{7, 0, 200}, cardIds({kQrl}), {4}})}), R::Loaded, 1},
        {"RecordCutByTheAreaEnd", build({.headerLength = 1}), R::Damaged},
        {"RecordAreaEndsInsideALength", cat({kMagic, be32(3), {2, 0, 0}}), R::Damaged},
        {"ImageLengthIsFileLength", build({.imageLength = 205}), R::Damaged},
        {"ImageLengthAllOnes", build({.imageLength = 0xFFFFFFFF}), R::Damaged},
        {"ImageLengthNotComparedWithImage", build({.imageLength = 5}), R::Loaded, 1},
        {"ReservedNotZero", build({.reserved = {0, 0, 1, 0}}), R::Damaged},
        {"NoImage", build({.picture = {}}), R::Damaged},
        {"Format10ImageInSingleInputFile", build({.picture = image(191, 10)}), R::Loaded, 1},
        {"Format10VersionWith143Bytes", build({.picture = image(143, 10)}), R::Damaged},
        {"DualImageInSingleInputFile", build({.picture = image(348, 3)}), R::Damaged},
        {"SingleImageInDualInputFile", build({.records = cardIds({kPx})}), R::Damaged},
        {"DualVersion2", build({.records = cardIds({kPx}), .picture = image(347, 2)}), R::Loaded, 2},
        {"DualVersion2With348Bytes", build({.records = cardIds({kPx}), .picture = image(348, 2)}), R::Damaged},
        // A version without a size of its own takes the card type's layout size.
        {"UnknownVersion5ForDualInput", build({.records = cardIds({kPx}), .picture = image(348, 5)}), R::Loaded, 2},
        {"UnknownVersion5ForDualInputWith347Bytes", build({.records = cardIds({kPx}), .picture = image(347, 5)}),
         R::Damaged},
        {"UnknownVersion12ForSingleInput", build({.picture = image(143, 12)}), R::Loaded, 1},
        {"UnknownVersion12ForSingleInputWith191Bytes", build({.picture = image(191, 12)}), R::Damaged},
        // Older than the card type supports: loaded, and refused by Open as old firmware.
        {"OldSingleInputVersion", build({.picture = image(143, 9)}), R::Loaded, 1},
        {"OldDualInputVersion", build({.records = cardIds({kPx}), .picture = image(348, 1)}), R::Loaded, 2},
        {"OldSingleInputVersionWrongSize", build({.picture = image(191, 9)}), R::Damaged},
        // Well formed but for its size: an opaque record carries 64 KiB.
        {"LargerThan64KiB", build({.records = cat({cardIds({kQrl}), {255}, be32(65536), Bytes(65536, 0)})}),
         R::Damaged},
    };
    // An image one byte short or long of its shape's size is damaged, for every shape, whether
    // the file names the card type or leaves it to the fall-back.
    for (const setup::ImageShape& shape : setup::kImageShapes) {
        // Each shape gives two sizes; a 143-byte shape, for example, gives 142 and 144. Each size
        // is tried once with a matching record and once with no record and the shape's card type
        // as the fall-back, which makes four cases per shape.
        const bool dual = shape.cardType == setup::CardType::DualInput;
        // Names such as DualInputVersion3ImageOneByteLong must be distinct, because gtest refuses
        // duplicate parameter names.
        const std::string name = std::string(dual ? "DualInput" : "SingleInput") + "Version" + std::to_string(shape.version);
        const auto version = static_cast<std::uint8_t>(shape.version);
        for (const auto& [off, size] : {std::pair{"OneByteShort", shape.size - 1}, std::pair{"OneByteLong", shape.size + 1}}) {
            const Bytes picture = image(size, version);
            cases.push_back({name + "Image" + off, build({.records = cardIds({dual ? kPx : kQrl}), .picture = picture}),
                             R::Damaged});
            // The 0 is never checked for a damaged case. The last field makes the fall-back the
            // shape's own card type, so only the size is wrong.
            cases.push_back({name + "Image" + off + "WithoutRecord", build({.records = {}, .picture = picture}), R::Damaged,
                             0, static_cast<int>(shape.cardType)});
        }
    }
    // Every cut of a valid file is damaged, for both card types.
    const Bytes files[] = {encodeConfigFile(setup::CardType::SingleInput, image(143, 11)), encodeConfigFile(setup::CardType::DualInput, image(348, 3))};
    // Every prefix from empty to one byte short of the whole: 205 single-input and 410 dual-input
    // cuts, 615 cases in all. Among them are 191-byte prefixes, which carry the magic and so must
    // not be read as bare images.
    for (const Bytes& whole : files) {
        for (std::size_t size = 0; size < whole.size(); ++size) {
            cases.push_back({"Cut" + std::to_string(whole.size()) + "To" + std::to_string(size),
                             Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), R::Damaged});
        }
    }
    return cases;
}

class ConfigFileReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigFileReaderTest, GivesTheResultCode) {
    const ReadCase& c = GetParam();
    // Each case passes its own fall-back, so a case without a card-identifier record decides its
    // expected image size through it.
    const DecodedFile read = decodeConfigFile(c.file, setup::CardType{c.cardTypeWithoutRecord});
    EXPECT_EQ(read.result, c.result);
    if (c.result == ImportResult::Loaded) {
        EXPECT_EQ(read.cardType, setup::CardType{c.cardType});
        // A loaded result must carry an image, and every other result must carry none.
        EXPECT_FALSE(read.image.empty());
    } else {
        EXPECT_TRUE(read.image.empty());
    }
}

// readCases() runs once when the suite is instantiated. Each case's name becomes the test's name,
// so names must be distinct and use only characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(Files, ConfigFileReaderTest, ::testing::ValuesIn(readCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ConfigFileReaderTest, BareImageIsTakenWhole) {
    // A first byte of 24 or 0 makes no difference, and the DualInput fall-back does not stop a
    // 191-byte bare image from loading. The image that comes back is the whole file.
    for (const Bytes& file : {bare(24, 10), bare(0, 11)}) {
        const DecodedFile read = decodeConfigFile(file, setup::CardType::DualInput);
        EXPECT_TRUE(read.bareImage);
        EXPECT_EQ(read.image, file);
    }
}

}  // namespace
}  // namespace panelsmith::files
