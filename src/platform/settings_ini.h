#pragma once

// The settings file's text: an INI file in the dialect QSettings writes, so that files
// written by earlier versions of the program (and by hand, as the README shows) read the
// same. The file is read and copied one line at a time: a settings file can be far larger
// than anything the program keeps in it, and only the few keys the program knows are held.
// Lines are the unit: where QSettings lets a quote left open, or a backslash at a line's
// end, run on into the next lines, the value here ends with its line.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace panelsmith::platform {

/// Pulls the next bytes of a text into `buffer`; returns how many it put there, 0 at the
/// text's end, or -1 when the text cannot be read further.
using ByteSource = std::function<std::ptrdiff_t(std::span<char> buffer)>;
/// Takes the next bytes of a text; returns false when it could not keep them.
using ByteSink = std::function<bool(std::string_view bytes)>;

/// What an INI text holds under one key.
struct IniFound {
    int lines = 0;          ///< lines giving the key a value; 0: the text has no such key
    std::string spelling;   ///< the key as the text spells it (on its last line)
    std::string value;      ///< the value of its last line, unescaped
};

/// Reads the values of `wanted` from the INI text of `source`, one line at a time, keeping
/// nothing else. Groups are sections, matched exactly; keys match in any case; where a key
/// comes more than once the last line counts, as QSettings reads it. Returns one entry per
/// wanted key, in the same order, or nullopt when the source failed.
std::optional<std::vector<IniFound>> readIniValues(const ByteSource& source, std::span<const SettingKey> wanted);

/// One key to set.
struct IniChange {
    std::string group;
    std::string key;    ///< spelling to write: plain letters, digits, '-', '_' and '.'
    std::string value;
};

/// Copies the INI text of `source` to `sink` with `changes` made, every other byte as it
/// was. A key's first line takes the new value (under the change's spelling) and its other
/// lines, under any spelling, go. A key the text lacks goes at the end of the first section
/// of its group, before the blank and comment lines that close that section; a group the
/// text lacks goes at its end. New lines end as the text's first line does.
/// Returns false when the source or the sink failed (the sink may then hold part of it).
bool rewriteIni(const ByteSource& source, const ByteSink& sink, std::span<const IniChange> changes);

/// A value as QSettings reads the text after "key=" (the line's comment already cut):
/// quotes, backslash escapes, its "@" forms; a list of values reads as empty, as
/// QSettings gives it as text.
std::string iniValueText(std::string_view raw);

/// A value written as QSettings writes it, so that iniValueText (or QSettings) gives it back.
std::string iniValueLine(std::string_view value);

/// Whether two spellings name the same key: keys match in any case (of ASCII letters).
bool sameIniKey(std::string_view a, std::string_view b);

/// A source over text in memory, handed out at most `chunk` bytes at a time.
ByteSource textSource(std::string_view text, std::size_t chunk = 64 * 1024);

}  // namespace panelsmith::platform
