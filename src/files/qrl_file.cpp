/*
 * Reads and writes whole configuration files through a platform::FileStore, leaving the byte
 * layout to decodeConfigFile, hasConfigFileMagic and encodeConfigFile. Both readers cap the read
 * at kMaxConfigFileBytes and turn any status but Ok into Damaged or false, without looking at the
 * bytes.
 */
#include "files/qrl_file.h"

namespace panelsmith::files {

DecodedFile readConfigFile(platform::FileStore& store, const std::string& path, setup::CardType cardTypeWithoutRecord) {
    const platform::ReadResult read = store.readAll(path, kMaxConfigFileBytes);
    if (read.status != platform::ReadStatus::Ok) return DecodedFile{.result = ImportResult::Damaged};
    return decodeConfigFile(read.bytes, cardTypeWithoutRecord);
}

bool isConfigurationFile(platform::FileStore& store, const std::string& path) {
    const platform::ReadResult read = store.readAll(path, kMaxConfigFileBytes);
    return read.status == platform::ReadStatus::Ok && hasConfigFileMagic(read.bytes);
}

bool writeConfigFile(platform::FileStore& store, const std::string& path, setup::CardType cardType,
                     std::span<const std::uint8_t> image) {
    // Tested before the store is touched, so a refused image leaves any existing file at `path` as
    // it was.
    if (!imageFitsCardType(image, cardType)) return false;
    return store.writeAtomically(path, encodeConfigFile(cardType, image));
}

}  // namespace panelsmith::files
