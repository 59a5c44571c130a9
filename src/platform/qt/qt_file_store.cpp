#include "platform/qt/qt_file_store.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace panelsmith::platform::qt {

namespace {

// Up to `limit` bytes of the file behind `fd`; false when reading failed.
bool readUpTo(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

}  // namespace

QtFileStore::QtFileStore(FolderSync folderSync)
    : m_syncFolder(folderSync ? std::move(folderSync) : FolderSync(syncFolder)) {}

ReadResult QtFileStore::readAll(const std::string& path, std::size_t maxBytes) {
    ReadResult result;
    // Looked at first, so that a device at the path (a serial port, say) is never opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) result.status = ReadStatus::NotFound;
        result.why = std::strerror(errno);
        return result;
    }
    // A folder, a device, a named pipe: Failed.
    if (!S_ISREG(info.st_mode)) {
        result.why = "it " + describeNonRegular(info.st_mode);
        return result;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    // Whatever took the path's place since it was looked at is opened without waiting (a
    // named pipe would hold the window until something wrote to it) and read only if it
    // is a regular file.
    const OpenedFile file = openRegularFile(path, LastLink::Follow);
    if (file.fd < 0) {
        if (file.absent) result.status = ReadStatus::NotFound;
        result.why = "it " + file.why;
        return result;
    }
    // One byte past the bound, so a file that grew since it was looked at is caught.
    const bool read = readUpTo(file.fd, maxBytes + 1, result.bytes);
    const int readError = errno;
    ::close(file.fd);
    if (!read) {
        result.why = std::strerror(readError);
        result.bytes.clear();
        return result;
    }
    if (result.bytes.size() > maxBytes) {
        result.bytes.clear();
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.status = ReadStatus::Ok;
    return result;
}

namespace {

// Where a save of `path` puts the file: through a link, the file the link leads to.
std::string savedPlace(const std::string& path) {
    const QString placed = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    return placed.isEmpty() ? path : placed.toStdString();
}

// Why a save may not take the place of what stands at `target`: a folder, a device, a
// named pipe or a socket is never replaced by a file. Empty for a regular file or none.
std::string notReplaced(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return "it " + describeNonRegular(info.st_mode);
}

}  // namespace

bool QtFileStore::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string target = savedPlace(path);
    m_writeFailure = notReplaced(target);
    if (!m_writeFailure.empty()) return false;
    NewFile file(target);
    if (!file.write(bytes.data(), bytes.size()) || !file.place()) {
        m_writeFailure = std::strerror(file.error());
        return false;
    }
    // The rename lives in the folder: until the folder is synced too, a power cut can bring
    // the old file back. The new file is in place by now whatever the sync meets (some file
    // systems sync no folders), so the save stands either way.
    m_syncFolder(folderOf(QFileInfo(QString::fromStdString(target)).absoluteFilePath().toStdString()));
    return true;
}

std::string QtFileStore::whyUnwritable(const std::string& path) {
    const std::string target = savedPlace(path);
    if (std::string why = notReplaced(target); !why.empty()) return why;
    const std::string folder = folderOf(target);
    // The save's own first steps, short of its bytes: the new file made in the folder and
    // given the name it will have. A fault of the folder is named with it; one of the
    // name is the file's, which the caller names.
    NewFile file(target);
    if (file.error() != 0) return folder + ": " + std::strerror(file.error());
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0) {
        // The superuser may use the blocks kept back for it; anyone else may not.
        const bool superuser = ::geteuid() == 0;
        const auto blocks = superuser ? space.f_bfree : space.f_bavail;
        // A file system that counts no blocks (f_blocks 0: a tmpfs without a size, many
        // FUSE file systems) sets no limit on them.
        if (space.f_blocks != 0 && blocks == 0) return folder + ": " + std::strerror(ENOSPC);
    }
    if (!file.tryPlace()) return std::strerror(file.error());
    return {};
}

bool QtFileStore::exists(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir();
}

}  // namespace panelsmith::platform::qt
