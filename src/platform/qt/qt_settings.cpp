#include "platform/qt/qt_settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/posix_files.h"

namespace panelsmith::platform::qt {

namespace {

/// Links followed before the path counts as a loop, as many as the kernel follows.
constexpr int kMaxLinks = 40;

std::string errorText(int error) { return std::strerror(error); }

enum class PlaceKind { Regular, Absent, Unusable };

// Where the settings file really is: its path after symbolic links, and what is there.
struct Place {
    PlaceKind kind = PlaceKind::Unusable;
    std::string path;          // after links
    bool throughLink = false;
    std::string why;           // Unusable: what the path leads to, said of the path given
};

// Follows the path's links one at a time with lstat, never opening anything, so that a
// named pipe cannot block and a device is never touched.
Place locate(const std::string& given) {
    Place place{PlaceKind::Unusable, given, false, {}};
    auto unusable = [&](const std::string& what) {
        place.why = place.throughLink ? "is a link to " + place.path + ", which " + what : what;
        return place;
    };
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(place.path.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                place.kind = PlaceKind::Absent;
                return place;
            }
            return unusable("cannot be looked at (" + errorText(errno) + ")");
        }
        if (S_ISREG(info.st_mode)) {
            place.kind = PlaceKind::Regular;
            return place;
        }
        if (!S_ISLNK(info.st_mode)) return unusable(describeNonRegular(info.st_mode));
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(place.path.c_str(), target.data(), target.size());
        if (length < 0) return unusable("cannot be looked at (" + errorText(errno) + ")");
        target.resize(static_cast<std::size_t>(length));
        place.path = target.starts_with('/') ? target : folderOf(place.path) + "/" + target;
        place.throughLink = true;
    }
    place.why = "is a chain of symbolic links that does not end";
    return place;
}

// A regular file opened for reading, or why not. Opened without blocking and checked again
// once open, in case something else took the path's place since it was looked at; the
// links were followed already.
OpenedFile openRegular(const std::string& path) { return openRegularFile(path, LastLink::Refuse); }

// Reads the file behind `fd`; `error` holds errno after a failure.
ByteSource fileSource(int fd, int& error) {
    return [fd, &error](std::span<char> buffer) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            error = errno;
            return -1;
        }
    };
}

void toStandardError(std::string_view line) {
    std::fprintf(stderr, "qrl-panelsmith: %.*s\n", static_cast<int>(line.size()), line.data());
}

QString perUserFile() {
    // Where QSettings keeps organisation "Ombrix", application "Panelsmith": the files of
    // earlier versions of the program are found where they are.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Ombrix/Panelsmith.conf");
}

}  // namespace

QtSettings::QtSettings() : QtSettings(perUserFile()) {}

QtSettings::QtSettings(const QString& iniFile, Report report, std::span<const SettingKey> known, FolderSync folderSync)
    : m_path(iniFile.toStdString()),
      m_report(report ? std::move(report) : Report(toStandardError)),
      m_syncFolder(folderSync ? std::move(folderSync) : FolderSync(syncFolder)) {
    for (const SettingKey& k : known) m_entries.push_back({std::string(k.group), std::string(k.key), std::nullopt, 0});
    readFile(known);
    m_starting = false;
}

void QtSettings::readFile(std::span<const SettingKey> keys) const {
    if (m_inMemory) return;
    const Place place = locate(m_path);
    if (place.kind == PlaceKind::Absent) return;
    if (place.kind == PlaceKind::Unusable) return useMemoryOnly(place.why);
    const OpenedFile file = openRegular(place.path);
    if (file.absent) return;
    if (file.fd < 0) return useMemoryOnly(place.throughLink ? "is a link to " + place.path + ", which " + file.why : file.why);
    int error = 0;
    const auto found = readIniValues(fileSource(file.fd, error), keys);
    ::close(file.fd);
    if (!found) return useMemoryOnly("cannot be read (" + errorText(error) + ")");
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if ((*found)[k].lines == 0) continue;
        Entry& e = entry(keys[k].group, keys[k].key);
        e.key = (*found)[k].spelling;
        e.value = (*found)[k].value;
        e.lines = (*found)[k].lines;
    }
}

QtSettings::Entry& QtSettings::entry(std::string_view group, std::string_view key) const {
    auto match = [&](const Entry& e) { return e.group == group && sameIniKey(e.key, key); };
    auto it = std::find_if(m_entries.begin(), m_entries.end(), match);
    if (it != m_entries.end()) return *it;
    m_entries.push_back({std::string(group), std::string(key), std::nullopt, 0});
    const SettingKey wanted{group, key};
    readFile(std::span<const SettingKey>(&wanted, 1));
    return *std::find_if(m_entries.begin(), m_entries.end(), match);
}

std::string QtSettings::read(std::string_view group, std::string_view key, std::string_view fallback) const {
    const Entry& e = entry(group, key);
    return e.value ? *e.value : std::string(fallback);
}

