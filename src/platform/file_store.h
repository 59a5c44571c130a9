#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace panelsmith::platform {

enum class ReadStatus { Ok, NotFound, TooLarge, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::vector<std::uint8_t> bytes;
    /// Failed: why, in the system's words where it gave some ("Permission denied", "is a
    /// folder, not a regular file"); may be empty when the store cannot tell.
    std::string why;
};

/// Whole files as bytes.
class FileStore {
public:
    virtual ~FileStore() = default;
    /// Reads the whole file; a file larger than `maxBytes` is TooLarge (nothing read).
    virtual ReadResult readAll(const std::string& path, std::size_t maxBytes) = 0;
    /// Writes the whole file atomically: on any failure the old file (if any) is left
    /// untouched and false is returned.
    virtual bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
    virtual bool exists(const std::string& path) = 0;
    /// Why the last failed write failed, in the system's words ("No space left on
    /// device"); empty when the store cannot tell.
    virtual std::string writeFailure() const { return {}; }
    /// Why a file at `path` cannot be written now, found by taking the save's own first
    /// steps short of its bytes (the new file made where the save makes it, given the
    /// name it will have, and taken away again): a missing folder, one that is no folder,
    /// one the user may not write, a read-only or full file system, named with the folder
    /// in the system's words ("/media/card: Read-only file system"); a name the file
    /// system refuses, in its words alone ("File name too long"). Empty when only the
    /// bytes are left to write (a write can still fail: the disk may fill meanwhile).
    virtual std::string whyUnwritable(const std::string& path) {
        static_cast<void>(path);
        return {};
    }
};

}  // namespace panelsmith::platform
