#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/serial_devices.h"

class QSocketNotifier;
class QTimer;
struct udev;

namespace panelsmith::platform::qt {

/// One event of the system's device monitor.
struct DeviceEvent {
    std::string action;   ///< "add", "remove", "change", ...
    std::string devPath;  ///< the device's place in sysfs, below /sys ("/devices/.../tty/ttyUSB0")
};

/// Where device events come from: a descriptor that becomes readable when one waits, and
/// the read of the next. udev's monitor, or a test's pipe.
class DeviceEventSource {
public:
    virtual ~DeviceEventSource() = default;
    /// The descriptor to watch for reading; the source keeps it open while it lives.
    virtual int descriptor() const = 0;
    /// The next event waiting, without blocking; none when none waits.
    virtual std::optional<DeviceEvent> next() = 0;
};

/// Whether a tty event tells of a serial device plugged in or pulled out: an add or a
/// remove of a tty with hardware behind it (the virtual consoles and ptys live under
/// /devices/virtual).
bool announcesSerialDevice(const DeviceEvent& event);

/// Watches a source of device events from the Qt event loop (a QSocketNotifier on its
/// descriptor) and calls `changed` once a burst of serial devices plugged in or pulled
/// out has settled. Needs a QCoreApplication.
class DeviceWatcher {
public:
    /// How long the watcher waits after an event for more of its burst (a four-port
    /// adapter comes as four ttys).
    static constexpr int kSettleMilliseconds = 150;

    DeviceWatcher(std::unique_ptr<DeviceEventSource> source, std::function<void()> changed);
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

private:
    void readEvents();

    std::unique_ptr<DeviceEventSource> m_source;
    std::function<void()> m_changed;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_settle;
};

/// The serial devices from the system's device database (libudev): device node, by-id
/// link, maker, model, serial number, USB ids, driver and the kernel's port type, and
/// udev's monitor for adapters plugged in and pulled out. Where udev gives nothing (no
/// udev at all), sysfs is read directly. Opens no device.
class QtSerialDeviceList final : public SerialDeviceList {
public:
    /// `byIdFolder` is where stable links are looked for when udev's database does not
    /// give them.
    explicit QtSerialDeviceList(std::string byIdFolder = kSerialByIdFolder);
    ~QtSerialDeviceList() override;
    QtSerialDeviceList(const QtSerialDeviceList&) = delete;
    QtSerialDeviceList& operator=(const QtSerialDeviceList&) = delete;

    std::vector<SerialDevice> devices() override;
    /// Starts udev's monitor on the first watcher (the kernel's own events where no udev
    /// daemon runs); without one the changes are simply not told.
    void watch(std::function<void()> changed) override;
    /// lookAtDevices on a thread of its own: its walk over every process's open files can
    /// take long on a busy desktop, and meanwhile the window keeps drawing (the
    /// operator's input and the system's notices wait until it is over).
    std::vector<PortFault> look(std::span<const std::string> devices) override;

private:
    std::string m_byIdFolder;
    udev* m_udev = nullptr;
    std::function<void()> m_changed;
    std::unique_ptr<DeviceWatcher> m_watcher;
};

}  // namespace panelsmith::platform::qt
