// The Qt tests need a QApplication; they run on the offscreen platform unless the
// caller chose another, and keep whatever Qt stores per user (file dialog state,
// settings) in a folder of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "file_test_watchdog.h"
#include "ui/readable_style.h"

namespace {

// The offscreen platform warns about every window raised or activated; that is noise.
QtMessageHandler standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (standardHandler) standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (home.isValid()) {
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
        // The transfers' journal too.
        qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        // A desktop's colours for the desktop tests: Qt's KDE theme reads them from the
        // kdeglobals in the configuration folder, here the tests' own.
        if (const QString colours = qEnvironmentVariable("PANELSMITH_KDEGLOBALS"); !colours.isEmpty()) {
            QDir().mkpath(home.filePath(QStringLiteral("config")));
            QFile::copy(colours, home.filePath(QStringLiteral("config/kdeglobals")));
        }
    }
    standardHandler = qInstallMessageHandler(quietHandler);
    ::testing::InitGoogleTest(&argc, argv);
    panelsmith::watchdog::installFileRoadWatchdog();
    QApplication application(argc, argv);
    // Drawn as the program draws its window.
    QApplication::setStyle(new panelsmith::ui::ReadableStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
