#include "ui/script_runner.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "app/program.h"

namespace panelsmith::ui {

namespace {

constexpr int kBoxPollMs = 50;

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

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

bool runCommand(app::Program& program, const QString& command) {
    say(QStringLiteral("script: ") + command);
    if (command == QLatin1String("get")) {
        program.form.operatorClickMenu(window::Menu::Transfer, 0);
    } else if (command == QLatin1String("send")) {
        program.form.operatorClickMenu(window::Menu::Transfer, 1);
    } else if (command == QLatin1String("exit")) {
        program.form.operatorClickMenu(window::Menu::File, 6);
    } else {
        say(QStringLiteral("script: unknown command ") + command);
        return false;
    }
    return true;
}

}  // namespace

void startScriptFromEnvironment(app::Program& program, QObject* context) {
    const QString script = qEnvironmentVariable("PANELSMITH_SCRIPT");
    if (script.isEmpty()) return;
    const QStringList commands = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);

    auto* boxes = new QTimer(context);
    QObject::connect(boxes, &QTimer::timeout, boxes, &answerBox);
    boxes->start(kBoxPollMs);

    QTimer::singleShot(0, context, [&program, commands] {
        // Each command returns when its transfer has ended; boxes are answered meanwhile.
        for (const QString& command : commands) {
            if (program.ended()) return;
            if (!runCommand(program, command.trimmed())) break;
        }
    });
}

}  // namespace panelsmith::ui
