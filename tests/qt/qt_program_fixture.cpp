/*
 * Runs the real application on the Qt platform services and test fakes, with its settings in a
 * temporary file, and drives it with synthetic input. The constructor gathers every service into
 * one Services bundle, builds the Application on it and counts the program's endings. start()
 * makes the main window if there is none yet, then runs Main while a 20 ms timer closes the splash
 * with a Space key. press and key send each event straight to the widget, not through the queue.
 */
#include "qt_program_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "app/startup.h"
#include "ui/splash_form.h"

namespace panelsmith::ui {

QtProgramFixture::QtProgramFixture() {
    // The test's devices are its own ptys: what the system says of them is real.
    serialDevices.lookAtSystem = true;
    settings = std::make_unique<platform::qt::QtSettings>(dir.filePath(QStringLiteral("Panelsmith.ini")));
    // Both ports name paths in the temporary folder that nothing here creates.
    settings->write(platform::kPortsGroup, "COM1", dir.filePath(QStringLiteral("no-com1")).toStdString());
    settings->write(platform::kPortsGroup, "COM2", dir.filePath(QStringLiteral("no-com2")).toStdString());
    services = std::make_unique<platform::Services>(platform::Services{messageBox, timers, clock, events, *settings,
                                                                       fileDialogs, colourDialog, launcher, serial,
                                                                       files, &serialDevices});
    application = std::make_unique<app::Application>(*services);
    program = &application->program();
    // Each time the program ends, the count goes up by one, so a test can check how many endings
    // happened.
    program->onEnded = [this] { ++endings; };
}

QtProgramFixture::~QtProgramFixture() {
    // The window first: it unhooks itself from the form it draws.
    window.reset();
    application.reset();
}

void QtProgramFixture::start() {
    if (!window) window = std::make_unique<MainWindow>(*program);
    // The timer lives on this call's stack, so it only ticks while Main runs inside start and
    // stops when start returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [this] {
        // The check runs on every tick, so the splash is closed whenever it appears.
        if (window->splashForm()->isVisible()) {
            splashSeen = true;
            key(window->splashForm(), Qt::Key_Space, QStringLiteral(" "));
        }
    });
    closer.start(20);
    app::Main(*program);
}

void QtProgramFixture::press(QWidget* widget, QPoint at) {
    // With the default, a 100x40 widget is clicked at (49,19), the centre of its rect.
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    // On release the buttons still held are NoButton, while the button that changed is still
    // LeftButton.
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
}

void QtProgramFixture::key(QWidget* widget, int keyCode, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, keyCode, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, keyCode, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

}  // namespace panelsmith::ui
