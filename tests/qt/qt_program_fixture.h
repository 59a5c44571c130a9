#pragma once

// The real program on the Qt services and the real window, on the offscreen platform.
// Message boxes are scripted (nothing may block), the colour dialog and the system
// information launcher are fakes, settings live in a temporary file and the serial
// ports name devices that do not exist.

#include <memory>

#include <QTemporaryDir>
#include <QWidget>

#include "app/application.h"
#include "app/program.h"
#include "fakes/fakes.h"
#include "platform/qt/qt_platform.h"
#include "ui/main_window.h"

namespace panelsmith::ui {

class QtProgramFixture {
public:
    QtProgramFixture();
    ~QtProgramFixture();

    /// Runs Main; the splash is closed by a key press as soon as it shows.
    void start();
    /// A click at `at` (the widget's middle by default).
    static void press(QWidget* widget, QPoint at = QPoint(-1, -1));
    static void key(QWidget* widget, int key, const QString& text = {});

    QTemporaryDir dir;
    fakes::ScriptedMessageBox messageBox;
    platform::qt::QtTimerFactory timers;
    platform::qt::QtClock clock;
    platform::qt::QtEventPump events;
    std::unique_ptr<platform::qt::QtSettings> settings;
    platform::qt::QtFileDialogs fileDialogs;
    fakes::FakeColourDialog colourDialog;
    fakes::FakeLauncher launcher;
    /// Its lock files, were it to open one, stay in the test's folder.
    platform::qt::TermiosSerialPort serial{
        platform::LockFolders{dir.path().toStdString(), {dir.path().toStdString()}}};
    /// The machine's serial devices as the test lists them.
    fakes::FakeSerialDeviceList serialDevices;
    platform::qt::QtFileStore files;
    std::unique_ptr<platform::Services> services;
    std::unique_ptr<app::Application> application;
    /// The application's program.
    app::Program* program = nullptr;
    std::unique_ptr<MainWindow> window;
    int endings = 0;
    bool splashSeen = false;
};

}  // namespace panelsmith::ui
