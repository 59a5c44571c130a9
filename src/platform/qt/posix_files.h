#pragma once

// What the file store and the settings file share on a POSIX file system: opening a file
// to read that must be a regular one, and making a renamed file's place durable.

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

/// Syncs the folder `folder`, so that a rename into it survives a power cut. False when
/// the folder cannot be opened or synced (some file systems sync no folders).
bool syncFolder(const std::string& folder);

/// Syncs a folder after a rename into it; tests put a recorder in its place.
using FolderSync = std::function<bool(const std::string& folder)>;

}  // namespace panelsmith::platform::qt
