#pragma once

// The records the inspecting commands print: settings, their differences and the serial
// devices, as lines of text and as JSON.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/settings_text.h"

namespace panelsmith::cli {

/// `text` as a JSON string, quotes included; control characters and bytes that are no
/// UTF-8 escaped.
std::string jsonString(std::string_view text);

/// `text` for a line of its own: each control character (a line end, a tab) becomes a
/// blank, so that one record stays one line.
std::string oneLineField(std::string_view text);

/// A configuration's settings as show prints them: "[PAGE]" before the first setting of
/// each page, then "LABEL: VALUE".
std::vector<std::string> settingLines(const std::vector<window::SettingText>& settings);
/// The same as one JSON document: {"card": ..., "version": ..., "settings": [{"page",
/// "label", "value"}, ...]}; `version` negative leaves it out.
std::string settingsJson(std::string_view card, int version, const std::vector<window::SettingText>& settings);

/// A setting that differs between two configurations; a side that does not show it
/// has no value.
struct Difference {
    std::string page;
    std::string label;
    std::optional<std::string> a;
    std::optional<std::string> b;
    friend bool operator==(const Difference&, const Difference&) = default;
};

/// The settings that differ between `a` and `b` (matched by control and label), in the
/// order of `a`, then those only `b` shows.
std::vector<Difference> differences(const std::vector<window::SettingText>& a,
                                     const std::vector<window::SettingText>& b);
/// "[PAGE] LABEL: A -> B"; a side without the setting reads "(not shown)".
std::string differenceLine(const Difference& difference);
/// {"card": ..., "differences": [{"page", "label", "a", "b"}, ...]} (a missing side null).
std::string differencesJson(std::string_view card, const std::vector<Difference>& found);

}  // namespace panelsmith::cli
