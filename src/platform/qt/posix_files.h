#pragma once

// What the file store and the settings file share on a POSIX file system: opening a file
// to read that must be a regular one, writing a new one beside its place, and making a
// renamed file's place durable.

#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace panelsmith::platform::qt {

/// What is at a path that is not a regular file, to follow "is": "is a named pipe (FIFO),
/// not a regular file", ...
std::string describeNonRegular(mode_t mode);

/// The folder a path lies in: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path);

/// Whether the last part of the path may be a symbolic link to follow.
enum class LastLink { Follow, Refuse };

/// A file opened for reading, or why not.
struct OpenedFile {
    int fd = -1;          ///< the caller closes it; -1 when nothing was kept open
    bool absent = false;  ///< nothing at the path
    std::string why;      ///< when not open, what the path is, to follow the path's name
};

/// Opens `path` for reading without blocking and keeps it open only if what was opened
/// is a regular file. A named pipe that took the path's place since the caller looked at
/// it is opened without waiting for a writer and closed again, never read; no terminal
/// becomes the program's. The caller looks first where a device must never be opened.
OpenedFile openRegularFile(const std::string& path, LastLink lastLink);

/// A file written in the folder where it will stand and put in its place only once it is
/// whole: the save's way, so an old file stays as it was when anything fails. Its own
/// name is never seen meanwhile: on a file system that makes files without a name
/// (O_TMPFILE) it has none until it is placed, elsewhere a hidden name of its own in the
/// folder, short whatever the target's, taken away again by the destructor unless placed.
class NewFile {
public:
    /// How the file is made: without a name where the system can, or always named (as
    /// on a file system that makes no files without a name).
    enum class Naming { Unnamed, Named };
    /// Creates the file beside `target`, a path whose links the caller has followed;
    /// error() says why it could not be made (the folder is missing, read-only, not the
    /// user's to write in, full of entries).
    explicit NewFile(std::string target, Naming naming = Naming::Unnamed);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    /// The errno of the first step that failed; 0 while none has.
    int error() const { return m_error; }
    /// Writes all of `bytes` and syncs them to the disk; false (error() set) otherwise.
    bool write(const void* bytes, std::size_t size);
    /// Puts the file at the target: linked in where nothing stands there, else renamed
    /// over what does (keeping its permissions). False (error() set) when that fails; the
    /// target is then as it was.
    bool place();
    /// Proves that place() would succeed without changing the target: where nothing stands
    /// there, the file is given the target's name and at once taken out of the folder
    /// again; where a file stands there, its own name and what the folder lets replace
    /// are checked. False (error() set) when place() would fail. Spends the file.
    bool tryPlace();

private:
    bool linkAt(const std::string& name);
    /// Takes `name` out of the folder if it still names this file; true.
    bool takeAway(const std::string& name);
    bool fail(int error);

    std::string m_target;
    std::string m_folder;
    int m_fd = -1;
    /// The file's own name in the folder while it has one (empty: none, or placed).
    std::string m_ownName;
    int m_error = 0;
};

/// Syncs the folder `folder`, so that a rename into it survives a power cut. False when
/// the folder cannot be opened or synced (some file systems sync no folders).
bool syncFolder(const std::string& folder);

/// Syncs a folder after a rename into it; tests put a recorder in its place.
using FolderSync = std::function<bool(const std::string& folder)>;

}  // namespace panelsmith::platform::qt
