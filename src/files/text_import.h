#pragma once

// Open's reader for files that are not configuration files: the text is read as
// fields, one per line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file_store.h"

namespace panelsmith::files {

inline constexpr std::size_t kTextFieldCount = 66;
/// Text files are read no further than this.
inline constexpr std::size_t kMaxTextFileBytes = 64 * 1024;

using TextFields = std::array<std::string, kTextFieldCount>;

/// Reads one field from `text` at `at` and moves `at` past it: up to a carriage
/// return (not kept) or the end. Only the space and the printable characters from
/// '#' to '~' are kept; control characters, '!', '"' and bytes above 126 are dropped.
std::string ReadTextField(std::span<const std::uint8_t> text, std::size_t& at);

/// The first kTextFieldCount fields of `text`; fields past its end are empty.
TextFields readTextFields(std::span<const std::uint8_t> text);

/// The fields of the text file at `path`, read through `store` (at most
/// kMaxTextFileBytes); nothing when the file cannot be read.
std::optional<TextFields> readTextFile(platform::FileStore& store, const std::string& path);

}  // namespace panelsmith::files
