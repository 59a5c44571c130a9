#include "platform/qt/qt_file_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace panelsmith::platform::qt {

ReadResult QtFileStore::readAll(const std::string& path, std::size_t maxBytes) {
    ReadResult result;
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists()) {
        result.status = ReadStatus::NotFound;
        return result;
    }
    if (!info.isFile()) return result;  // a folder or a device: Failed
    if (static_cast<std::uint64_t>(info.size()) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return result;
    // Read one byte past the bound, so a file that grew since the size check is caught.
    const QByteArray data = file.read(static_cast<qint64>(maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) return result;
    if (static_cast<std::size_t>(data.size()) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.bytes.assign(data.begin(), data.end());
    result.status = ReadStatus::Ok;
    return result;
}

bool QtFileStore::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    QSaveFile file(QString::fromStdString(path));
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
    return file.commit();
}

bool QtFileStore::exists(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir();
}

}  // namespace panelsmith::platform::qt
