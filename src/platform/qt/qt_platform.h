#pragma once

#include "platform/platform.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_file_store.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_serial_devices.h"
#include "platform/qt/termios_serial_port.h"
#include "platform/qt/qt_settings.h"
#include "platform/qt/qt_timers.h"
#include "platform/qt/port_by_name.h"
#include "platform/qt/rfc2217_port.h"

namespace panelsmith::platform::qt {

/// Every platform service on Qt, owned together; `services` hands them to the program.
/// Needs a QApplication that outlives it.
struct QtPlatform {
    QtPlatform() = default;
    /// The file dialogs the program is given are `dialogs` instead of the platform's own
    /// (a scripted run answers them itself); `dialogs` must outlive the platform.
    explicit QtPlatform(FileDialogs& dialogs) : services(servicesWith(dialogs)) {}
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    QtEventPump events;
    QtMessageBox messageBox{&events};
    QtTimerFactory timers;
    QtClock clock;
    QtSettings settings;
    QtFileDialogs fileDialogs;
    QtColourDialog colourDialog;
    QtLauncher launcher;
    TermiosSerialPort localSerial;
    Rfc2217Port networkSerial{events};
    PortByName serial{localSerial, networkSerial};
    QtSerialDeviceList serialDevices;
    QtFileStore files;
    FileJournal journal{journalPath()};
    Services services = servicesWith(fileDialogs);

private:
    Services servicesWith(FileDialogs& dialogs) {
        return {messageBox, timers, clock, events, settings, dialogs, colourDialog, launcher, serial, files,
                &serialDevices, &journal};
    }
};

}  // namespace panelsmith::platform::qt
