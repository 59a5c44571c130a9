#pragma once

#include <array>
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

/// A setting's place in the store.
struct SettingKey {
    std::string_view group;
    std::string_view key;
};

/// Every setting the program keeps. A store backed by a file reads these in one pass when
/// it starts; any other key costs it a pass of its own the first time it is asked for.
inline constexpr std::array<SettingKey, 6> kProgramSettings{{
    {kFileGroup, "CardType"},
    {kFileGroup, "Comm"},
    {kFileGroup, "Speed"},
    {kFileGroup, "load"},
    {kPortsGroup, "COM1"},
    {kPortsGroup, "COM2"},
}};

}  // namespace panelsmith::platform
