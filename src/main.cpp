// QRL Panelsmith: configures Ombrix Z41X monitoring cards over a serial line.

#include <cstdio>
#include <optional>

#include <QApplication>
#include <QByteArray>
#include <QMetaObject>
#include <QStyleFactory>
#include <QTimer>

#include "app/application.h"
#include "app/program.h"
#include "app/startup.h"
#include "platform/qt/qt_platform.h"
#include "ui/main_window.h"
#include "ui/script_runner.h"
#include "ui/startup_view.h"

namespace {

// Qt platforms that need no display server.
constexpr const char* kHeadlessPlatforms[] = {"offscreen", "minimal", "minimalegl", "vnc",
                                              "linuxfb",   "eglfs",   "vkkhrdisplay"};

bool displayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray name = platform.left(platform.indexOf(':') < 0 ? platform.size() : platform.indexOf(':'));
    for (const char* headless : kHeadlessPlatforms)
        if (name == headless) return true;
    if (name.startsWith("wayland")) return !qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (name == "xcb") return !qgetenv("DISPLAY").isEmpty();
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs("qrl-panelsmith: no display found; set DISPLAY or run under Xvfb, or QT_QPA_PLATFORM=offscreen\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The program decides when it ends (its main window's unload), not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    // A scripted run (whole-program tests) answers its file dialogs from the script.
    std::optional<panelsmith::platform::qt::QtPlatform> platform;
    if (panelsmith::ui::scriptRequested())
        platform.emplace(panelsmith::ui::scriptFileDialogs());
    else
        platform.emplace();
    panelsmith::app::Application wired(platform->services);
    panelsmith::app::Program& program = wired.program();
    // The splash first: the main window is built behind it.
    panelsmith::ui::StartupView startup(program);
    program.onEnded = [] {
        // Queued: the end may come inside a handler or a nested wait; nothing is torn
        // down before the main loop has returned.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };

    panelsmith::app::Main(program);
    if (program.ended()) return 0;
    panelsmith::ui::MainWindow& window = startup.window();

    // For scripted runs: File > Exit as soon as start-up is done.
    if (qEnvironmentVariableIntValue("PANELSMITH_EXIT_AFTER_START") == 1) {
        QTimer::singleShot(0, &window, [&program] { program.form.operatorClickMenu(panelsmith::window::MenuItem::FileExit); });
    }
    // For whole-program tests: the commands of PANELSMITH_SCRIPT, e.g. "get;send;exit".
    panelsmith::ui::startScriptFromEnvironment(program, &window);
    return QApplication::exec();
}
