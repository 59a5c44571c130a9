#include "platform/serial_devices.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/port_diagnosis.h"
#include "platform/port_lock.h"

#include <sys/stat.h>
#include <unistd.h>

namespace panelsmith::platform {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The first line of a small sysfs file, without its newline; empty when it cannot be read.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::optional<int> number(std::string_view text, int base = 10) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::uint16_t> usbId(const fs::path& file) {
    const std::optional<int> value = number(firstLine(file), 16);
    if (!value || *value < 0 || *value > 0xffff) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

// The device node's name from the tty's uevent (DEVNAME=ttyUSB0); the tty's own name
// where the file does not say.
std::string deviceName(const fs::path& tty) {
    std::ifstream uevent(tty / "uevent");
    constexpr std::string_view kKey = "DEVNAME=";
    for (std::string line; std::getline(uevent, line);)
        if (line.starts_with(kKey)) return line.substr(kKey.size());
    return tty.filename().string();
}

// The USB device a tty hangs below (the folder with idVendor), up to the sysfs root.
std::optional<fs::path> usbDeviceAbove(fs::path folder, const fs::path& root) {
    std::error_code error;
    for (; !folder.empty() && folder != root && folder != folder.root_path(); folder = folder.parent_path())
        if (fs::exists(folder / "idVendor", error)) return folder;
    return std::nullopt;
}

SerialDevice describe(const fs::path& tty, const fs::path& hardware, const fs::path& root, const std::string& devRoot) {
    SerialDevice device;
    device.path = devRoot + "/" + deviceName(tty);
    std::error_code error;
    const fs::path driver = fs::canonical(hardware / "driver", error);
    if (!error) device.driver = driver.filename().string();
    if (fs::exists(tty / "type", error)) device.uartType = number(firstLine(tty / "type"));
    if (const std::optional<fs::path> usb = usbDeviceAbove(hardware, root)) {
        device.vendorId = usbId(*usb / "idVendor");
        device.productId = usbId(*usb / "idProduct");
        device.manufacturer = firstLine(*usb / "manufacturer");
        device.description = firstLine(*usb / "product");
        device.serialNumber = firstLine(*usb / "serial");
    }
    return device;
}

}  // namespace

bool isAdapter(const SerialDevice& device) {
    if (device.vendorId.has_value()) return true;
    const std::string name = fs::path(device.path).filename().string();
    return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // Leading zeros aside, the longer run of digits is the larger number.
            std::string_view na = a.substr(i, ei - i);
            std::string_view nb = b.substr(j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

void sortDevices(std::vector<SerialDevice>& devices) {
    std::ranges::stable_sort(devices, [](const SerialDevice& a, const SerialDevice& b) {
        if (isAdapter(a) != isAdapter(b)) return !isAdapter(a);
        return naturalLess(a.path, b.path);
    });
}

bool realFreeBuiltIn(const SerialDevice& device, const MayOpen& mayOpen) {
    // A port whose type the system does not give is taken for real: only the serial
    // core reports the UARTs it found missing.
    if (device.uartType == 0 || device.console) return false;
    return mayOpen && mayOpen(device.path);
}

bool userMayOpen(const std::string& path) { return ::access(path.c_str(), R_OK | W_OK) == 0; }

namespace {

// What the system says of one device, its open holders taken from `open`.
PortFault lookAt(const std::string& device, const struct stat& info, const OpenDevices& open) {
    if (::access(device.c_str(), R_OK | W_OK) != 0) return faultFromError(device, errno);
    // Another program's lock, live or stale, is read and left as it is: a look removes
    // nothing.
    PortLock locks(LockFolders::system());
    if (PortFault locked = locks.check(device, false); locked.failed()) return locked;
    std::vector<PortHolder> holders = open.holdersOf(info);
    if (!holders.empty()) return heldBy(std::move(holders));
    return {};
}

}  // namespace

PortFault lookAtDevice(const std::string& device) { return lookAtDevices(std::span(&device, 1)).front(); }

std::vector<PortFault> lookAtDevices(std::span<const std::string> devices) {
    std::vector<PortFault> faults(devices.size());
    std::vector<struct stat> infos(devices.size());
    std::vector<std::size_t> present;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        faults[i] = characterDevice(devices[i], infos[i]);
        if (!faults[i].failed()) present.push_back(i);
    }
    if (present.empty()) return faults;
    // One walk over every process's descriptors for the whole list.
    const OpenDevices open = present.size() == 1 ? OpenDevices::scan(infos[present.front()]) : OpenDevices::scan();
    for (const std::size_t i : present) faults[i] = lookAt(devices[i], infos[i], open);
    return faults;
}

std::vector<std::pair<std::string, std::string>> linksByTarget(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> links;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return links;
    for (const auto& entry : entries) {
        std::error_code ignored;
        if (!entry.is_symlink(ignored)) continue;
        const fs::path target = fs::canonical(entry.path(), ignored);
        if (ignored) continue;  // the device behind it is gone
        links.emplace_back(target.string(), entry.path().string());
    }
    // The folder's order is the file system's: sorted, the same device always gets the
    // same link when it has several.
    std::ranges::sort(links);
    return links;
}

std::string byIdLinkOf(std::string_view devlinks) {
    const std::string prefix = std::string(kSerialByIdFolder) + "/";
    std::string found;
    while (!devlinks.empty()) {
        const std::size_t space = devlinks.find(' ');
        const std::string_view link = devlinks.substr(0, space);
        devlinks = space == std::string_view::npos ? std::string_view() : devlinks.substr(space + 1);
        if (link.starts_with(prefix) && link.size() > prefix.size() && (found.empty() || link < found))
            found = std::string(link);
    }
    return found;
}

std::set<std::string> consoleNames(std::string_view active) {
    std::set<std::string> names;
    while (!active.empty()) {
        const std::size_t end = active.find_first_of(" \t\n");
        const std::string_view name = active.substr(0, end);
        if (!name.empty()) names.emplace(name);
        active = end == std::string_view::npos ? std::string_view() : active.substr(end + 1);
    }
    return names;
}

std::vector<SerialDevice> scanSysfs(const std::string& sysRoot, const std::string& devRoot,
                                    const std::string& byIdFolder) {
    std::vector<SerialDevice> found;
    const fs::path root(sysRoot);
    std::error_code error;
    fs::directory_iterator ttys(root / "class" / "tty", error);
    if (error) return found;
    const std::set<std::string> consoles = consoleNames(firstLine(sysRoot + kConsoleActive));
    const auto links = linksByTarget(byIdFolder);
    for (const auto& entry : ttys) {
        // Only a tty with hardware behind it has a device link: the virtual consoles,
        // the pty master and the console's alias have none.
        std::error_code missing;
        const fs::path hardware = fs::canonical(entry.path() / "device", missing);
        if (missing) continue;
        SerialDevice device = describe(entry.path(), hardware, root, devRoot);
        device.console = consoles.contains(entry.path().filename().string());
        std::error_code unresolved;
        const fs::path node = fs::canonical(device.path, unresolved);
        for (const auto& [target, link] : links) {
            if (unresolved || target != node.string()) continue;
            device.byIdLink = link;
            break;
        }
        found.push_back(std::move(device));
    }
    sortDevices(found);
    return found;
}

}  // namespace panelsmith::platform
