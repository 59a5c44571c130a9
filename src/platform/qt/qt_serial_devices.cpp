/*
 * Lists serial devices by walking udev's tty entries, describing each one that has a hardware
 * parent, filling in missing by-id links from the link folder and falling back to a direct sysfs
 * scan when udev yields nothing. describe takes each field first from the USB device's own
 * attributes, then from udev's database names, then from udev's underscored names. Plug-in
 * watching goes through a DeviceEventSource wrapped around udev's monitor. DeviceWatcher drains
 * that source whenever its descriptor is readable and restarts a single-shot settle timer, so a
 * burst of events ends in one call of the callback. QtSerialDeviceList owns the udev context and
 * the watcher, and drops the watcher before it releases the context.
 */
#include "platform/qt/qt_serial_devices.h"

#include <libudev.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include <QSocketNotifier>
#include <QTimer>

#include "platform/port_devices.h"
#include "platform/qt/off_ui_thread.h"

namespace panelsmith::platform::qt {

namespace {

// udev's daemon answers on this socket while it runs; without it only the kernel's own
// events come, before any by-id link exists.
constexpr const char* kUdevRunning = "/run/udev/control";

// A null from libudev becomes an empty string, which firstOf then passes over.
std::string text(const char* value) { return value != nullptr ? value : ""; }

std::string property(udev_device* device, const char* name) {
    return text(udev_device_get_property_value(device, name));
}

// A null device (a tty with no USB parent) gives an empty value; trailing newlines and spaces are
// cut so that "0403\n" still parses as a number.
std::string attribute(udev_device* device, const char* name) {
    if (device == nullptr) return "";
    std::string value = text(udev_device_get_sysattr_value(device, name));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
}

// The first non-empty value in the order given; empty when every value is empty.
std::string firstOf(std::initializer_list<std::string> values) {
    for (const std::string& value : values)
        if (!value.empty()) return value;
    return "";
}

// The whole string must parse: "0403" in base 16 gives 1027, while "04x3", "" or "10000" (beyond a
// uint16_t) give none.
template <class T>
std::optional<T> number(const std::string& value, int base) {
    T parsed{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed, base);
    if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return parsed;
}

// udev writes a model it has no database name for with underscores for spaces.
std::string spaced(std::string value) {
    std::ranges::replace(value, '_', ' ');
    return value;
}

// Only the first line of the active-console file is read; a file that cannot be opened leaves the
// line empty.
std::set<std::string> consoles() {
    std::ifstream active(std::string(kSysfsRoot) + kConsoleActive);
    std::string line;
    std::getline(active, line);
    return consoleNames(line);
}

// One tty as udev's database (or, without the daemon, sysfs through libudev) tells of it.
std::optional<SerialDevice> describe(udev_device* tty, const std::set<std::string>& consoleNames) {
    // Only a tty with hardware behind it has a parent: the virtual consoles, the pty
    // master and the console's alias have none.
    udev_device* hardware = udev_device_get_parent(tty);
    const char* node = udev_device_get_devnode(tty);
    if (hardware == nullptr || node == nullptr) return std::nullopt;
    // Null for a UART on the board; the USB attributes then read as empty and the ids below stay
    // unset.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    SerialDevice device;
    device.path = node;
    device.description = firstOf({attribute(usb, "product"), property(tty, "ID_MODEL_FROM_DATABASE"),
                                  spaced(property(tty, "ID_MODEL"))});
    device.manufacturer = firstOf({attribute(usb, "manufacturer"), property(tty, "ID_VENDOR_FROM_DATABASE"),
                                   spaced(property(tty, "ID_VENDOR"))});
    // udev's short serial comes before the USB attribute here, unlike the names above.
    device.serialNumber = firstOf({property(tty, "ID_SERIAL_SHORT"), attribute(usb, "serial")});
    if (usb != nullptr) {
        device.vendorId = number<std::uint16_t>(firstOf({property(tty, "ID_VENDOR_ID"), attribute(usb, "idVendor")}), 16);
        device.productId = number<std::uint16_t>(firstOf({property(tty, "ID_MODEL_ID"), attribute(usb, "idProduct")}), 16);
    }
    device.byIdLink = byIdLinkOf(property(tty, "DEVLINKS"));
    device.driver = firstOf({text(udev_device_get_driver(hardware)), property(tty, "ID_USB_DRIVER")});
    if (udev_device_get_sysattr_value(tty, "type") != nullptr) device.uartType = number<int>(attribute(tty, "type"), 10);
    // The kernel name (ttyS0, say) is matched against the names the active-console line gave.
    device.console = consoleNames.contains(text(udev_device_get_sysname(tty)));
    return device;
}

// udev's monitor as a source of events.
class UdevEvents final : public DeviceEventSource {
public:
    explicit UdevEvents(udev_monitor* monitor) : m_monitor(monitor) {}
    // The watcher owns the monitor it was given and releases it here.
    ~UdevEvents() override { udev_monitor_unref(m_monitor); }
    UdevEvents(const UdevEvents&) = delete;
    UdevEvents& operator=(const UdevEvents&) = delete;

