#pragma once

#include "platform/file_store.h"
#include "platform/qt/posix_files.h"

namespace panelsmith::platform::qt {

/// Files on the file system. Reads take a regular file only (a link to one included),
/// opened without blocking; writes go through a NewFile in the target's folder, so a
/// failed write leaves the old file as it was, and the folder is synced after the new file
/// took its place. Paths are UTF-8.
class QtFileStore final : public FileStore {
public:
    /// `folderSync` syncs a folder after a file was renamed into it (empty: syncFolder).
    explicit QtFileStore(FolderSync folderSync = {});

    ReadResult readAll(const std::string& path, std::size_t maxBytes) override;
    bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool exists(const std::string& path) override;
    std::string writeFailure() const override { return m_writeFailure; }
    std::string whyUnwritable(const std::string& path) override;

private:
    FolderSync m_syncFolder;
    std::string m_writeFailure;
};

}  // namespace panelsmith::platform::qt
