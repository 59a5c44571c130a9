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
};

}  // namespace panelsmith::platform
