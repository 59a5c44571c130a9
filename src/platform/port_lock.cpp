#include "platform/port_lock.h"

#include "platform/system_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace panelsmith::platform {

namespace {

// Where serial programs of every age leave their locks: the FHS folder first, then
// those of older UUCP builds, lockdev, and Qt's fall-backs.
constexpr std::array kSystemLockFolders = {"/run/lock",       "/var/lock",         "/etc/locks", "/var/spool/locks",
                                           "/var/spool/uucp", "/var/lock/lockdev", "/tmp",       "/var/tmp"};
// Those of them anyone may write.
constexpr std::array kAnyonesLockFolders = {"/tmp", "/var/tmp"};
constexpr const char* kLockFoldersVariable = "PANELSMITH_LOCK_DIRS";
constexpr const char* kLockPrefix = "LCK..";
/// A lock holds a pid and a line end; more is not read.
constexpr std::size_t kLockReadLimit = 64;
/// The binary form: a native int and nothing else.
constexpr std::size_t kBinaryPidSize = sizeof(int);
/// Lock files are readable by every program that checks them.
constexpr mode_t kLockMode = 0644;

std::string pathInDev(std::string path) {
    constexpr std::string_view kDev = "/dev/";
    if (path.starts_with(kDev)) path.erase(0, kDev.size());
    std::ranges::replace(path, '/', '_');
    return kLockPrefix + path;
}

/// What a lock file says: the pid it names (0 when it names none) or nothing at all
/// (no lock: absent, or not a regular file).
struct LockContent {
    int pid = 0;
};

// Reads the lock at `path` without following a link and without blocking: a named pipe
// or a device under a lock's name is not opened at all, and one put there between the
// look and the open is seen by fstat and left alone.
std::optional<LockContent> readLock(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A lock this user may not read is still a lock: its process is not known.
        return errno == ENOENT ? std::nullopt : std::optional<LockContent>(LockContent{});
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::array<char, kLockReadLimit + 1> text{};
    const ssize_t size = ::read(fd, text.data(), kLockReadLimit);
    ::close(fd);
    LockContent content;
    if (size <= 0) return content;
    const auto bytes = static_cast<std::size_t>(size);
    const bool textual = std::all_of(text.begin(), text.begin() + size, [](char c) {
        return (c >= '0' && c <= '9') || c == ' ' || c == '\n' || c == '\t' || c == '-';
    });
    if (bytes == kBinaryPidSize && !textual) {
        std::memcpy(&content.pid, text.data(), kBinaryPidSize);
    } else {
        char* end = nullptr;
        const long pid = std::strtol(text.data(), &end, 10);
        if (end != text.data() && pid > 0 && pid <= INT32_MAX) content.pid = static_cast<int>(pid);
    }
    if (content.pid < 0) content.pid = 0;
    return content;
}

// Whether this user may remove `path` from its folder: a folder it may write, and where
// the folder has the sticky bit (as /run/lock and /tmp do), a file or folder of its own.
bool mayRemove(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    struct stat file {};
    struct stat dir {};
    if (::lstat(path.c_str(), &file) != 0 || ::stat(folder.c_str(), &dir) != 0) return false;
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    const uid_t me = ::geteuid();
    return (dir.st_mode & S_ISVTX) == 0 || me == 0 || file.st_uid == me || dir.st_uid == me;
}

// Only "no such process" says a process has ended: another user's live process answers
// EPERM.
bool processEnded(int pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// Whether a lock at `path` in a folder anyone may write was written by a user who may
// use the device `device` describes.
bool writtenByAUser(const std::string& path, const struct stat& device) {
    struct stat lock {};
    if (::lstat(path.c_str(), &lock) != 0) return false;
    return lock.st_uid == 0 || lock.st_uid == device.st_uid || memberOfGroup(lock.st_uid, device.st_gid);
}

// The folders with duplicates (/var/lock is a link to /run/lock on most systems) left out.
std::vector<std::string> distinctFolders(const LockFolders& folders) {
    std::vector<std::string> seen;
    std::vector<std::string> distinct;
    for (const std::string& folder : folders.read) {
        std::error_code error;
        const std::string real = std::filesystem::canonical(folder, error).string();
        const std::string key = error ? folder : real;
        if (std::ranges::find(seen, key) != seen.end()) continue;
        seen.push_back(key);
        distinct.push_back(folder);
    }
    return distinct;
}

// The names other programs may have locked `device` under: its kernel name, and the
// path as given where that differs (Qt names its lock after the path it was given).
std::vector<std::string> lockNames(const std::string& device) {
    std::vector<std::string> names{lockFileName(device)};
    const std::string given = pathInDev(device);
    if (given != names.front()) names.push_back(given);
    return names;
}

}  // namespace

std::string programOf(int pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

LockFolders LockFolders::system() {
    LockFolders folders;
    if (const char* chosen = std::getenv(kLockFoldersVariable); chosen != nullptr && *chosen != '\0') {
        std::string_view rest = chosen;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string folder(rest.substr(0, colon));
            if (!folder.empty()) folders.read.push_back(folder);
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    if (folders.read.empty()) {
        folders.read.assign(kSystemLockFolders.begin(), kSystemLockFolders.end());
        folders.anyones.assign(kAnyonesLockFolders.begin(), kAnyonesLockFolders.end());
    }
    folders.own = folders.read.front();
    return folders;
}

std::string lockFileName(const std::string& device) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(device, error);
    return pathInDev(error ? device : real.string());
}

PortLock::PortLock(LockFolders folders) : m_folders(std::move(folders)) {
    removeFile = [](const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; };
}

PortLock::~PortLock() { release(); }

PortFault PortLock::check(const std::string& device, bool removeStale) {
    PortFault fault;
    struct stat deviceInfo {};
    const bool deviceKnown = ::stat(device.c_str(), &deviceInfo) == 0;
    for (const std::string& folder : distinctFolders(m_folders)) {
        const bool anyones = std::ranges::find(m_folders.anyones, folder) != m_folders.anyones.end();
        for (const std::string& name : lockNames(device)) {
            const std::string path = folder + "/" + name;
            if (path == m_held) continue;
            if (anyones && deviceKnown && !writtenByAUser(path, deviceInfo)) continue;
            const std::optional<LockContent> lock = readLock(path);
            if (!lock || lock->pid == ::getpid()) continue;
            if (processEnded(lock->pid)) {
                if (removeStale ? removeFile(path) : mayRemove(path)) continue;
                if (!removeStale) errno = EPERM;
                fault.kind = PortFaultKind::StaleLock;
                fault.errorNumber = errno;
                fault.systemText = errorText(errno);
                fault.holders = {{lock->pid, {}}};
                fault.lockFile = path;
                return fault;
            }
            // A live process, or one that cannot be told (a lock naming none): the
            // device is that program's.
            fault.kind = PortFaultKind::InUse;
            fault.errorNumber = EBUSY;
            fault.systemText = errorText(EBUSY);
            if (lock->pid > 0) fault.holders = {{lock->pid, programOf(lock->pid)}};
            fault.lockFile = path;
            return fault;
        }
    }
    return fault;
}

PortFault PortLock::acquire(const std::string& device) {
    release();
    PortFault fault = check(device);
    if (fault.failed()) return fault;
    const std::string path = m_folders.own + "/" + lockFileName(device);
    const auto create = [&path] {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockMode);
    };
    int fd = create();
    if (fd < 0 && errno == EEXIST) {
        // Another program's lock made since the look is theirs; a stale one left there
        // meanwhile is removed by the second look, and ours then takes its place.
        fault = check(device);
        if (fault.failed()) return fault;
        fd = create();
    }
    // Anything else (a folder this user may not write, a pipe under the name) leaves the
    // device without a lock of ours, as every program without the right to the lock
    // folder runs.
    if (fd < 0) return {};
    // The umask must not hide the pid from other programs.
    (void)::fchmod(fd, kLockMode);
    char text[16];
    const int size = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    const bool written = size > 0 && ::write(fd, text, static_cast<std::size_t>(size)) == size;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return {};
    }
    m_held = path;
    return {};
}

void PortLock::release() {
    if (m_held.empty()) return;
    // Only while the lock is still ours: another program may have taken a lock that was
    // removed under us.
    const std::optional<LockContent> lock = readLock(m_held);
    if (lock && lock->pid == ::getpid()) ::unlink(m_held.c_str());
    m_held.clear();
}

}  // namespace panelsmith::platform
