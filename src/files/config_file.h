#pragma once

// The configuration file (.qcx) as bytes: a magic, a record area that names the card
// type, then the setup image unchanged. Pure functions, no I/O and no window.
//
//   0       "QCF" 00 00 01
//   6       HeaderLength H (big-endian 32 bits)
//   10      H bytes of records: type byte, 32-bit count or length, payload
//   10+H    ImageLength = image size + 4
//   14+H    00 00 00 00
//   18+H    the setup image (byte 0 = 24, byte 1 = version)

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setup/card_type.h"

namespace panelsmith::files {

using Bytes = std::vector<std::uint8_t>;

/// What the reader made of a file. The numbers are the reader's result codes.
enum class ImportResult : int {
    Damaged = 0,               ///< damaged, unreadable, or an image that fits no layout
    Loaded = 1,                ///< the image and its card type are usable
    NotConfigurationFile = 2,  ///< no magic, and not a bare single-input image
    UnknownCard = 3,           ///< a card-identifier record without a known identifier
};

/// Files larger than this are never configuration files; they are refused unread.
inline constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;

/// The title record's text.
inline constexpr std::string_view kFileTitle = "Ombrix QRL Panelsmith";

/// The version record's text: major, a point, then minor and revision run together.
std::string fileVersionText();

/// A file taken apart. `image` is empty unless `result` is Loaded.
struct DecodedFile {
    ImportResult result = ImportResult::Damaged;
    /// Card type the file names, None when it holds no card-identifier record. A bare
    /// image is a single-input card's.
    setup::CardType cardType = setup::CardType::None;
    /// The file is nothing but a bare single-input image: 191 bytes without the magic
    /// whose byte 1 (the version) is 10 or more, taken whole as the image.
    bool bareImage = false;
    Bytes image{};
};

/// Reads a configuration file held whole in memory. Every read is bounds-checked; a
/// length field may hold any 32-bit value; a file over kMaxConfigFileBytes is Damaged.
/// The image must fit the card type: its version's size for versions 2, 3, 10 and 11,
/// the card type's own layout size for any other version (the caller refuses the ones
/// older than the card type supports as old firmware). `cardTypeWithoutRecord` (single- or dual-input) is the
/// card type the program falls back to for a file that names none.
DecodedFile decodeConfigFile(std::span<const std::uint8_t> file, setup::CardType cardTypeWithoutRecord);

/// Whether `file` begins as a configuration file does ("QCF" 00 00 01), the mark the
/// desktop's file type knows it by, whatever its name.
bool hasConfigFileMagic(std::span<const std::uint8_t> file);

/// Whether `image` fits `cardType` by the rules of decodeConfigFile.
bool imageFitsCardType(std::span<const std::uint8_t> image, setup::CardType cardType);

/// The card type of an image by its size alone: single-input for 143 or 191 bytes,
/// dual-input for 347 or 348 bytes, None for any other size.
setup::CardType cardTypeOfImageSize(std::size_t size);

/// The whole file for `image` of card type `cardType` (single- or dual-input): header, one
/// card-identifier record, the title and version records, then the image.
Bytes encodeConfigFile(setup::CardType cardType, std::span<const std::uint8_t> image);

}  // namespace panelsmith::files
