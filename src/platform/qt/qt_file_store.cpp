#include "platform/qt/qt_file_store.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <QFileInfo>
#include <QSaveFile>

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

bool QtFileStore::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const QString name = QString::fromStdString(path);
    m_writeFailure.clear();
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        m_writeFailure = file.errorString().toStdString();
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    // The bytes sit in the file's buffer until they are flushed, and a full disk only
    // shows there (or when the system writes them out). The commit replaces the old
    // file whatever the flush met, so every error must be caught before it.
    bool written = file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush() &&
                   file.error() == QFileDevice::NoError;
    if (written && ::fsync(file.handle()) != 0) {
        written = false;
        m_writeFailure = std::strerror(errno);
    } else if (!written) {
        m_writeFailure = file.errorString().toStdString();
    }
    if (!written) {
        file.cancelWriting();
        file.commit();  // discards the temporary file; the old file stays
        return false;
    }
    if (!file.commit()) {
        m_writeFailure = file.errorString().toStdString();
        return false;
    }
    // The rename lives in the folder: until the folder is synced too, a power cut can bring
    // the old file back. The new file is in place by now whatever the sync meets (some file
    // systems sync no folders), so the save stands either way. Through a link, the rename
    // was made beside the link's target.
    const QString placed = QFileInfo(name).canonicalFilePath();
    m_syncFolder(folderOf(placed.isEmpty() ? QFileInfo(name).absoluteFilePath().toStdString() : placed.toStdString()));
    return true;
}

std::string QtFileStore::whyUnwritable(const std::string& path) {
    // Through a link the save replaces the file the link leads to, in that file's folder.
    const QString placed = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    const std::string folder = folderOf(placed.isEmpty() ? path : placed.toStdString());
    const auto because = [&](int error) { return folder + ": " + std::strerror(error); };
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return because(errno);
    if (!S_ISDIR(info.st_mode)) return because(ENOTDIR);
    // The new file is written beside the old one and renamed over it: the folder itself
    // must take a new entry.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return because(errno);
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0) {
        // The superuser may use the blocks kept back for it; anyone else may not.
        const bool superuser = ::geteuid() == 0;
        const auto blocks = superuser ? space.f_bfree : space.f_bavail;
        const auto entries = superuser ? space.f_ffree : space.f_favail;
        // A file system that counts no blocks or no entries (f_blocks or f_files 0: a tmpfs
        // without a size, many FUSE file systems) sets no limit on them.
        if ((space.f_blocks != 0 && blocks == 0) || (space.f_files != 0 && entries == 0)) return because(ENOSPC);
    }
    return {};
}

bool QtFileStore::exists(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir();
}

}  // namespace panelsmith::platform::qt
