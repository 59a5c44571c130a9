#include "platform/qt/qt_file_store.h"

#include <cerrno>
#include <utility>

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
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
        return result;
    }
    if (!S_ISREG(info.st_mode)) return result;  // a folder, a device, a named pipe: Failed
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
        return result;
    }
    // One byte past the bound, so a file that grew since it was looked at is caught.
    const bool read = readUpTo(file.fd, maxBytes + 1, result.bytes);
    ::close(file.fd);
    if (!read) {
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
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    // The bytes sit in the file's buffer until they are flushed, and a full disk only
    // shows there (or when the system writes them out). The commit replaces the old
    // file whatever the flush met, so every error must be caught before it.
    const bool written = file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush() &&
                         file.error() == QFileDevice::NoError && ::fsync(file.handle()) == 0;
    if (!written) {
        file.cancelWriting();
        file.commit();  // discards the temporary file; the old file stays
        return false;
    }
    if (!file.commit()) return false;
    // The rename lives in the folder: until the folder is synced too, a power cut can bring
    // the old file back. The new file is in place by now whatever the sync meets (some file
    // systems sync no folders), so the save stands either way. Through a link, the rename
    // was made beside the link's target.
    const QString placed = QFileInfo(name).canonicalFilePath();
    m_syncFolder(folderOf(placed.isEmpty() ? QFileInfo(name).absoluteFilePath().toStdString() : placed.toStdString()));
    return true;
}

bool QtFileStore::exists(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir();
}

}  // namespace panelsmith::platform::qt