    int descriptor() const override { return udev_monitor_get_fd(m_monitor); }
    std::optional<DeviceEvent> next() override {
        // A null here means no event waits; it ends the drain in readEvents.
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (device == nullptr) return std::nullopt;
        // Action and path are copied into strings before the device that holds them is released.
        DeviceEvent event{text(udev_device_get_action(device)), text(udev_device_get_devpath(device))};
        udev_device_unref(device);
        return event;
    }

private:
    udev_monitor* m_monitor;
};

std::unique_ptr<DeviceEventSource> udevEvents(udev* context) {
    if (context == nullptr) return nullptr;
    // The daemon's events are taken only while its control socket exists, so by-id links are
    // already in place when an event comes.
    const char* source = ::access(kUdevRunning, F_OK) == 0 ? "udev" : "kernel";
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, source);
    if (monitor == nullptr) return nullptr;
    // On any failure the monitor is released and nothing is returned, so watch sets up no watcher.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        return nullptr;
    }
    return std::make_unique<UdevEvents>(monitor);
}

}  // namespace

// For example an add at "/devices/pci0000:00/.../tty/ttyUSB0" counts; a "change", or any event
// under "/devices/virtual/", does not.
bool announcesSerialDevice(const DeviceEvent& event) {
    if (event.action != "add" && event.action != "remove") return false;
    return !event.devPath.empty() && !event.devPath.starts_with("/devices/virtual/");
}

// The notifier reads m_source's descriptor, so m_source must stay declared before m_notifier.
DeviceWatcher::DeviceWatcher(std::unique_ptr<DeviceEventSource> source, std::function<void()> changed)
    : m_source(std::move(source)),
      m_changed(std::move(changed)),
      m_notifier(std::make_unique<QSocketNotifier>(m_source->descriptor(), QSocketNotifier::Read)),
      m_settle(std::make_unique<QTimer>()) {
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMilliseconds);
    QObject::connect(m_settle.get(), &QTimer::timeout, [this] {
        if (m_changed) m_changed();
    });
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

DeviceWatcher::~DeviceWatcher() {
    // The notifier goes before the source whose descriptor it watches.
    m_notifier.reset();
}

void DeviceWatcher::readEvents() {
    bool announced = false;
    while (const std::optional<DeviceEvent> event = m_source->next()) announced = announced || announcesSerialDevice(*event);
    // Starting a running single-shot timer starts its interval over, so each new event in a burst
    // pushes the call back by another 150 ms.
    if (announced) m_settle->start();
}

QtSerialDeviceList::QtSerialDeviceList(std::string byIdFolder)
    : m_byIdFolder(std::move(byIdFolder)), m_udev(udev_new()) {}

QtSerialDeviceList::~QtSerialDeviceList() {
    // The watcher's monitor was made from m_udev, so the watcher goes first.
    m_watcher.reset();
    if (m_udev != nullptr) udev_unref(m_udev);
}

std::vector<SerialDevice> QtSerialDeviceList::devices() {
    std::vector<SerialDevice> found;
    // Without a udev context nothing is listed here, and the sysfs scan below takes over.
    udev_enumerate* enumeration = m_udev != nullptr ? udev_enumerate_new(m_udev) : nullptr;
    if (enumeration != nullptr && udev_enumerate_add_match_subsystem(enumeration, "tty") >= 0 &&
        udev_enumerate_scan_devices(enumeration) >= 0) {
        const std::set<std::string> consoleNames = consoles();
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration)) {
            udev_device* tty = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
            if (tty == nullptr) continue;
            if (std::optional<SerialDevice> device = describe(tty, consoleNames)) found.push_back(std::move(*device));
            udev_device_unref(tty);
        }
    }
    if (enumeration != nullptr) udev_enumerate_unref(enumeration);
    // Without udev's daemon the database has no by-id links; links made otherwise (a
    // container that shares the host's /dev) are still found in their folder.
    if (std::ranges::any_of(found, [](const SerialDevice& device) { return device.byIdLink.empty(); })) {
        const auto links = linksByTarget(m_byIdFolder);
        for (SerialDevice& device : found) {
            if (!device.byIdLink.empty()) continue;
            // Links are compared by the device they resolve to, so a link still matches when the
            // node path is written differently.
            const std::string target = resolvedDevice(device.path);
            const auto link = std::ranges::find_if(links, [&](const auto& l) { return l.first == target; });
            if (link != links.end()) device.byIdLink = link->second;
        }
    }
    // Nothing from udev: sysfs is read directly.
    if (found.empty()) return scanSysfs(kSysfsRoot, "/dev", m_byIdFolder);
    sortDevices(found);
    return found;
}

void QtSerialDeviceList::watch(std::function<void()> changed) {
    m_changed = std::move(changed);
    // An empty callback stops the watching altogether.
    if (!m_changed) {
        m_watcher.reset();
        return;
    }
    // Already watching: only the callback changes, and the watcher's lambda reads m_changed, so
    // the new callback is the one called.
    if (m_watcher) return;
    if (std::unique_ptr<DeviceEventSource> source = udevEvents(m_udev))
        m_watcher = std::make_unique<DeviceWatcher>(std::move(source), [this] {
            if (m_changed) m_changed();
        });
}

std::vector<PortFault> QtSerialDeviceList::look(std::span<const std::string> devices) {
    // The paths are copied into a vector of their own for the other thread to read.
    const std::vector<std::string> paths(devices.begin(), devices.end());
    std::vector<PortFault> faults;
    runOffUiThread([&] { faults = lookAtDevices(paths); });
    return faults;
}

}  // namespace panelsmith::platform::qt
