#pragma once

#include "platform/platform.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_file_store.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings.h"
#include "platform/qt/qt_timers.h"

namespace panelsmith::platform::qt {

/// Every platform service on Qt, owned together; `services` hands them to the program.
/// Needs a QApplication that outlives it.
struct QtPlatform {
    QtEventPump events;
    QtMessageBox messageBox{&events};
    QtTimerFactory timers;
    QtClock clock;
    QtSettings settings;
    QtFileDialogs fileDialogs;
    QtColourDialog colourDialog;
    QtLauncher launcher;
    QtSerialPort serial;
    QtFileStore files;
    Services services{messageBox, timers, clock, events, settings, fileDialogs, colourDialog, launcher, serial, files};
};

}  // namespace panelsmith::platform::qt
