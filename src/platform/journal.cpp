#include "platform/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace panelsmith::platform {

namespace {

constexpr const char* kJournalFolder = "qrl-panelsmith";
constexpr const char* kJournalName = "journal.log";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0644;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Makes every missing folder of `path` (its last part included); false with errno set
// when one cannot be made.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string journalPath() {
    std::string state = environment("XDG_STATE_HOME");
    // XDG base directories must be absolute: a relative XDG_STATE_HOME is ignored.
    if (state.empty() || state.front() != '/') {
        const std::string home = environment("HOME");
        if (home.empty()) return {};
        state = home + "/.local/state";
    }
    return state + "/" + kJournalFolder + "/" + kJournalName;
}

std::string journalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    return text;
}

namespace {

// Whether the regular file at `path`, `size` bytes long, ends in the middle of a line.
bool endsWithinALine(const std::string& path, off_t size) {
    if (size <= 0) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    char last = '\n';
    const bool read = ::pread(fd, &last, 1, size - 1) == 1;
    ::close(fd);
    return read && last != '\n';
}

}  // namespace

bool FileJournal::append(std::string_view entry) {
    const auto fail = [this](const std::string& why) {
        m_error = "journal not written: " + (m_path.empty() ? std::string("no state folder (HOME unset)") : m_path + ": " + why);
        return false;
    };
    if (m_path.empty()) return fail("");
    if (!makeFolders(folderOf(m_path))) return fail(std::strerror(errno));
    // Non-blocking, so that a named pipe without a reader does not hold the transfer; no
    // controlling terminal taken from a device someone put there.
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kFileMode);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    // A line cut short before (the disk was full) is ended first, so that this one
    // stands on a line of its own.
    std::string line = endsWithinALine(m_path, status.st_size) ? "\n" : "";
    line += m_stamp();
    line += '\t';
    line += entry;
    line += '\n';
    const ssize_t written = ::write(fd, line.data(), line.size());
    const int writeError = errno;
    if (written > 0) rotate(fd, static_cast<std::size_t>(status.st_size) + static_cast<std::size_t>(written));
    ::close(fd);
    if (written < 0) return fail(std::strerror(writeError));
    if (static_cast<std::size_t>(written) != line.size()) return fail("the disk is full");
    m_error.clear();
    return true;
}

void FileJournal::rotate(int fd, std::size_t size) {
    if (size < m_rotateBytes) return;
    // One program rotates at a time: the lock is the file's own, taken without waiting.
    // Another that holds it is rotating this very file, and the line is already in.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
    // The path must still be the file written to: another program may have set it aside
    // since this one opened it, and a new file there is not full.
    struct stat written {};
    struct stat atPath {};
    if (::fstat(fd, &written) == 0 && ::stat(m_path.c_str(), &atPath) == 0 && written.st_ino == atPath.st_ino &&
        written.st_dev == atPath.st_dev) {
        // A failed rename loses nothing: the file simply grows until the next line.
        static_cast<void>(::rename(m_path.c_str(), (m_path + std::string(kJournalOldSuffix)).c_str()));
    }
    ::flock(fd, LOCK_UN);
}

}  // namespace panelsmith::platform
