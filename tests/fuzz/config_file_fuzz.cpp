// Fuzzes the configuration-file reader with the checks Open makes of what it read: any
// bytes as a file, with either card type as the one a file without a record falls
// back to (byte 0, bit 0: dual-input). Properties:
//   - a file read as Loaded holds an image of exactly the size the format table gives
//     its card type and version (a version without a row of its own: the card type's
//     newest row), but for a bare image (the size of the oldest single-input format,
//     any version from that format's on), which is only ever the single-input card's;
//     the reader's own predicate agrees;
//   - an image Open does not refuse as older than the card supports has a codec in
//     the format table whose size it has (the window never gets an image it cannot show);
//   - a file written for an image that fits reads back as the same image and card type;
//   - anything but Loaded gives no image.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "files/config_file.h"
#include "fuzz_check.h"
#include "formats/image_formats.h"
#include "setup/image_shapes.h"

namespace panelsmith::fuzz {
namespace {

/// The size the format table gives an image of `version` for `cardType`, worked out
/// here rather than asked of the reader: its own row's, or for a version no row has the
/// card type's newest row's; nullopt for another card type's version.
std::optional<std::size_t> tableSize(setup::CardType cardType, int version) {
    std::optional<std::size_t> newest;
    for (const setup::ImageShape& shape : setup::kImageShapes) {
        if (shape.version == version)
            return shape.cardType == cardType ? std::optional<std::size_t>(shape.size) : std::nullopt;
        if (shape.cardType == cardType) newest = shape.size;
    }
    return newest;
}

}  // namespace
}  // namespace panelsmith::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace panelsmith;
    using setup::CardType;
    if (size == 0) return 0;
    constexpr std::uint8_t kDualInputBit = 0x01;
    const CardType fallBack = (data[0] & kDualInputBit) ? CardType::DualInput : CardType::SingleInput;
    const std::span<const std::uint8_t> file(data + 1, size - 1);

    const files::DecodedFile read = files::decodeConfigFile(file, fallBack);
    if (read.result != files::ImportResult::Loaded) {
        FUZZ_CHECK(read.image.empty());
        return 0;
    }
    const CardType cardType = read.cardType != CardType::None ? read.cardType : fallBack;
    FUZZ_CHECK(read.image.size() > setup::kVersionElement);
    const std::optional<std::size_t> expected = fuzz::tableSize(cardType, read.image[setup::kVersionElement]);
    const bool fits = expected.has_value() && read.image.size() == *expected;
    FUZZ_CHECK(fits || read.bareImage);
    FUZZ_CHECK(files::imageFitsCardType(read.image, cardType) == fits);
    if (read.bareImage) {
        const int oldest = setup::versionRange(CardType::SingleInput).oldest;
        FUZZ_CHECK(read.cardType == CardType::SingleInput);
        FUZZ_CHECK(read.image.size() == setup::formatSize(CardType::SingleInput, oldest));
        FUZZ_CHECK(read.image[setup::kVersionElement] >= oldest);
    }

    // Open refuses an image older than the card type supports; any other goes to the
    // codec of its card type and version, which must take an image of its size.
    const int version = read.image[setup::kVersionElement];
    if (version >= setup::versionRange(cardType).oldest) {
        const formats::ImageFormat* format = formats::formatFor(cardType, version);
        FUZZ_CHECK(format != nullptr && format->apply != nullptr);
        FUZZ_CHECK(read.image.size() >= format->size());
    }

    if (!fits) return 0;
    const files::DecodedFile again = files::decodeConfigFile(files::encodeConfigFile(cardType, read.image), fallBack);
    FUZZ_CHECK(again.result == files::ImportResult::Loaded);
    FUZZ_CHECK(again.cardType == cardType);
    FUZZ_CHECK(!again.bareImage);
    FUZZ_CHECK(again.image == read.image);
    return 0;
}
