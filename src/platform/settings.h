#pragma once

#include <string>
#include <string_view>

namespace panelsmith::platform {

/// The per-user settings store: text values in groups. Keys are written with the
/// spelling the caller gives and read back case-insensitively.
class Settings {
public:
    virtual ~Settings() = default;
    virtual std::string read(std::string_view group, std::string_view key, std::string_view fallback) const = 0;
    virtual void write(std::string_view group, std::string_view key, std::string_view value) = 0;
};

inline constexpr std::string_view kFileGroup = "File";
inline constexpr std::string_view kPortsGroup = "Ports";

}  // namespace panelsmith::platform
