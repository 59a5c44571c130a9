#include "platform/port_diagnosis.h"

#include "platform/port_lock.h"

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

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace panelsmith::platform {

namespace {

std::string systemText(int errorNumber) { return std::strerror(errorNumber); }

std::string groupOf(const struct stat& info) {
    if (const group* owner = ::getgrgid(info.st_gid)) return owner->gr_name;
    return std::to_string(info.st_gid);
}

std::string ownerOf(const struct stat& info) {
    if (const passwd* owner = ::getpwuid(info.st_uid)) return owner->pw_name;
    return std::to_string(info.st_uid);
}

std::string userName() {
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_name;
    return std::to_string(::getuid());
}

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
    fault.user = userName();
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

}  // namespace

PortFault characterDevice(const std::string& device, struct stat& info) {
    if (::stat(device.c_str(), &info) != 0) return faultFromError(device, errno);
    const auto notSerial = [&](const char* what) {
        PortFault fault = faultFromError(device, ENOTTY);
        fault.systemText = what;
        fault.errorNumber = 0;
        return fault;
    };
    if (!S_ISCHR(info.st_mode)) return notSerial("not a character device");
    // The kernel's class of the device, where sysfs has it (a pty's slave has none): a
    // device of another class (/dev/null, a disk's raw node) is no line, however many
    // processes have it open.
    std::error_code unknown;
    const std::filesystem::path subsystem = std::filesystem::read_symlink(
        "/sys/dev/char/" + std::to_string(::major(info.st_rdev)) + ":" + std::to_string(::minor(info.st_rdev)) +
            "/subsystem",
        unknown);
    if (!unknown && subsystem.filename() != "tty") return notSerial("not a terminal");
    return {};
}

OpenDevices OpenDevices::scan(std::optional<dev_t> only) {
    OpenDevices open;
    std::error_code error;
    std::filesystem::directory_iterator processes("/proc", error);
    if (error) return open;
    for (const auto& process : processes) {
        const std::string pidText = process.path().filename().string();
        if (!allDigits(pidText)) continue;
        std::error_code denied;
        std::filesystem::directory_iterator descriptors(process.path() / "fd", denied);
        if (denied) continue;  // another user's process: the system does not tell
        const int pid = std::stoi(pidText);
        if (pid == ::getpid()) continue;
        std::string program;
        for (const auto& descriptor : descriptors) {
            // Only a descriptor that names a device is looked at further: a stat through
            // one that names a file on a network file system whose server stopped
            // answering would hold the program, where reading the link asks nothing of it.
            std::error_code unreadable;
            const std::string target = std::filesystem::read_symlink(descriptor.path(), unreadable).string();
            if (unreadable || !target.starts_with("/dev/")) continue;
            struct stat info {};
            if (::stat(descriptor.path().c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) continue;
            if (only && info.st_rdev != *only) continue;
            std::vector<PortHolder>& holders = open.m_holders[info.st_rdev];
            if (std::ranges::any_of(holders, [&](const PortHolder& h) { return h.pid == pid; })) continue;
            if (program.empty()) program = programOf(pid);
            holders.push_back({pid, program});
        }
    }
    return open;
}

std::vector<PortHolder> OpenDevices::holdersOf(dev_t device) const {
    const auto found = m_holders.find(device);
    return found == m_holders.end() ? std::vector<PortHolder>{} : found->second;
}

std::vector<PortHolder> openHolders(const std::string& device) {
    struct stat info {};
    if (characterDevice(device, info).failed()) return {};
    return OpenDevices::scan(info.st_rdev).holdersOf(info.st_rdev);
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

std::vector<PortHolder> portHolders(const std::string& device) {
    std::vector<PortHolder> holders;
    struct stat info {};
    if (characterDevice(device, info).failed()) return holders;
    holders = OpenDevices::scan(info.st_rdev).holdersOf(info.st_rdev);
    for (const PortHolder& holder : flockHolders(info)) addHolder(holders, holder.pid, holder.program);
    // A live lock names its program even where the system hides the process's files.
    PortLock locks(LockFolders::system());
    const PortFault locked = locks.check(device, false);
    if (locked.kind == PortFaultKind::InUse)
        for (const PortHolder& holder : locked.holders) addHolder(holders, holder.pid, holder.program);
    return holders;
}

PortFault heldBy(std::vector<PortHolder> holders) {
    PortFault fault;
    fault.kind = PortFaultKind::InUse;
    fault.errorNumber = EBUSY;
    fault.systemText = systemText(EBUSY);
    fault.holders = std::move(holders);
    return fault;
}

PortFault faultFromError(const std::string& device, int errorNumber) {
    if (errorNumber == EBUSY) return heldBy(portHolders(device));
    PortFault fault;
    fault.errorNumber = errorNumber;
    fault.systemText = systemText(errorNumber);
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
