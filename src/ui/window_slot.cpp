#include "ui/window_slot.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <signal.h>
#include <unistd.h>

namespace panelsmith::ui {

namespace {

// More windows than anyone opens at once; past it, windows share the last slot.
constexpr int kMostSlots = 64;
// How long taking a slot waits for another window that is taking one.
constexpr int kLockWaitMs = 2000;
// The step between two windows' places, about a title bar's height.
constexpr int kCascadeStep = 32;

QString slotFile(const QString& folder, int index) { return folder + QStringLiteral("/window-%1").arg(index); }

// Whether the slot's file names a process that still runs (another window of the program).
bool taken(const QString& file) {
    QFile slot(file);
    if (!slot.open(QIODevice::ReadOnly)) return false;
    bool number = false;
    const qint64 pid = slot.readAll().trimmed().toLongLong(&number);
    if (!number || pid <= 0 || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString WindowSlot::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/qrl-panelsmith");
}

WindowSlot::WindowSlot(const QString& folder) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) return;
    QLockFile lock(folder + QStringLiteral("/windows.lock"));
    if (!lock.tryLock(kLockWaitMs)) return;
    int index = 0;
    while (index + 1 < kMostSlots && taken(slotFile(folder, index))) ++index;
    QFile slot(slotFile(folder, index));
    if (!slot.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    slot.write(QByteArray::number(static_cast<qint64>(::getpid())) + '\n');
    m_file = slot.fileName();
    m_index = index;
}

WindowSlot::~WindowSlot() {
    if (m_file.isEmpty()) return;
    // The slot's file is removed only while it still names this process: a window that
    // took the slot since (after this one was thought gone) keeps it.
    QLockFile lock(QFileInfo(m_file).absolutePath() + QStringLiteral("/windows.lock"));
    if (!lock.tryLock(kLockWaitMs)) return;
    QFile slot(m_file);
    if (slot.open(QIODevice::ReadOnly) && slot.readAll().trimmed().toLongLong() == ::getpid()) {
        slot.close();
        slot.remove();
    }
}

QPoint cascaded(QPoint first, QSize size, const QRect& available, int index) {
    const int roomRight = available.right() + 1 - (first.x() + size.width());
    const int roomDown = available.bottom() + 1 - (first.y() + size.height());
    const int places = 1 + std::max(0, std::min(roomRight, roomDown) / kCascadeStep);
    const int step = (index % places) * kCascadeStep;
    return first + QPoint(step, step);
}

}  // namespace panelsmith::ui
