/*
 * Drives the Qt message box, colour dialog, file dialogs and launcher through their real modal
 * dialogs. An Operator is made before each call that opens a dialog, so its 10 ms poll is already
 * running when that call blocks. The poll then fires inside the dialog's own event loop, finds the
 * dialog, and answers it there. Environment variables the code reads (HOME, PATH) are swapped for
 * test folders and restored by guards when the scope ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_message_box.h"

namespace panelsmith::platform::qt {
namespace {

// Plays the operator: once a modal dialog of type D is open, `act` answers it.
template <class D>
class Operator {
public:
    // The timer is a member, so the lambda's `this` lives as long as the poll does, and destroying
    // the Operator stops the polling; an Operator whose dialog never opens just keeps polling
    // until then.
    explicit Operator(std::function<void(D&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // The dialog itself, or one laid into a dialog of the program's.
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<D*>(modal);
            // The dialog may be the active modal widget itself or sit inside one, so a failed cast
            // falls back to searching that widget's children.
            if (!dialog && modal) dialog = modal->findChild<D*>();
            if (dialog && dialog->isVisible()) {
                // Stopping before acting means `act` runs at most once, even if answering the
                // dialog spins events while the timer is still due.
                m_poll.stop();
                seen = true;
                m_act(*dialog);
            }
        });
        m_poll.start(10);
    }
    // Set only after a visible dialog was found and answered; tests check it to prove the dialog
    // really opened.
    bool seen = false;

private:
    std::function<void(D&)> m_act;
    QTimer m_poll;
};

TEST(QtMessageBoxTest, ShowsTextTitleIconAndButtonsAndReturnsTheAnswer) {
    QtMessageBox boxes;
    Operator<QMessageBox> answer([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QStringLiteral("Any unsaved changes will be lost.  Proceed?"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Ombrix QRL Panelsmith"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->click();
    });
    // No title is passed here, so the box is expected to show the program's name.
    EXPECT_EQ(boxes.show("Any unsaved changes will be lost.  Proceed?", MessageIcon::Question, MessageButtons::YesNo),
              MessageAnswer::Yes);
    EXPECT_TRUE(answer.seen);

    Operator<QMessageBox> close([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Error Opening File"));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        box.close();
    });
    // MessageIcon::Exclamation is expected to appear as QMessageBox::Warning, and closing an
    // Ok-only box still answers Ok.
    EXPECT_EQ(boxes.show("Damaged", MessageIcon::Exclamation, MessageButtons::Ok, "Error Opening File"),
              MessageAnswer::Ok);

    // Closing a question without answering it is No.
    Operator<QMessageBox> escape([](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        box.close();
    });
    EXPECT_EQ(boxes.show("Proceed?", MessageIcon::None, MessageButtons::YesNo), MessageAnswer::No);
}

TEST(QtMessageBoxTest, NoBoxOpensOnceTheProgramIsShuttingDown) {
    QtEventPump events;
    QtMessageBox boxes(&events);
    // After shutdown no dialog may open; no Operator is running, so a box that did open would
    // block the test. Each box gets a fixed answer instead: Ok for an Ok box, No for a Yes/No one.
    events.requestShutdown();
    EXPECT_EQ(boxes.show("Transmission failed.  Please try again.", MessageIcon::Exclamation), MessageAnswer::Ok);
    EXPECT_EQ(boxes.show("Proceed?", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::No);
}

TEST(QtColourDialogTest, ReturnsTheChosenColourOrTheSeed) {
    QtColourDialog colours;
    Operator<QColorDialog> choose([](QColorDialog& dialog) {
        EXPECT_EQ(dialog.currentColor(), QColor(18, 52, 86));
        dialog.setCurrentColor(QColor(191, 0, 0));
        dialog.accept();
    });
    // Colours pack as red + 256·green + 65536·blue. The seed 18 + 13312 + 5636096 must open the
    // dialog at (18, 52, 86), and accepting (191, 0, 0) gives 191.
    EXPECT_EQ(colours.choose(18 + 256 * 52 + 65536 * 86), 191u);

    Operator<QColorDialog> cancel([](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(0, 191, 0));
        dialog.reject();
    });
    // Rejecting returns the seed 49344 unchanged, not the green the operator set before rejecting.
    EXPECT_EQ(colours.choose(192 + 256 * 192), 192u + 256u * 192u);
    // The system button face is no colour the dialog knows; cancelling keeps it.
    Operator<QColorDialog> cancelFace([](QColorDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(colours.choose(0x8000000Fu), 0x8000000Fu);
}

TEST(QtFileDialogsTest, SaveAddsTheDefaultSuffixAndCancelGivesNothing) {
    QTemporaryDir dir;
    QtFileDialogs dialogs;
    // The operator takes the proposed name as it is.
    Operator<QFileDialog> save([](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); });
    const auto chosen = dialogs.saveFile("Configuration files (*.qcx)",
                                         dir.filePath(QStringLiteral("studio")).toStdString(), "qcx", {});
    EXPECT_TRUE(save.seen);
    ASSERT_TRUE(chosen.has_value());
    // Accepting "studio" as proposed must return it with the default suffix "qcx" appended.
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("studio.qcx")).toStdString());

    Operator<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
    // An empty folder is passed, and a rejected dialog gives no path.
    EXPECT_FALSE(dialogs.openFile("Configuration files (*.qcx);;All files (*)", {}).has_value());
    EXPECT_TRUE(cancel.seen);
}

TEST(QtFileDialogsTest, StartInTheFolderGivenWhereItExistsElseTheHomeFolder) {
    QTemporaryDir dir;
    const QString cards = dir.filePath(QStringLiteral("cards"));
    ASSERT_TRUE(QDir().mkpath(cards));
    // A home of the test's own, which is not the working folder.
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.toLocal8Bit());
    // The guard restores HOME even when a later ASSERT leaves the test early.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
    // If home were the working folder, a fallback to the working folder would pass unnoticed.
    ASSERT_NE(QDir::currentPath(), home);
    QtFileDialogs dialogs;
    const struct {
        std::string folder;
        QString startsIn;
    } kCases[] = {
        {cards.toStdString() + "/", cards},
        {cards.toStdString(), cards},
        {"", home},
        {dir.filePath(QStringLiteral("gone/")).toStdString(), home},
        {"C:\\Cards\\", home},
    };
    for (const auto& c : kCases) {
        QString openIn;
        QString saveIn;
        Operator<QFileDialog> open([&](QFileDialog& dialog) {
            openIn = dialog.directory().absolutePath();
            dialog.reject();
        });
        EXPECT_FALSE(dialogs.openFile("Configuration files (*.qcx)", c.folder).has_value());
        Operator<QFileDialog> save([&](QFileDialog& dialog) {
            saveIn = dialog.directory().absolutePath();
            static_cast<QDialog&>(dialog).accept();
        });
        // A bare proposed name must come back joined to whichever folder the dialog started in,
        // the fallback home included.
        const auto chosen = dialogs.saveFile("Configuration files (*.qcx)", "north.qcx", "qcx", c.folder);
        EXPECT_EQ(openIn, c.startsIn) << c.folder;
        EXPECT_EQ(saveIn, c.startsIn) << c.folder;
        // The proposed name is taken in the folder the dialog shows.
        EXPECT_EQ(chosen, QDir(c.startsIn).filePath(QStringLiteral("north.qcx")).toStdString()) << c.folder;
    }
}

TEST(QtLauncherTest, StartsASystemInformationProgramFromThePathOrReportsNone) {
    QTemporaryDir bin;
    struct PathOf {
        // PATH holds only the empty temporary folder for the scope of `path`, so no tool on the
        // real PATH can be found.
        explicit PathOf(const QString& only) : saved(qgetenv("PATH")) { qputenv("PATH", only.toLocal8Bit()); }
        ~PathOf() { qputenv("PATH", saved); }
        QByteArray saved;
    } path(bin.path());
    QtLauncher launcher;
    // With nothing on PATH, starting must report failure rather than succeed silently.
    EXPECT_FALSE(launcher.startSystemInformation());

    // A stand-in tool that leaves a mark when started (with shell built-ins only: the
    // PATH holds nothing else).
    const QString mark = bin.filePath(QStringLiteral("started"));
    QFile tool(bin.filePath(QStringLiteral("hardinfo")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(mark).toLocal8Bit());
    tool.close();
    // Without the owner's execute bit the launcher could not start the script.
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(launcher.startSystemInformation());
    QtEventPump pump;
    QTimer look;  // nothing in this process tells when the tool has run: look now and then
    look.start(20);
    // waitUntil looks at its condition as events arrive, so the 20 ms `look` timer gives it
    // something to wake on while it waits up to 5 s for the mark file.
    EXPECT_TRUE(pump.waitUntil([&mark] { return QFile::exists(mark); }, std::chrono::milliseconds(5000)));
}

}  // namespace
}  // namespace panelsmith::platform::qt
