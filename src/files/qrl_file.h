#pragma once

// The configuration file on disk: read and written whole through the platform's file
// store.

#include <cstdint>
#include <span>
#include <string>

#include "files/config_file.h"
#include "platform/file_store.h"
#include "setup/card_type.h"

namespace panelsmith::files {

/// Reads the configuration file at `path` (at most kMaxConfigFileBytes) through `store`
/// and takes it apart as decodeConfigFile does, `cardTypeWithoutRecord` (single- or
/// dual-input) standing for a file that names no card type. A file that cannot be read
/// (missing, unreadable, too large) is Damaged. Reads nothing but the file.
DecodedFile readConfigFile(platform::FileStore& store, const std::string& path, setup::CardType cardTypeWithoutRecord);

/// Whether the file at `path` is a configuration file by its first bytes
/// (hasConfigFileMagic), whatever its name; false for anything that cannot be read as a
/// regular file of at most kMaxConfigFileBytes.
bool isConfigurationFile(platform::FileStore& store, const std::string& path);

/// Writes `image` of `cardType` as a whole configuration file at `path`, atomically
/// through `store`. False, with any file at `path` left untouched, when the image does
/// not fit the card type (a file this program would refuse to open is never written)
/// or the store could not write it.
bool writeConfigFile(platform::FileStore& store, const std::string& path, setup::CardType cardType,
                     std::span<const std::uint8_t> image);

}  // namespace panelsmith::files
