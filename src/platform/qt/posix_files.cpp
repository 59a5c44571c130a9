#include "platform/qt/posix_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace panelsmith::platform::qt {

std::string describeNonRegular(mode_t mode) {
    if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISDIR(mode)) return "is a folder, not a regular file";
    return "is not a regular file";
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

OpenedFile openRegularFile(const std::string& path, LastLink lastLink) {
    OpenedFile opened;
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (lastLink == LastLink::Refuse ? O_NOFOLLOW : 0);
    do {
        opened.fd = ::open(path.c_str(), flags);
    } while (opened.fd < 0 && errno == EINTR);
    if (opened.fd < 0) {
        opened.absent = errno == ENOENT;
        opened.why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return opened;
    }
    struct stat info {};
    if (::fstat(opened.fd, &info) != 0) {
        opened.why = std::string("cannot be looked at (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        opened.why = describeNonRegular(info.st_mode);
    } else {
        return opened;
    }
    ::close(opened.fd);
    opened.fd = -1;
    return opened;
}

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as any program's new file
constexpr mode_t kPermissionBits = 0777;
// The hidden name a file has while it is written or set beside the target: as short as
// this whatever the target's name, so that it fits wherever the target's does.
constexpr std::string_view kOwnNameHead = ".qrl-panelsmith-";
constexpr std::size_t kOwnNameLetters = 6;
constexpr int kOwnNameTries = 100;
constexpr std::string_view kNameLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Where a file without a name is found to link it into a folder (linkat with
// AT_EMPTY_PATH would need a privilege).
constexpr std::string_view kOwnDescriptors = "/proc/self/fd/";

std::string ownName(const std::string& folder) {
    static thread_local std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, kNameLetters.size() - 1);
    std::string name = folder + "/" + std::string(kOwnNameHead);
    for (std::size_t i = 0; i < kOwnNameLetters; ++i) name += kNameLetters[letter(pick)];
    return name;
}

int retried(const std::function<int()>& call) {
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

NewFile::NewFile(std::string target, Naming naming) : m_target(std::move(target)), m_folder(folderOf(m_target)) {
    // A file without a name is linked in through its descriptor in /proc, so it needs both.
    if (naming == Naming::Unnamed && ::access(kOwnDescriptors.data(), F_OK) == 0) {
        m_fd = retried([&] { return ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode); });
        // Any answer but "this file system (or kernel) makes no such files" is the folder's.
        if (m_fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
            if (m_fd < 0) fail(errno);
            return;
        }
    }
    for (int attempt = 0; attempt < kOwnNameTries; ++attempt) {
        std::string name = ownName(m_folder);
        m_fd = retried([&] { return ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, kNewFileMode); });
        if (m_fd >= 0) {
            m_ownName = std::move(name);
            return;
        }
        if (errno != EEXIST) break;
    }
    fail(errno);
}

NewFile::~NewFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_ownName.empty()) ::unlink(m_ownName.c_str());
}

bool NewFile::fail(int error) {
    if (m_error == 0) m_error = error;
    return false;
}

bool NewFile::write(const void* bytes, std::size_t size) {
    if (m_fd < 0) return false;
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, next, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return fail(written < 0 ? errno : ENOSPC);
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    // A full disk may show only once the file's blocks are written out.
    if (retried([&] { return ::fsync(m_fd); }) != 0) return fail(errno);
    return true;
}

bool NewFile::linkAt(const std::string& name) {
    const std::string self = std::string(kOwnDescriptors) + std::to_string(m_fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool NewFile::place() {
    if (m_fd < 0) return false;
    struct stat old {};
    const bool replaces = ::stat(m_target.c_str(), &old) == 0;
    if (replaces) ::fchmod(m_fd, old.st_mode & kPermissionBits);
    if (m_ownName.empty()) {
        // Linked in where nothing stands; else given a name of its own first, to be
        // renamed over the old file in one step.
        if (!replaces && linkAt(m_target)) return true;
        if (!replaces && errno != EEXIST) return fail(errno);
        for (int attempt = 0; attempt < kOwnNameTries && m_ownName.empty(); ++attempt) {
            std::string name = ownName(m_folder);
            if (linkAt(name)) m_ownName = std::move(name);
            else if (errno != EEXIST) return fail(errno);
        }
        if (m_ownName.empty()) return fail(EEXIST);
    }
    if (::rename(m_ownName.c_str(), m_target.c_str()) != 0) return fail(errno);
    m_ownName.clear();
    return true;
}

bool NewFile::takeAway(const std::string& name) {
    struct stat mine {};
    struct stat there {};
    // Only while the name is still this file's: never a file another program put there.
    if (::fstat(m_fd, &mine) == 0 && ::lstat(name.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
        mine.st_dev == there.st_dev)
        ::unlink(name.c_str());
    return true;
}

bool NewFile::tryPlace() {
    if (m_fd < 0) return false;
    struct stat old {};
    if (::lstat(m_target.c_str(), &old) != 0) {
        if (errno != ENOENT) return fail(errno);
        // The target's own name, made and taken away again: the file system and the
        // folder take it (its length, its characters). A file another program put there
        // meanwhile is left alone; its name stands.
        const bool named = m_ownName.empty()
                               ? linkAt(m_target)
                               : ::renameat2(AT_FDCWD, m_ownName.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0;
        if (!named) return errno == EEXIST || fail(errno);
        if (!m_ownName.empty()) m_ownName.clear();
        return takeAway(m_target);
    }
    // A folder that keeps each user's files their own (the sticky bit, as /tmp) lets no
    // one else's file be renamed over.
    struct stat folder {};
    const uid_t user = ::geteuid();
    if (::stat(m_folder.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 && user != 0 &&
        old.st_uid != user && folder.st_uid != user)
        return fail(EPERM);
    if (!m_ownName.empty()) return true;
    const std::string name = ownName(m_folder);
    if (!linkAt(name)) return fail(errno);
    return takeAway(name);
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    return result == 0;
}

}  // namespace panelsmith::platform::qt
