// Fuzzes the configuration-file reader with the checks Open makes of what it read: any
// bytes as a file, with either card type as the one a file without a record falls
// back to (byte 0, bit 0: dual-input). Properties:
//   - a file read as Loaded holds an image that fits its card type, but for a bare
//     image (191 bytes of any version from 10 on), which is only ever the single-input
//     card's;
//   - an image Open does not refuse as older than the card supports has a codec in
//     the format table whose size it has (the window never gets an image it cannot show);
//   - a file written for an image that fits reads back as the same image and card type;
//   - anything but Loaded gives no image.

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/config_file.h"
#include "fuzz_check.h"
#include "formats/image_formats.h"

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
    const bool fits = files::imageFitsCardType(read.image, cardType);
    FUZZ_CHECK(fits || read.bareImage);
    if (read.bareImage) FUZZ_CHECK(read.cardType == CardType::SingleInput);

    // Open refuses an image older than the card type supports; any other goes to the
    // codec of its card type and version, which must take an image of its size.
    const int version = read.image[setup::kVersionElement];
    if (version >= setup::versionRange(cardType).oldest) {
        const formats::ImageFormat* format = formats::formatFor(cardType, version);
        FUZZ_CHECK(format != nullptr && format->apply != nullptr);
        FUZZ_CHECK(read.image.size() >= format->size);
    }

    if (!fits) return 0;
    const files::DecodedFile again = files::decodeConfigFile(files::encodeConfigFile(cardType, read.image), fallBack);
    FUZZ_CHECK(again.result == files::ImportResult::Loaded);
    FUZZ_CHECK(again.cardType == cardType);
    FUZZ_CHECK(!again.bareImage);
    FUZZ_CHECK(again.image == read.image);
    return 0;
}
