#pragma once

// The journal of transfers: one line for each retrieve or send, from the window or the
// command line, appended to a log under the user's state folder.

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

/// The journal in a file: each line written with one write() on a descriptor opened
/// with O_APPEND, so that lines from programs running at once never interleave within
/// a line. The folder is made (mode 0700) when missing. Anything but a regular file at
/// the path is left alone, and an open that would wait (a named pipe) does not.
class FileJournal final : public Journal {
public:
    explicit FileJournal(std::string path) : m_path(std::move(path)) {}
    bool append(std::string_view entry) override;
    const std::string& lastError() const override { return m_error; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_error;
};

/// The local time as the journal writes it: 2026-12-13T16:41:47+0100.
std::string journalTime();

}  // namespace panelsmith::platform
