#pragma once

// The journal of transfers: one line for each retrieve or send, from the window or the
// command line, appended to a log under the user's state folder.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace panelsmith::platform {

/// Where transfers are recorded. Writing never blocks for long and never fails a
/// transfer: a line that cannot be written is dropped, and the reason kept.
class Journal {
public:
    virtual ~Journal() = default;
    /// Appends `entry` (one line, without its line end) after the local time. False when
    /// it could not be written; lastError() then says why.
    virtual bool append(std::string_view entry) = 0;
    /// Why the last append failed, naming the file; empty after one that succeeded.
    virtual const std::string& lastError() const = 0;
};

/// The journal's file: $XDG_STATE_HOME/qrl-panelsmith/journal.log, or with that unset
/// (or not an absolute path) $HOME/.local/state/qrl-panelsmith/journal.log; empty when
/// neither variable gives a folder.
std::string journalPath();

/// The local time as the journal writes it: 2026-12-13T16:41:47+0100.
std::string journalTime();

/// The size at which the journal's file is set aside (about 5,000 transfers).
inline constexpr std::size_t kJournalRotateBytes = 1024 * 1024;
/// What the file set aside is called: the journal's path with this after it.
inline constexpr std::string_view kJournalOldSuffix = ".1";

/// The journal in a file: each line written with one write() on a descriptor opened
/// with O_APPEND, so that lines from programs running at once never interleave within
/// a line. The folder is made (mode 0700) when missing. Anything but a regular file at
/// the path is left alone, and an open that would wait (a named pipe) does not.
/// Bounded as logrotate would keep it: once a line has brought the file to `rotateBytes`
/// or more, the file is renamed to PATH.1 (replacing the one before) and the next line
/// starts a new file; so the journal holds at most the last two files' lines. The
/// newest line is always written before; a rotation another program is doing at the
/// same moment is left to it, never waited for.
class FileJournal final : public Journal {
public:
    /// The time each line starts with (journalTime); asked once a line's file is open.
    using Stamp = std::function<std::string()>;
    explicit FileJournal(std::string path, std::size_t rotateBytes = kJournalRotateBytes, Stamp stamp = {})
        : m_path(std::move(path)), m_rotateBytes(rotateBytes), m_stamp(stamp ? std::move(stamp) : Stamp(journalTime)) {}
    bool append(std::string_view entry) override;
    const std::string& lastError() const override { return m_error; }
    const std::string& path() const { return m_path; }

private:
    void rotate(int fd, std::size_t size);

    std::string m_path;
    std::size_t m_rotateBytes;
    Stamp m_stamp;
    std::string m_error;
};

}  // namespace panelsmith::platform
