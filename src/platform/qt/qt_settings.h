#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/qt/posix_files.h"
#include "platform/settings.h"
#include "platform/settings_ini.h"

namespace panelsmith::platform::qt {

/// The per-user settings in the INI file QSettings keeps for organisation "Ombrix",
/// application "Panelsmith" (~/.config/Ombrix/Panelsmith.conf), in the same format.
///
/// The file is read once, at construction, for the keys the program uses, and written only
/// when a value changes, the rest of it kept as it was. Several windows of the program may
/// share it: each write takes the file's lock (`PATH.lock`, as QSettings does), reads the
/// file as it is then, and changes only the keys written, so no window loses another's
/// setting. It is read only where its path,
/// after symbolic links, is a regular file, and written only where it is one or does not
/// exist yet, atomically (a new file renamed over the old one, and the folder synced; through
/// a link, the link's target is replaced and the link stays). Anything else there (a named pipe, a device, a
/// folder) is never opened: the store then starts from the defaults, keeps changes in
/// memory for the session, and says so in one line.
class QtSettings final : public Settings {
public:
    /// Takes one line (no line end) saying why the settings file is not used as it should be.
    using Report = std::function<void(std::string_view line)>;

    /// The per-user file; reports go to stderr.
    QtSettings();
    /// Settings in an INI file of the caller's choice; `known` are read when the store
    /// starts (others on their first read). `folderSync` syncs the file's folder after each
    /// save (empty: syncFolder).
    explicit QtSettings(const QString& iniFile, Report report = {},
                        std::span<const SettingKey> known = kProgramSettings, FolderSync folderSync = {});

    std::string read(std::string_view group, std::string_view key, std::string_view fallback) const override;
    void write(std::string_view group, std::string_view key, std::string_view value) override;

    /// The file's path as given.
    const std::string& path() const { return m_path; }
    /// Whether changes go to the file (false: kept in memory for the session).
    bool usesFile() const { return !m_inMemory; }
    /// How long a write waits for another program's hold on the file; past it the change
    /// is kept for the next write, and said so.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    /// The default of setLockWait: far longer than any write of the program takes.
    static constexpr std::chrono::milliseconds kLockWait{2000};

private:
    struct Entry {
        std::string group;
        std::string key;                   // the spelling the file has (or was last given)
        std::optional<std::string> value;  // nullopt: no such key
        int lines = 0;                     // lines the file gives the key
    };

    Entry& entry(std::string_view group, std::string_view key) const;
    void readFile(std::span<const SettingKey> keys) const;
    void save();
    /// Drops from the unsaved changes those the file at `fd` already holds, line for line,
    /// and rewinds it; true when none is left. `error` gets errno when the file could not be read.
    bool unchangedIn(int fd, int& error);
    void useMemoryOnly(const std::string& why) const;
    void reportOnce(const std::string& line) const;

    std::string m_path;
    Report m_report;
    FolderSync m_syncFolder;
    // Reads fill the entries of keys not read at the start, hence mutable.
    mutable std::vector<Entry> m_entries;
    mutable bool m_inMemory = false;
    bool m_starting = true;
    mutable std::string m_lastReport;
    std::vector<IniChange> m_unsaved;
    std::chrono::milliseconds m_lockWait = kLockWait;
};

}  // namespace panelsmith::platform::qt
