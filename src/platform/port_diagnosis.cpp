#include "platform/port_diagnosis.h"

#include "platform/port_lock.h"
#include "platform/system_text.h"

#include <algorithm>
#include <utility>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace panelsmith::platform {

namespace {

/// The kernel's tty drivers and the device numbers each serves (their major and a range
/// of minors), one a line: "serial  /dev/ttyS  4 64-111 serial".
constexpr const char* kTtyDrivers = "/proc/tty/drivers";
/// The device every pty's master is opened through (/dev/ptmx, /dev/pts/ptmx).
constexpr unsigned kPtmxMajor = 5;
constexpr unsigned kPtmxMinor = 2;
/// The majors of the Unix98 ptys' slaves: each holds 256 of them where the minor number
/// has 8 bits, or every one where it has 20 (the pty's index is then the minor).
constexpr unsigned kPtySlaveMajor = 136;
constexpr unsigned kPtySlaveMajors = 8;
constexpr unsigned kMinorsPerOldMajor = 256;

std::string groupOf(const struct stat& info) {
    return groupName(info.st_gid).value_or(std::to_string(info.st_gid));
}

std::string ownerOf(const struct stat& info) { return userName(info.st_uid).value_or(std::to_string(info.st_uid)); }

std::string thisUser() { return userName(::getuid()).value_or(std::to_string(::getuid())); }

void addHolder(std::vector<PortHolder>& holders, int pid, std::string program) {
    if (pid == ::getpid() || std::ranges::any_of(holders, [&](const PortHolder& h) { return h.pid == pid; }))
        return;
    holders.push_back({pid, std::move(program)});
}

// Whether this process has `gid` now: its own group or one of this login's.
bool inThisLogin(gid_t gid) {
    if (::getegid() == gid || ::getgid() == gid) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether the group database makes the user a member of `gid`, whatever this login has.
bool memberInDatabase(gid_t gid) { return memberOfGroup(::getuid(), gid); }

// Who owns `device` and what would let this user open it.
void describePermission(PortFault& fault, const std::string& device) {
    fault.user = thisUser();
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) return;
    fault.group = groupOf(info);
    fault.owner = ownerOf(info);
    constexpr mode_t kGroupUse = S_IRGRP | S_IWGRP;
    // A group without read and write, or root's own group, lets no one in by joining it.
    if ((info.st_mode & kGroupUse) != kGroupUse || info.st_gid == 0) {
        fault.fix = PermissionFix::OwnerOnly;
    } else if (inThisLogin(info.st_gid)) {
        // In the group already, and still refused (an access list, a security module):
        // no advice about groups fits.
        fault.group.clear();
    } else {
        fault.fix = memberInDatabase(info.st_gid) ? PermissionFix::NewLogin : PermissionFix::JoinGroup;
    }
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

/// What the system's own tables say of a device number: a terminal, something else, or
/// nothing (they cannot be read).
enum class DeviceClass { Terminal, Other, Unknown };

// The class sysfs gives the device (a pty's slave has none there).
DeviceClass sysfsClass(dev_t device) {
    std::error_code unknown;
    const std::filesystem::path subsystem = std::filesystem::read_symlink(
        "/sys/dev/char/" + std::to_string(::major(device)) + ":" + std::to_string(::minor(device)) + "/subsystem",
        unknown);
    if (unknown) return DeviceClass::Unknown;
    return subsystem.filename() == "tty" ? DeviceClass::Terminal : DeviceClass::Other;
}

// Whether one of the kernel's tty drivers serves the device number. The table is the
// kernel's, whatever root or namespaces this process sees it from: where /sys is not
// there (a build root), it still tells /dev/null from a line.
DeviceClass ttyDriversClass(dev_t device) {
    std::ifstream table(kTtyDrivers);
    if (!table) return DeviceClass::Unknown;
    bool read = false;
    for (std::string line; std::getline(table, line);) {
        // "pty_slave  /dev/pts  136 0-1048575 pty:slave": name, node, major, minors.
        std::istringstream fields(line);
        std::string name, node, minors;
        unsigned major = 0;
        if (!(fields >> name >> node >> major >> minors)) continue;
        read = true;
        unsigned first = 0;
        unsigned last = 0;
        const int parts = std::sscanf(minors.c_str(), "%u-%u", &first, &last);
        if (parts < 1) continue;
        if (parts == 1) last = first;
        if (::major(device) == major && ::minor(device) >= first && ::minor(device) <= last)
            return DeviceClass::Terminal;
    }
    return read ? DeviceClass::Other : DeviceClass::Unknown;
}

// The index /proc/PID/fdinfo/FD gives a pty's master ("tty-index:\t3"); none for any
// other descriptor, or where the kernel does not tell.
std::optional<unsigned> masterIndex(const std::filesystem::path& fdinfo) {
    std::ifstream info(fdinfo);
    constexpr std::string_view kKey = "tty-index:";
    for (std::string line; std::getline(info, line);) {
        if (!line.starts_with(kKey)) continue;
        unsigned index = 0;
        if (std::sscanf(line.c_str() + kKey.size(), "%u", &index) == 1) return index;
    }
    return std::nullopt;
}

bool isPtmx(dev_t device) { return ::major(device) == kPtmxMajor && ::minor(device) == kPtmxMinor; }

// The devpts instance of the master whose descriptor is `descriptor` (its node's status
// `info`), where the node it was opened through tells it: a devpts's own ptmx (the
// instance's /dev/pts/ptmx, which a container's /dev/ptmx mostly links to) lies in that
// instance. Not /dev/ptmx on /dev's own file system (the machine's): the kernel takes
// the instance mounted beside it, which nothing under /proc names.
std::optional<dev_t> masterInstance(const std::filesystem::path& descriptor, const struct stat& info) {
    struct statfs fileSystem {};
    if (::statfs(descriptor.c_str(), &fileSystem) != 0 || fileSystem.f_type != DEVPTS_SUPER_MAGIC) return std::nullopt;
    return info.st_dev;
}

}  // namespace

std::optional<unsigned> ptyIndex(dev_t device) {
    const unsigned kind = ::major(device);
    if (kind < kPtySlaveMajor || kind >= kPtySlaveMajor + kPtySlaveMajors) return std::nullopt;
    return (kind - kPtySlaveMajor) * kMinorsPerOldMajor + ::minor(device);
}

PortFault characterDevice(const std::string& device, struct stat& info) {
    if (::stat(device.c_str(), &info) != 0) return faultFromError(device, errno);
    const auto notSerial = [&](const char* what) {
        PortFault fault = faultFromError(device, ENOTTY);
        fault.systemText = what;
        fault.errorNumber = 0;
        return fault;
    };
    if (!S_ISCHR(info.st_mode)) return notSerial("not a character device");
    // A device of another class (/dev/null, a disk's raw node) is no line, however many
    // processes have it open: the kernel's class of the device where sysfs has it, else
    // whether a tty driver serves its number.
    DeviceClass kind = sysfsClass(info.st_rdev);
    if (kind == DeviceClass::Unknown) kind = ttyDriversClass(info.st_rdev);
    if (kind == DeviceClass::Other) return notSerial("not a terminal");
    return {};
}

OpenDevices::Device OpenDevices::deviceOf(const struct stat& node) {
    return {node.st_rdev, ptyIndex(node.st_rdev) ? node.st_dev : dev_t{0}};
}

bool OpenDevices::MasterEnd::of(const Device& slave) const {
    return ptyIndex(slave.number) == index && (!instance || *instance == slave.instance);
}

OpenDevices OpenDevices::scan() { return walk(std::nullopt); }

OpenDevices OpenDevices::scan(const struct stat& only) { return walk(deviceOf(only)); }

OpenDevices OpenDevices::walk(std::optional<Device> only) {
    OpenDevices open;
    std::error_code error;
    std::filesystem::directory_iterator processes("/proc", error);
    if (error) return open;
    const std::optional<unsigned> onlyPty = only ? ptyIndex(only->number) : std::nullopt;
    for (const auto& process : processes) {
        const std::string pidText = process.path().filename().string();
        if (!allDigits(pidText)) continue;
        std::error_code denied;
        std::filesystem::directory_iterator descriptors(process.path() / "fd", denied);
        if (denied) continue;  // another user's process: the system does not tell
        const int pid = std::stoi(pidText);
        if (pid == ::getpid()) continue;
        std::vector<Device> held;
        // Each master's fdinfo, and its instance where its node tells it.
        std::vector<std::pair<std::filesystem::path, std::optional<dev_t>>> masters;
        for (const auto& descriptor : descriptors) {
            // Only a descriptor that names a device is looked at further: a stat through
            // one that names a file on a network file system whose server stopped
            // answering would hold the program, where reading the link asks nothing of it.
            std::error_code unreadable;
            const std::string target = std::filesystem::read_symlink(descriptor.path(), unreadable).string();
            if (unreadable || !target.starts_with("/dev/")) continue;
            // The stat goes through the descriptor to the node the process opened, in
            // whatever root or mount namespace it runs: a pty's slave gives the instance
            // it belongs to.
            struct stat info {};
            if (::stat(descriptor.path().c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) continue;
            if (isPtmx(info.st_rdev)) {
                masters.emplace_back(process.path() / "fdinfo" / descriptor.path().filename(),
                                     masterInstance(descriptor.path(), info));
                continue;
            }
            const Device device = deviceOf(info);
            if (only && device != *only) continue;
            if (std::ranges::find(held, device) == held.end()) held.push_back(device);
        }
        // The ptys whose master this process holds: it is their line's other end (socat
        // bridging a network line keeps the slave open as well), never a competitor. The
        // master's fdinfo gives its pty's index, never its instance; that comes from the
        // node it was opened through where that lies in a devpts (masterInstance). A
        // master opened through /dev/ptmx on /dev's own file system is taken for the other
        // end of the slave of its index in any instance: sound for a process that holds
        // that slave too (one that holds one instance's slave and another's master of the
        // same index is no case met); for a process that holds no slave of the line (the
        // look `only` at a pty left exclusive, which names its other end) it may be a
        // container's master of that index that is named, where the container's /dev/ptmx
        // is a node of its own rather than a link to its /dev/pts/ptmx.
        std::vector<MasterEnd> ends;
        const bool holdsPty =
            onlyPty || std::ranges::any_of(held, [](const Device& d) { return ptyIndex(d.number).has_value(); });
        if (holdsPty)
            for (const auto& [fdinfo, instance] : masters)
                if (const std::optional<unsigned> index = masterIndex(fdinfo)) ends.push_back({*index, instance});
        if (held.empty() && ends.empty()) continue;
        const auto otherEnd = [&ends](const Device& device) {
            return std::ranges::any_of(ends, [&](const MasterEnd& end) { return end.of(device); });
        };
        const std::string program = programOf(pid);
        for (const Device& device : held)
            (otherEnd(device) ? open.m_otherEnds : open.m_holders)[device].push_back({pid, program});
        if (onlyPty && otherEnd(*only) && std::ranges::find(held, *only) == held.end())
            open.m_otherEnds[*only].push_back({pid, program});
    }
    return open;
}

std::vector<PortHolder> OpenDevices::holdersOf(const struct stat& node) const {
    const auto found = m_holders.find(deviceOf(node));
    return found == m_holders.end() ? std::vector<PortHolder>{} : found->second;
}

std::vector<PortHolder> OpenDevices::otherEndsOf(const struct stat& node) const {
    const auto found = m_otherEnds.find(deviceOf(node));
    return found == m_otherEnds.end() ? std::vector<PortHolder>{} : found->second;
}

std::vector<PortHolder> openHolders(const std::string& device) {
    struct stat info {};
    if (characterDevice(device, info).failed()) return {};
    return OpenDevices::scan(info).holdersOf(info);
}

std::vector<PortHolder> flockHolders(const struct stat& info) {
    // One lock a line: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF", the file as the
    // file system's device (major:minor, in hex) and the inode; a waiting lock's line
    // has "->" before its type.
    std::vector<PortHolder> holders;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, type, mode, access, pidText, file;
        fields >> number >> type;
        if (type != "FLOCK") continue;
        fields >> mode >> access >> pidText >> file;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (!allDigits(pidText) || std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
        if (major != ::major(info.st_dev) || minor != ::minor(info.st_dev) || inode != info.st_ino) continue;
        const int pid = std::stoi(pidText);
        addHolder(holders, pid, programOf(pid));
    }
    return holders;
}

namespace {

// Every claim on `device` (whose status is `info`) but an exclusive mark: the processes
// `open` saw holding it, flock(2)'s holders and a live lock file's process.
std::vector<PortHolder> claimsOn(const std::string& device, const struct stat& info, const OpenDevices& open) {
    std::vector<PortHolder> holders = open.holdersOf(info);
    for (const PortHolder& holder : flockHolders(info)) addHolder(holders, holder.pid, holder.program);
    // A live lock names its program even where the system hides the process's files.
    PortLock locks(LockFolders::system());
    const PortFault locked = locks.check(device, false);
    if (locked.kind == PortFaultKind::InUse)
        for (const PortHolder& holder : locked.holders) addHolder(holders, holder.pid, holder.program);
    return holders;
}

}  // namespace

std::vector<PortHolder> portHolders(const std::string& device) {
    struct stat info {};
    if (characterDevice(device, info).failed()) return {};
    return claimsOn(device, info, OpenDevices::scan(info));
}

PortFault busyDevice(const std::string& device) {
    struct stat info {};
    if (characterDevice(device, info).failed()) return heldBy({});
    const OpenDevices open = OpenDevices::scan(info);
    std::vector<PortHolder> holders = claimsOn(device, info, open);
    if (!holders.empty() || !ptyIndex(info.st_rdev)) return heldBy(std::move(holders));
    // A pty's slave keeps its exclusive mark while the master is open, after the program
    // that set it has ended (killed, before it could let go): the kernel refuses everyone
    // but root, and only the mark says so.
    PortFault fault = heldBy(open.otherEndsOf(info));
    fault.kind = PortFaultKind::LeftExclusive;
    return fault;
}

PortFault heldBy(std::vector<PortHolder> holders) {
    PortFault fault;
    fault.kind = PortFaultKind::InUse;
    fault.errorNumber = EBUSY;
    fault.systemText = errorText(EBUSY);
    fault.holders = std::move(holders);
    return fault;
}

PortFault faultFromError(const std::string& device, int errorNumber) {
    if (errorNumber == EBUSY) return busyDevice(device);
    PortFault fault;
    fault.errorNumber = errorNumber;
    fault.systemText = errorText(errorNumber);
    switch (errorNumber) {
        case EACCES:
        case EPERM: {
            fault.kind = PortFaultKind::PermissionDenied;
            describePermission(fault, device);
            break;
        }
        case ENOENT:
        case ENODEV:
        case ENXIO: {
            fault.kind = PortFaultKind::NoSuchDevice;
            struct stat link {};
            fault.danglingLink = ::lstat(device.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
            break;
        }
        case ENOTTY:
            fault.kind = PortFaultKind::NotSerial;
            break;
        default: fault.kind = PortFaultKind::Other; break;
    }
    return fault;
}

}  // namespace panelsmith::platform
