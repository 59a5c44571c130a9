#pragma once

#include "platform/file_store.h"

namespace panelsmith::platform::qt {

/// Files through QFile; writes go through QSaveFile, so a failed write leaves the old
/// file as it was. Paths are UTF-8.
class QtFileStore final : public FileStore {
public:
    ReadResult readAll(const std::string& path, std::size_t maxBytes) override;
    bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool exists(const std::string& path) override;
};

}  // namespace panelsmith::platform::qt