void QtSettings::write(std::string_view group, std::string_view key, std::string_view value) {
    Entry& e = entry(group, key);
    e.key.assign(key);
    e.value.emplace(value);
    if (m_inMemory) return;
    // Whether the value is new is asked of the file, not of this copy: another window of
    // the program may have written the key since.
    auto unsaved = std::find_if(m_unsaved.begin(), m_unsaved.end(),
                                [&](const IniChange& c) { return c.group == group && sameIniKey(c.key, key); });
    if (unsaved == m_unsaved.end()) unsaved = m_unsaved.insert(m_unsaved.end(), {std::string(group), {}, {}});
    unsaved->key.assign(key);
    unsaved->value.assign(value);
    save();
}

bool QtSettings::unchangedIn(int fd, int& error) {
    std::vector<SettingKey> keys;
    for (const IniChange& change : m_unsaved) keys.push_back({change.group, change.key});
    const auto found = readIniValues(fileSource(fd, error), keys);
    if (!found || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (error == 0) error = errno;
        return false;
    }
    // A start-up writes the same few values every time; the file changes only when one of
    // them does (or a key is spelt twice in it, or otherwise than given).
    std::vector<IniChange> changed;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const IniFound& now = (*found)[k];
        if (now.lines == 1 && now.spelling == m_unsaved[k].key && now.value == m_unsaved[k].value) {
            entry(m_unsaved[k].group, m_unsaved[k].key).lines = 1;
            continue;
        }
        changed.push_back(std::move(m_unsaved[k]));
    }
    m_unsaved = std::move(changed);
    return m_unsaved.empty();
}

void QtSettings::save() {
    if (const Place early = locate(m_path); early.kind == PlaceKind::Unusable) return useMemoryOnly(early.why);
    // Other windows of the program share the file: each change is made to the file as it
    // is now, one window at a time, under the lock QSettings uses too.
    QDir().mkpath(QString::fromStdString(folderOf(m_path)));
    QLockFile lock(QString::fromStdString(m_path) + QStringLiteral(".lock"));
    if (!lock.tryLock(static_cast<int>(m_lockWait.count()))) {
        const std::string why = lock.error() == QLockFile::LockFailedError
                                    ? "another program has held " + m_path + ".lock for " +
                                          std::to_string(m_lockWait.count()) + " ms"
                                    : "cannot make " + m_path + ".lock";
        reportOnce("could not save the settings to " + m_path + " (" + why + "); the changes are kept for this session");
        return;
    }
    // Looked at under the lock: another window may have made the file meanwhile.
    const Place place = locate(m_path);
    if (place.kind == PlaceKind::Unusable) return useMemoryOnly(place.why);
    OpenedFile old;
    if (place.kind == PlaceKind::Regular) {
        old = openRegular(place.path);
        // Without the old text the other settings in it would be lost.
        if (old.fd < 0 && !old.absent)
            return useMemoryOnly(place.throughLink ? "is a link to " + place.path + ", which " + old.why : old.why);
        int error = 0;
        if (old.fd >= 0 && unchangedIn(old.fd, error)) {
            ::close(old.fd);
            return;
        }
        if (error != 0) {
            ::close(old.fd);
            reportOnce("could not save the settings to " + m_path + " (cannot be read (" + errorText(error) +
                       ")); the changes are kept for this session");
            return;
        }
    } else {
        QDir().mkpath(QString::fromStdString(folderOf(place.path)));
    }
    QSaveFile file(QString::fromStdString(place.path));
    std::string failure;
    if (file.open(QIODevice::WriteOnly)) {
        int error = 0;
        const ByteSource source = old.fd >= 0 ? fileSource(old.fd, error) : textSource({});
        const ByteSink sink = [&file](std::string_view bytes) {
            return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
        };
        // As with the configuration files: every error must show before the commit, which
        // would replace the old file whatever the writing met.
        const bool written = rewriteIni(source, sink, m_unsaved);
        if (!written && error != 0) {
            failure = "cannot be read (" + errorText(error) + ")";
        } else if (!written || !file.flush() || ::fsync(file.handle()) != 0) {
            failure = file.errorString().toStdString();
        }
        if (!failure.empty()) file.cancelWriting();
        if (!file.commit() && failure.empty()) failure = file.errorString().toStdString();
        // As with the configuration files: the rename is made durable, at best. The new
        // file is in place whatever the folder's sync meets.
        if (failure.empty()) m_syncFolder(folderOf(place.path));
    } else {
        failure = file.errorString().toStdString();
    }
    if (old.fd >= 0) ::close(old.fd);
    if (!failure.empty()) {
        // Kept to be saved with the next change; the file may take it by then.
        reportOnce("could not save the settings to " + m_path + " (" + failure + "); the changes are kept for this session");
        return;
    }
    for (const IniChange& change : m_unsaved) entry(change.group, change.key).lines = 1;
    m_unsaved.clear();
}

void QtSettings::useMemoryOnly(const std::string& why) const {
    m_inMemory = true;
    reportOnce("settings file " + m_path + " " + why + (m_starting ? "; it is left alone: the program starts from the default settings and keeps changes for this session only" : "; it is left alone from now on: changes are kept for this session only"));
}

void QtSettings::reportOnce(const std::string& line) const {
    if (line == m_lastReport) return;
    m_lastReport = line;
    m_report(line);
}

}  // namespace panelsmith::platform::qt
