#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/port_fault.h"

namespace panelsmith::platform {

/// Whether the user may open a device, judged without opening it.
using MayOpen = std::function<bool(const std::string& device)>;

/// Whether this user may open `path` for reading and writing, from its permissions alone
/// (access(2)); nothing is opened.
bool userMayOpen(const std::string& path);

/// What the system says of `device` without anyone opening it: missing (a by-id link
/// that leads nowhere included), not a character device, not this user's to open
/// (permission), locked by another program (its live lock, or a stale one this user may
/// not remove; no lock is removed), or held open by other processes; no fault when none
/// of these shows. A device that passes may still fail to open.
PortFault lookAtDevice(const std::string& device);
/// lookAtDevice for each of `devices`, in their order, with one walk over the
/// processes' open files for all of them.
std::vector<PortFault> lookAtDevices(std::span<const std::string> devices);

/// One serial device the system has, as its device database or sysfs describe it: the
/// listing never opens a device.
struct SerialDevice {
    std::string path;  ///< /dev/ttyUSB0
    std::string description;   ///< the model ("FT232R USB UART"), or empty
    std::string manufacturer;  ///< the maker ("FTDI"), or empty
    std::string serialNumber;  ///< the adapter's own serial number, or empty
    std::optional<std::uint16_t> vendorId;   ///< USB vendor id, when it is a USB device
    std::optional<std::uint16_t> productId;  ///< USB product id, when it is a USB device
    /// The /dev/serial/by-id/ link naming it (stable across replugging and reboots), or empty.
    std::string byIdLink;
    /// The kernel driver behind it ("serial8250", "ftdi_sio"), or empty.
    std::string driver;
    /// For a port of the kernel's serial core (a built-in UART), the port type the
    /// kernel found at its address: 0 when no UART answered there. Unset where the
    /// system gives none (an adapter, or a driver outside the serial core).
    std::optional<int> uartType;
    /// The kernel writes its console to this port.
    bool console = false;
    friend bool operator==(const SerialDevice&, const SerialDevice&) = default;
};

/// Lists the serial devices the system has, and tells of adapters plugged in and pulled
/// out. Called on the user-interface thread.
class SerialDeviceList {
public:
    virtual ~SerialDeviceList() = default;
    /// Every serial device present, built-in ports in their natural order (ttyS2 before
    /// ttyS10) and then the rest; empty when there is none or the system cannot tell.
    /// Opens no device.
    virtual std::vector<SerialDevice> devices() = 0;
    /// From now on `changed` is called, on the user-interface thread, after a serial
    /// device was plugged in or pulled out (once for a burst of them); it replaces any
    /// earlier one, and an empty function stops the calls. A list that cannot watch the
    /// system never calls it: a Refresh then finds the change.
    virtual void watch(std::function<void()> changed) { (void)changed; }
    /// Whether this user may open `device`, without opening it (userMayOpen).
    virtual bool mayOpen(const std::string& device) { return userMayOpen(device); }
    /// What the system says of each of `devices`, without opening any (lookAtDevices:
    /// one walk over the processes for the whole list). It may take a while on a busy
    /// machine.
    virtual std::vector<PortFault> look(std::span<const std::string> devices) { return lookAtDevices(devices); }
};

/// `list`'s look at each of `devices` (the free lookAtDevices where `list` is null).
inline std::vector<PortFault> lookThrough(SerialDeviceList* list, std::span<const std::string> devices) {
    return list != nullptr ? list->look(devices) : lookAtDevices(devices);
}

/// Whether `device` is a plug-in adapter (USB serial or USB modem class) rather than
/// a port built into the machine.
bool isAdapter(const SerialDevice& device);

/// `a` before `b` with the numbers in them compared as numbers: ttyS2 before ttyS10.
bool naturalLess(std::string_view a, std::string_view b);

/// `devices` with the built-in ports first, in their natural order, then the adapters in
/// the natural order of their paths.
void sortDevices(std::vector<SerialDevice>& devices);

/// Whether the automatic choice may take built-in port `device` without opening it: a
/// UART is behind it (the kernel's port type is not 0), the kernel's console is not on
/// it, and `mayOpen` says the user may open it.
bool realFreeBuiltIn(const SerialDevice& device, const MayOpen& mayOpen);

/// The links of `folder` (normally /dev/serial/by-id) by the canonical path they point
/// to; links whose target is gone are left out. Empty when the folder does not exist.
std::vector<std::pair<std::string, std::string>> linksByTarget(const std::string& folder);

/// The /dev/serial/by-id/ link among a device's links (udev's DEVLINKS: paths separated
/// by spaces), or empty; the first in sorted order when there are several.
std::string byIdLinkOf(std::string_view devlinks);

/// The kernel names of the ttys the console is written to, from the text of
/// /sys/class/tty/console/active ("tty0 ttyS0").
std::set<std::string> consoleNames(std::string_view active);

/// The serial devices sysfs shows under `sysRoot`/class/tty (every tty with a device
/// behind it), described from sysfs alone: the device nodes under `devRoot`, the
/// kernel's port type and driver, the USB device's ids, maker, model and serial number,
/// the console, and each device's link in `byIdFolder`. For machines where udev's
/// database gives nothing; sorted as devices() gives them. Opens no device.
std::vector<SerialDevice> scanSysfs(const std::string& sysRoot, const std::string& devRoot,
                                    const std::string& byIdFolder);

/// The folder whose links name serial devices by maker, model and serial number.
inline constexpr const char* kSerialByIdFolder = "/dev/serial/by-id";
/// Where the kernel shows its devices.
inline constexpr const char* kSysfsRoot = "/sys";
/// The kernel names of the consoles' ttys, below the sysfs root.
inline constexpr const char* kConsoleActive = "/class/tty/console/active";

}  // namespace panelsmith::platform
