/*
 * Reads and writes the configuration file in the layout the header describes. decodeConfigFile
 * checks the size and the magic, or else accepts a bare image. It then walks the record area,
 * takes the card type from identifier records and skips the others, checks the image length and
 * the reserved word, and tests the remaining bytes with imageFitsCardType. encodeConfigFile writes
 * the same layout back with one identifier record, a title record and a version record. Every
 * length field is big-endian 32 bits, read by readLength and written by appendLength.
 */
#include "files/config_file.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <string>

#include "setup/image_shapes.h"
#include "setup/program_version.h"

namespace panelsmith::files {

namespace {

using setup::CardType;

constexpr std::array<std::uint8_t, 6> kMagic = {'Q', 'C', 'F', 0, 0, 1};
constexpr std::uint64_t kHeaderLengthOffset = 6;
// The magic (6 bytes) plus the header length field (4 bytes).
constexpr std::uint64_t kRecordAreaOffset = 10;
constexpr std::uint64_t kLengthBytes = 4;
constexpr std::uint64_t kIdentifierBytes = 4;
constexpr std::uint64_t kReservedBytes = 4;
// The image length field counts the reserved bytes too.
constexpr std::uint64_t kImageLengthExtra = kReservedBytes;

enum RecordType : std::uint8_t {
    kCardIdRecord = 1,
    kTitleRecord = 2,
    kVersionRecord = 3,
    kOpaqueRecord = 255,
};

struct CardIdentifier {
    CardType cardType;
    std::array<std::uint8_t, kIdentifierBytes> id;
};
constexpr std::array kCardIdentifiers = {
    CardIdentifier{CardType::SingleInput, {0, 'Q', 'R', 'L'}},
    CardIdentifier{CardType::DualInput, {0, 0, 'P', 'X'}},
};

constexpr std::size_t kVersionByte = setup::kVersionElement;
// A bare image is the old firmware's single-input image without any header.
constexpr std::uint8_t kBareImageVersion = setup::versionRange(CardType::SingleInput).oldest;
constexpr std::size_t kBareImageSize = *setup::formatSize(CardType::SingleInput, kBareImageVersion);

// Big-endian 32 bits at `at`, or nothing when any of its bytes lies beyond the file.
std::optional<std::uint64_t> readLength(std::span<const std::uint8_t> file, std::uint64_t at) {
    // `at` is tested first so that size - at cannot wrap around.
    if (at > file.size() || file.size() - at < kLengthBytes) return std::nullopt;
    std::uint64_t value = 0;
    // For example, bytes 00 00 01 2C give 300.
    for (std::uint64_t i = 0; i < kLengthBytes; ++i) value = (value << 8) | file[at + i];
    return value;
}

void appendLength(Bytes& out, std::uint64_t value) {
    // The value must fit in the four bytes written.
    assert(value <= 0xFFFFFFFFu);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendTextRecord(Bytes& out, std::uint8_t type, std::string_view text) {
    out.push_back(type);
    appendLength(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

bool hasMagic(std::span<const std::uint8_t> file) {
    return file.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), file.begin());
}

// A file of the old image's size whose version is that of the old image or newer; its
// first byte is not looked at.
bool isBareImage(std::span<const std::uint8_t> file) {
    return file.size() == kBareImageSize && file[kVersionByte] >= kBareImageVersion;
}

DecodedFile fail(ImportResult result) { return DecodedFile{.result = result}; }

}  // namespace

std::string fileVersionText() {
    // Minor and revision run together with no separator: major 2, minor 1, revision 3 gives
    // "2.13".
    return std::to_string(setup::kProgramVersionMajor) + "." + std::to_string(setup::kProgramVersionMinor) +
           std::to_string(setup::kProgramVersionRevision);
}

bool hasConfigFileMagic(std::span<const std::uint8_t> file) { return hasMagic(file); }

CardType cardTypeOfImageSize(std::size_t size) { return setup::cardTypeOfImageSize(size); }

bool imageFitsCardType(std::span<const std::uint8_t> image, CardType cardType) {
    // An image too short to hold a version byte counts as version 0.
    const std::uint8_t version = image.size() > kVersionByte ? image[kVersionByte] : 0;
    for (const setup::ImageShape& shape : setup::kImageShapes) {
        // The first shape with this version decides: a card type or size that does not match
        // refuses the image and does not fall through to the layout rule.
        if (shape.version == version) return shape.cardType == cardType && image.size() == shape.size;
    }
    // Any other version has no format of its own: such an image is as long as the card
    // type's window layout keeps it (Open refuses the ones older than the card supports).
    const std::size_t layout = setup::layoutSize(cardType);
    // A layout size of 0 means the card type has no layout, and then no image fits, not even an
    // empty one.
    return layout != 0 && image.size() == layout;
}

DecodedFile decodeConfigFile(std::span<const std::uint8_t> file, CardType cardTypeWithoutRecord) {
    assert(setup::isKnownCardType(cardTypeWithoutRecord));
    const std::uint64_t size = file.size();
    if (size < kMagic.size() || size > kMaxConfigFileBytes) return fail(ImportResult::Damaged);
    if (!hasMagic(file)) {
        // Without the magic, only a bare image is accepted.
        if (!isBareImage(file)) return fail(ImportResult::NotConfigurationFile);
        return DecodedFile{.result = ImportResult::Loaded, .cardType = CardType::SingleInput, .bareImage = true,
                           .image = Bytes(file.begin(), file.end())};
    }

    const auto headerLength = readLength(file, kHeaderLengthOffset);
    // The record area may still run past the file; the loop's own check catches that.
    if (!headerLength || *headerLength >= size) return fail(ImportResult::Damaged);

    // The record area; a record that runs past its end moves p past it too.
    const std::uint64_t areaEnd = kRecordAreaOffset + *headerLength;
    std::uint64_t p = kRecordAreaOffset;
    CardType cardType = CardType::None;
    while (p < areaEnd) {
        if (p >= size) return fail(ImportResult::Damaged);
        switch (file[p]) {
            case kCardIdRecord: {
                const auto count = readLength(file, p + 1);
                if (!count) return fail(ImportResult::Damaged);
                const std::uint64_t first = p + 1 + kLengthBytes;
                // A count of up to 2^32-1 times 4 cannot overflow 64 bits, so only the end check
                // is needed. For example, count 1 at p = 10 gives first = 15 and end = 19.
                const std::uint64_t end = first + *count * kIdentifierBytes;
                if (end > size) return fail(ImportResult::Damaged);
                // A later known identifier replaces an earlier one.
                CardType found = CardType::None;
                for (std::uint64_t at = first; at < end; at += kIdentifierBytes) {
                    for (const CardIdentifier& known : kCardIdentifiers) {
                        const auto id = file.subspan(static_cast<std::size_t>(at), kIdentifierBytes);
                        if (std::equal(known.id.begin(), known.id.end(), id.begin())) found = known.cardType;
                    }
                }
                // One identifier record with no known identifier refuses the file, even if a later
                // record would name a card.
                if (found == CardType::None) return fail(ImportResult::UnknownCard);
                cardType = found;
                // `p` may now lie past areaEnd; the loop then ends, and the image fields are read
                // at `p`, not at areaEnd.
                p = end;
                break;
            }
            case kTitleRecord:
            case kVersionRecord:
            case kOpaqueRecord: {
                const auto length = readLength(file, p + 1);
                if (!length) return fail(ImportResult::Damaged);
                // A skipped record may carry p past the file; the next loop check or readLength
                // then fails.
                p += 1 + kLengthBytes + *length;
                break;
            }
            default:
                // An unknown type byte advances one byte only; no length is read for it.
                ++p;  // an unknown type byte carries nothing
                break;
        }
    }

    // The image length is not compared with the image: the image's own version decides.
    const auto imageLength = readLength(file, p);
    // The image length is only range-checked.
    if (!imageLength || *imageLength >= size) return fail(ImportResult::Damaged);
    const auto reserved = readLength(file, p + kLengthBytes);
    // The reserved word must be zero, as encodeConfigFile writes it.
    if (!reserved || *reserved != 0) return fail(ImportResult::Damaged);

    const std::uint64_t imageStart = p + kLengthBytes + kReservedBytes;
    // readLength at p+4 succeeded, so p+8 does not exceed the size and this subspan stays in
    // bounds; the image may be empty.
    const auto image = file.subspan(static_cast<std::size_t>(imageStart));
    if (!imageFitsCardType(image, cardType != CardType::None ? cardType : cardTypeWithoutRecord))
        return fail(ImportResult::Damaged);
    // `cardType` stays None when no identifier record exists, even though the image was checked
    // against the fallback card type.
    return DecodedFile{
        .result = ImportResult::Loaded, .cardType = cardType, .image = Bytes(image.begin(), image.end())};
}

Bytes encodeConfigFile(CardType cardType, std::span<const std::uint8_t> image) {
    const CardIdentifier* identifier = nullptr;
    for (const CardIdentifier& known : kCardIdentifiers) {
        if (known.cardType == cardType) identifier = &known;
    }
    // Only card types listed in kCardIdentifiers can be written.
    assert(identifier != nullptr);

    Bytes records;
    records.push_back(kCardIdRecord);
    appendLength(records, 1);
    records.insert(records.end(), identifier->id.begin(), identifier->id.end());
    appendTextRecord(records, kTitleRecord, kFileTitle);
    appendTextRecord(records, kVersionRecord, fileVersionText());

    Bytes file(kMagic.begin(), kMagic.end());
    appendLength(file, records.size());
    file.insert(file.end(), records.begin(), records.end());
    // The length counts the reserved word too: a 191-byte image is written as 195.
    appendLength(file, image.size() + kImageLengthExtra);
    appendLength(file, 0);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace panelsmith::files
