#include <gtest/gtest.h>

#include <optional>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ui/window_slot.h"

namespace panelsmith::ui {
namespace {

void writeSlot(const QString& folder, int index, const QByteArray& content) {
    QFile file(folder + QStringLiteral("/window-%1").arg(index));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A process id that no process has any more: one of a process that has ended.
qint64 endedProcess() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    EXPECT_TRUE(process.waitForFinished(-1));
    return process.processId() > 0 ? process.processId() : 0x7ffffff0;
}

TEST(WindowSlotTest, EachWindowOpenAtOnceTakesTheLowestFreeSlot) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run/qrl-panelsmith"));
    std::optional<WindowSlot> first(std::in_place, folder);
    std::optional<WindowSlot> second(std::in_place, folder);
    EXPECT_EQ(first->index(), 0);
    // A slot names its window's process; one of this process is taken again (the tests'
    // windows come one after the other), so another program's window is played by a
    // slot naming a process that always runs.
    writeSlot(folder, 0, "1\n");
    second.emplace(folder);
    EXPECT_EQ(second->index(), 1) << "slot 0 names a running process";
    std::optional<WindowSlot> third(std::in_place, folder);
    EXPECT_EQ(third->index(), 1) << "slot 1 is this process's own";
    third.reset();

    // A slot whose process ended, or whose file says nothing sensible, is free.
    const struct {
        QByteArray content;
        const char* why;
    } kFree[] = {
        {QByteArray::number(endedProcess()), "its process ended"},
        {"", "empty"},
        {"not a number\n", "no number"},
        {"-5\n", "no process id"},
    };
    for (const auto& c : kFree) {
        second.reset();
        writeSlot(folder, 0, c.content);
        second.emplace(folder);
        EXPECT_EQ(second->index(), 0) << c.why;
    }
    // Gone, a window frees its slot; one it no longer holds it leaves alone.
    second.reset();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/window-0")));
    first.reset();
}

TEST(WindowSlotTest, AFolderThatCannotBeMadeGivesTheFirstSlot) {
    const WindowSlot slot(QStringLiteral("/proc/self/no-such-folder/qrl-panelsmith"));
    EXPECT_EQ(slot.index(), 0);
}

TEST(WindowSlotTest, WindowsCascadeDownAndRightAndWrapBeforeLeavingTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize window(800, 600);
    const QPoint middle(560, 240);
    const struct {
        QRect available;
        QPoint first;
        int index;
        QPoint place;
    } kCases[] = {
        {screen, middle, 0, middle},
        {screen, middle, 1, middle + QPoint(32, 32)},
        {screen, middle, 3, middle + QPoint(96, 96)},
        // 240 pixels below the window: 7 steps fit, the eighth window starts again.
        {screen, middle, 7, middle + QPoint(224, 224)},
        {screen, middle, 8, middle},
        // A window as large as the screen has one place.
        {QRect(0, 0, 800, 600), QPoint(0, 0), 1, QPoint(0, 0)},
        // A screen that does not start at the origin.
        {QRect(1920, 0, 1280, 720), QPoint(2160, 60), 1, QPoint(2192, 92)},
        {QRect(1920, 0, 1280, 720), QPoint(2160, 60), 2, QPoint(2160, 60)},
    };
    for (const auto& c : kCases) EXPECT_EQ(cascaded(c.first, window, c.available, c.index), c.place) << c.index;
}

}  // namespace
}  // namespace panelsmith::ui
