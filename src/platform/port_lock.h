#pragma once

// The UUCP lock files serial programs share (minicom, picocom, pyserial, cu): a file
// LCK..NAME in a lock folder, NAME the device's kernel name (ttyUSB0, pts_3), holding
// the pid of the process that uses the device, as text ("%10d\n") or, from old programs,
// as a binary int. A lock whose process has ended is stale.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/port_fault.h"

namespace panelsmith::platform {

/// Where lock files live: `own` is where the program makes its own, `read` where it
/// looks for every program's (its own folder among them).
struct LockFolders {
    std::string own;
    std::vector<std::string> read;
    /// Those of `read` that anyone may write (/tmp, /var/tmp): a lock there counts only
    /// where a user who may use the device wrote it (root, the device's owner or a member
    /// of its group), or any user could keep every other from a port.
    std::vector<std::string> anyones;

    /// The machine's folders: the program's own lock in /run/lock, and every folder
    /// serial programs old and new use. PANELSMITH_LOCK_DIRS, folders separated by ':'
    /// (the first for the program's own lock), stands for all of them: a test's run then
    /// never touches the machine's.
    static LockFolders system();
};

/// The lock file name for `device`: "LCK.." and the device's kernel name, its symbolic
/// links followed (a /dev/serial/by-id link gives LCK..ttyUSB0), "/dev/" left off and
/// every further '/' made '_' (/dev/pts/3 gives LCK..pts_3).
std::string lockFileName(const std::string& device);

/// The name of process `pid`'s program, as the system keeps it (/proc/PID/comm); empty
/// when the process is gone.
std::string programOf(int pid);

/// The lock files of every program for a device, and the program's own. Reads only
/// regular files, never blocking (a named pipe or a device under a lock's name is no
/// lock); never removes a lock whose process lives.
class PortLock {
public:
    explicit PortLock(LockFolders folders);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    /// Whether another program's lock keeps `device` from being used. A stale lock the
    /// user may remove is removed (with `removeStale`; else it counts as removable);
    /// else the fault says whose it is (InUse, the holder and the lock file; no holder
    /// for a lock that names no process: empty, unreadable or not a lock) or that a
    /// stale lock stays (StaleLock). None when free.
    PortFault check(const std::string& device, bool removeStale = true);
    /// As check, then makes the program's own lock for `device` (pid as "%10d\n", made
    /// with O_EXCL). Where the own folder cannot take it (not writable by this user), the
    /// device is used without a lock file of ours. None when the device may be used.
    PortFault acquire(const std::string& device);
    /// Removes the program's own lock, if it holds one and it is still its own.
    void release();
    /// The program's own lock file while it holds one; empty otherwise.
    const std::string& held() const { return m_held; }

    /// How a stale lock is removed: unlink() unless a test stands in (another user's
    /// lock in a folder with the sticky bit cannot be). False with errno set on failure.
    std::function<bool(const std::string& path)> removeFile;

private:
    LockFolders m_folders;
    std::string m_held;
};

}  // namespace panelsmith::platform
