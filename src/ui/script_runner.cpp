#include "ui/script_runner.h"

#include <chrono>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/program.h"
#include "platform/dialogs.h"
#include "window/frame.h"

namespace panelsmith::ui {

namespace {

constexpr int kBoxPollMs = 50;
// How long a shot waits for the window to be on the display: far beyond a loaded
// machine's worst, reached only when something is broken (the shot is then taken as it is).
constexpr std::chrono::milliseconds kShotWaitLimit{30'000};
/// The latency probe's period: short against the 100 ms an operator notices.
constexpr int kProbeMs = 10;

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// The path the next file dialog answers with; empty = cancel.
std::string& pendingPath() {
    static std::string path;
    return path;
}

/// File dialogs that answer with the path their command named, once.
class ScriptFileDialogs : public platform::FileDialogs {
public:
    std::optional<std::string> openFile(const std::string&, const std::string&) override { return take(); }
    std::optional<std::string> saveFile(const std::string&, const std::string&, const std::string&,
                                        const std::string&) override {
        return take();
    }

private:
    static std::optional<std::string> take() {
        std::string path = std::exchange(pendingPath(), {});
        say(QStringLiteral("dialog: ") + QString::fromStdString(path));
        if (path.empty()) return std::nullopt;
        return path;
    }
};

/// Answers the box that is showing, if any, with its default button (OK, or Yes).
void answerBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    QString text = box->text();
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    say(QStringLiteral("box: ") + text);
    QAbstractButton* button = box->defaultButton();
    if (!button) button = box->button(QMessageBox::Ok);
    if (button) button->click();
}

/// The screen as it is now (the main window alone where the platform has no screen
/// to grab), as a PNG file at `path`.
bool saveShot(app::Program& program, const QString& path) {
    // The window's own tidying (captions, tab chain) comes first.
    QCoreApplication::sendPostedEvents();
    QPointer<QWidget> main;  // (the wait below runs events)
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Form1") && widget->isVisible()) main = widget;
    QPixmap picture;
    // The offscreen platform's screen is no screen: its grab gives one window's last
    // drawing, the splash's long after it has closed.
    const bool realScreen = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (main && realScreen) {
        // A window just shown is on the display only once the window manager has mapped
        // it, and shows black there until it has drawn itself: the shot waits for the
        // one (events running) and has the other done at once.
        program.svc.events.waitUntil(
            [&main] { return !main || (main->windowHandle() && main->windowHandle()->isExposed()); }, kShotWaitLimit);
        if (main) main->repaint();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && realScreen) picture = screen->grabWindow(0);
    if ((picture.isNull() || picture.toImage().allGray()) && main) picture = main->grab();
    const bool saved = !picture.isNull() && picture.save(path, "PNG");
    say(QStringLiteral("shot: ") + (saved ? path : QStringLiteral("not saved")));
    return saved;
}

/// Help > About as the operator sees it: the texts of the form's labels, then OK.
bool showAbout(app::Program& program) {
    program.form.operatorClickMenu(window::MenuItem::HelpAbout);
    QCoreApplication::sendPostedEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String("frmAbout") || !widget->isVisible()) continue;
        QStringList texts;
        for (const QLabel* label : widget->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text().replace(QLatin1Char('\n'), QStringLiteral(" | "));
        say(QStringLiteral("about: ") + texts.join(QStringLiteral(" | ")));
        if (auto* ok = widget->findChild<QPushButton*>(QStringLiteral("cmdOK"))) ok->click();
        return true;
    }
    say(QStringLiteral("about: not shown"));
    return false;
}

bool runCommand(app::Program& program, const QString& line) {
    say(QStringLiteral("script: ") + line);
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    if (command == QLatin1String("save") && words.size() == 2) {
        pendingPath() = words[1].toStdString();
        program.form.operatorClickMenu(window::MenuItem::FileSaveAs);
    } else if (command == QLatin1String("open") && words.size() == 2) {
        pendingPath() = words[1].toStdString();
        program.form.operatorClickMenu(window::MenuItem::FileOpen);
    } else if (command == QLatin1String("slider") && words.size() == 3) {
        const auto slider = window::controlNamed(words[1].toStdString());
        bool isNumber = false;
        const int value = words[2].toInt(&isNumber);
        if (!slider || slider->kind != window::Kind::Slider) {
            say(QStringLiteral("script: no slider ") + words[1]);
            return false;
        }
        if (!isNumber) {
            say(QStringLiteral("script: no number ") + words[2]);
            return false;
        }
        program.form.operatorSetSlider(*slider, value);
    } else if (command == QLatin1String("input") && words.size() == 2 &&
               (words[1] == QLatin1String("A") || words[1] == QLatin1String("B"))) {
        program.form.operatorClickCommand(words[1] == QLatin1String("A") ? window::names::InputAButton
                                                                         : window::names::InputBButton);
    } else if (command == QLatin1String("page") && words.size() == 2) {
        const auto page = window::pageNamed(words[1].toStdString());
        if (!page) {
            say(QStringLiteral("script: no page ") + words[1]);
            return false;
        }
        program.form.operatorSelectPage(*page);
    } else if (command == QLatin1String("shot") && words.size() == 2) {
        return saveShot(program, words[1]);
    } else if (command == QLatin1String("get")) {
        program.form.operatorClickMenu(window::MenuItem::TransferGet);
    } else if (command == QLatin1String("send")) {
        program.form.operatorClickMenu(window::MenuItem::TransferSend);
    } else if (command == QLatin1String("refresh")) {
        program.form.operatorClickMenu(window::MenuItem::ComPortRefresh);
    } else if (command == QLatin1String("about")) {
        return showAbout(program);
    } else if (command == QLatin1String("exit")) {
        program.form.operatorClickMenu(window::MenuItem::FileExit);
    } else {
        say(QStringLiteral("script: unknown command ") + command);
        return false;
    }
    return true;
}

/// With PANELSMITH_PROBE_LATENCY=1, measures how late the event loop comes round to a
/// timer due every kProbeMs (a menu click waits just as long) and prints the worst
/// delay on leaving: "latency: worst N ms".
void startLatencyProbe(QObject* context) {
    if (qEnvironmentVariableIntValue("PANELSMITH_PROBE_LATENCY") != 1) return;
    struct Measure {
        QElapsedTimer since;
        qint64 worst = 0;
    };
    auto measure = std::make_shared<Measure>();
    auto* probe = new QTimer(context);
    probe->setTimerType(Qt::PreciseTimer);
    measure->since.start();
    QObject::connect(probe, &QTimer::timeout, probe, [measure] {
        measure->worst = std::max(measure->worst, measure->since.restart() - kProbeMs);
    });
    QObject::connect(probe, &QObject::destroyed,
                     [measure] { say(QStringLiteral("latency: worst %1 ms").arg(measure->worst)); });
    probe->start(kProbeMs);
}

}  // namespace

bool scriptRequested() { return !qEnvironmentVariable("PANELSMITH_SCRIPT").isEmpty(); }

platform::FileDialogs& scriptFileDialogs() {
    static ScriptFileDialogs dialogs;
    return dialogs;
}

void startScriptFromEnvironment(app::Program& program, QObject* context, std::function<void()> first) {
    const QString script = qEnvironmentVariable("PANELSMITH_SCRIPT");
    if (script.isEmpty()) return;
    const QStringList commands = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);

    auto* boxes = new QTimer(context);
    QObject::connect(boxes, &QTimer::timeout, boxes, &answerBox);
    boxes->start(kBoxPollMs);
    startLatencyProbe(context);

    QTimer::singleShot(0, context, [&program, commands, first = std::move(first)] {
        if (first) first();
        // Each command returns when its transfer has ended; boxes are answered meanwhile.
        for (const QString& command : commands) {
            if (program.ended()) return;
            if (!runCommand(program, command.trimmed())) {
                // A script that went wrong must not leave the program running.
                program.form.operatorClickMenu(window::MenuItem::FileExit);
                return;
            }
        }
    });
}

}  // namespace panelsmith::ui
