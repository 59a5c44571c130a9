// QRL Panelsmith: configures Ombrix Z41X monitoring cards over a serial line.

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QStyleFactory>
#include <QTimer>

#include "app/application.h"
#include "app/file_commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "platform/qt/display_probe.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_signal_watch.h"
#include "ui/main_window.h"
#include "ui/pictures.h"
#include "ui/readable_style.h"
#include "ui/script_runner.h"
#include "ui/startup_view.h"
#include "ui/style_choice.h"

namespace {

// Qt platforms that need no display server.
constexpr const char* kHeadlessPlatforms[] = {"offscreen", "minimal", "minimalegl", "vnc",
                                              "linuxfb",   "eglfs",   "vkkhrdisplay"};

// `probe` keeps the connection that asked an X server, to be let go once the toolkit
// has its own.
bool displayAvailable(std::optional<panelsmith::platform::qt::X11DisplayProbe>& probe) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray name = platform.left(platform.indexOf(':') < 0 ? platform.size() : platform.indexOf(':'));
    for (const char* headless : kHeadlessPlatforms)
        if (name == headless) return true;
    if (name.startsWith("wayland")) return !qgetenv("WAYLAND_DISPLAY").isEmpty();
    // X alone: the toolkit aborts when DISPLAY names a server that does not answer.
    const bool x11Only = name == "xcb" || qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (!x11Only) return true;
    if (qgetenv("DISPLAY").isEmpty()) return false;
    probe.emplace(std::string{});
    return probe->answers();
}

// The commands: no display and no window, on the Qt platform pieces that need
// neither. Help, version and usage errors need no platform at all.
int runCommandLine(int argc, char** argv, const panelsmith::cli::Invocation& invocation) {
    namespace cli = panelsmith::cli;
    namespace qt = panelsmith::platform::qt;
    cli::LineStream out(stdout);
    cli::LineStream err(stderr);
    cli::RunOutput output{[&out](std::string_view line) { out.write(line); },
                          [&err](std::string_view line) { err.write(line); }, {}};
    // A progress line only where someone watches it.
    if (::isatty(STDERR_FILENO) == 1) {
        output.progress = [](std::string_view line) {
            std::fputs("\r\033[K", stderr);
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        };
    }
    if (!cli::needsCard(invocation)) {
        const int status = cli::answer(invocation, output);
        return cli::statusAfterOutput(status, cli::gaveResult(invocation, status), out, err);
    }
    // A reader of the output that goes away (`| head`) must not end the run by its signal,
    // perhaps with the card's line open: the write fails instead, and the run ends as
    // any run does, with its status saying the output was lost.
    std::signal(SIGPIPE, SIG_IGN);
    // The commands' arguments are theirs alone: Qt is handed only the program's name.
    int qtArgc = argc > 0 ? 1 : 0;
    QCoreApplication application(qtArgc, argv);
    // Ctrl+C, a logout or a closed terminal stop the run; its line closes as ever.
    const qt::QtSignalWatch signalWatch([](int signal) { cli::interrupt(signal); });
    qt::QtEventPump events;
    qt::QtTimerFactory timers;
    qt::QtClock clock;
    const qt::QtSettings settings;
    qt::TermiosSerialPort localSerial;
    qt::Rfc2217Port networkSerial(events);
    qt::PortByName serial(localSerial, networkSerial);
    qt::QtFileStore files;
    qt::QtSerialDeviceList devices;
    panelsmith::platform::FileJournal journal(panelsmith::platform::journalPath());
    const int status =
        cli::run(invocation, {timers, clock, events, settings, serial, files, &devices, &journal}, output);
    return cli::statusAfterOutput(status, cli::gaveResult(invocation, status), out, err);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    panelsmith::cli::Invocation invocation = panelsmith::cli::parseArguments(args);
    if (const char* port = std::getenv(panelsmith::cli::kPortVariable))
        panelsmith::cli::takePortFromEnvironment(invocation, port);
    if (invocation.withoutWindow()) return runCommandLine(argc, argv, invocation);

    // Qt's -platform and -display choose the display as its variables do.
    if (invocation.platform) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*invocation.platform));
    if (invocation.display) qputenv("DISPLAY", QByteArray::fromStdString(*invocation.display));
    std::optional<panelsmith::platform::qt::X11DisplayProbe> displayProbe;
    if (!displayAvailable(displayProbe)) {
        std::fputs("qrl-panelsmith: no display found, or the display does not answer; set DISPLAY or run under "
                   "Xvfb, or QT_QPA_PLATFORM=offscreen\n",
                   stderr);
        return 1;
    }
    // The installed desktop entry's name. A Wayland desktop finds the window's icon by
    // it; on X11 it is the windows' class (WM_CLASS), by which a task bar matches them to
    // the menu's entry; and the window's icon is the installed icon of that name.
    const QString desktopId = QStringLiteral("com.ombrix.Panelsmith");
    QCoreApplication::setApplicationName(desktopId);
    // Qt reads options of its own wherever they stand, "--" or not: it is handed the
    // program's name and the options the command line took as its, nothing else.
    static char programName[] = "qrl-panelsmith";
    std::vector<char*> toolkitArgs = {argc > 0 ? argv[0] : programName};
    for (std::string& option : invocation.toolkitOptions) toolkitArgs.push_back(option.data());
    toolkitArgs.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArgs.size()) - 1;
    QApplication application(toolkitArgc, toolkitArgs.data());
    displayProbe.reset();
    QApplication::setStyle(new panelsmith::ui::ReadableStyle(QStyleFactory::create(panelsmith::ui::windowStyle(
        QString::fromStdString(invocation.style.value_or("")), qEnvironmentVariable("QT_STYLE_OVERRIDE"),
        QStyleFactory::keys()))));
    QGuiApplication::setDesktopFileName(desktopId);
    QApplication::setWindowIcon(panelsmith::ui::programIcon());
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

    // Ctrl+C, SIGTERM (a logout, systemd) and SIGHUP (a closed terminal) end the program
    // as File > Exit does: the connection closes with its SYN across the line. The
    // program's own boxes end with it.
    const panelsmith::platform::qt::QtSignalWatch signalWatch([&program](int) {
        if (program.ended()) return;
        panelsmith::app::Form_Unload(program);
    });

    panelsmith::app::Main(program);
    if (program.ended()) return 0;
    panelsmith::ui::MainWindow& window = startup.window();

    // A file given on the command line (a file manager's double click) opens once the
    // window is up, as File > Open would open it; nothing is unsaved yet to ask about. A
    // scripted run opens it before its first command.
    std::function<void()> openGivenFile;
    if (!invocation.file.empty()) {
        openGivenFile = [&program, file = invocation.file] {
            if (!program.ended()) panelsmith::app::OpenConfigurationFile(program, file);
        };
    }
    if (openGivenFile && !panelsmith::ui::scriptRequested()) QTimer::singleShot(0, &window, openGivenFile);
    // For scripted runs: File > Exit as soon as start-up is done.
    if (qEnvironmentVariableIntValue("PANELSMITH_EXIT_AFTER_START") == 1) {
        QTimer::singleShot(0, &window, [&program] { program.form.operatorClickMenu(panelsmith::window::MenuItem::FileExit); });
    }
    // For whole-program tests: the commands of PANELSMITH_SCRIPT, e.g. "get;send;exit".
    panelsmith::ui::startScriptFromEnvironment(program, &window, openGivenFile);
    return QApplication::exec();
}
