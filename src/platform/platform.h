#pragma once

#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/file_store.h"
#include "platform/journal.h"
#include "platform/message_box.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "platform/settings.h"
#include "platform/timer.h"

namespace panelsmith::platform {

/// Everything the program asks of its platform, in one bundle of references the
/// owner (main or a test fixture) keeps alive for the program's lifetime.
struct Services {
    MessageBox& messageBox;
    TimerFactory& timers;
    Clock& clock;
    EventPump& events;
    Settings& settings;
    FileDialogs& fileDialogs;
    ColourDialog& colourDialog;
    ProgramLauncher& launcher;
    SerialPort& serial;
    FileStore& files;
    /// The serial devices the machine has; none: each Com port is the device the
    /// settings name, or its fixed default.
    SerialDeviceList* serialDevices = nullptr;
    /// Where each transfer is recorded; none: nothing is.
    Journal* journal = nullptr;
};

}  // namespace panelsmith::platform
