#include "platform/port_diagnosis.h"

#include "platform/port_lock.h"

#include <algorithm>
#include <utility>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#if defined(__unix__)
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace panelsmith::platform {

namespace {

std::string systemText(int errorNumber) { return std::strerror(errorNumber); }

#if defined(__unix__)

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

// Whether the group database makes the user a member of `gid` (its primary group, or a
// member listed), whatever this login has.
bool memberInDatabase(gid_t gid) {
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr) return false;
    if (user->pw_gid == gid) return true;
    const std::string name = user->pw_name;
    const group* entry = ::getgrgid(gid);
    if (entry == nullptr) return false;
    for (char** member = entry->gr_mem; member != nullptr && *member != nullptr; ++member)
        if (name == *member) return true;
    return false;
}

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

void addDescriptorHolders(std::vector<PortHolder>& holders, const struct stat& deviceInfo) {
    std::error_code error;
    std::filesystem::directory_iterator processes("/proc", error);
    if (error) return;
    for (const auto& process : processes) {
        const std::string pidText = process.path().filename().string();
        if (pidText.empty() || !std::ranges::all_of(pidText, [](char c) { return c >= '0' && c <= '9'; })) continue;
        std::error_code denied;
        std::filesystem::directory_iterator descriptors(process.path() / "fd", denied);
        if (denied) continue;  // another user's process: the system does not tell
        for (const auto& descriptor : descriptors) {
            // Only a descriptor that names a device is looked at further: a stat through
            // one that names a file on a network file system whose server stopped
            // answering would hold the program, where reading the link asks nothing of it.
            std::error_code unreadable;
            const std::string target = std::filesystem::read_symlink(descriptor.path(), unreadable).string();
            if (unreadable || !target.starts_with("/dev/")) continue;
            struct stat info {};
            if (::stat(descriptor.path().c_str(), &info) != 0) continue;
            if (S_ISCHR(info.st_mode) && info.st_rdev == deviceInfo.st_rdev) {
                const int pid = std::stoi(pidText);
                addHolder(holders, pid, programOf(pid));
                break;
            }
        }
    }
}

#endif

}  // namespace

std::vector<PortHolder> openHolders(const std::string& device) {
    std::vector<PortHolder> holders;
#if defined(__unix__)
    struct stat info {};
    if (::stat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) addDescriptorHolders(holders, info);
#else
    (void)device;
#endif
    return holders;
}

std::vector<PortHolder> portHolders(const std::string& device) {
    std::vector<PortHolder> holders;
#if defined(__unix__)
    struct stat info {};
    if (::stat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) addDescriptorHolders(holders, info);
    // A live lock names its program even where the system hides the process's files.
    PortLock locks(LockFolders::system());
    const PortFault locked = locks.check(device, false);
    if (locked.kind == PortFaultKind::InUse)
        for (const PortHolder& holder : locked.holders) addHolder(holders, holder.pid, holder.program);
#else
    (void)device;
#endif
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
#if defined(__unix__)
            describePermission(fault, device);
#endif
            break;
        }
        case ENOENT:
        case ENODEV:
        case ENXIO:
            fault.kind = PortFaultKind::NoSuchDevice;
#if defined(__unix__)
            {
                struct stat link {};
                fault.danglingLink = ::lstat(device.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
            }
#endif
            break;
        case ENOTTY:
            fault.kind = PortFaultKind::NotSerial;
            break;
        default: fault.kind = PortFaultKind::Other; break;
    }
    return fault;
}

DevicePreflight::DevicePreflight(const std::string& device) {
#if defined(__unix__)
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) {
        m_fault = faultFromError(device, errno);
        return;
    }
    if (!S_ISCHR(info.st_mode)) {
        m_fault = faultFromError(device, ENOTTY);
        m_fault.systemText = "not a character device";
        m_fault.errorNumber = 0;
        return;
    }
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_fault = faultFromError(device, errno);
        return;
    }
    if (::isatty(m_fd) == 0) {
        m_fault = faultFromError(device, errno != 0 ? errno : ENOTTY);
        return;
    }
    // A terminal another process has open is that program's, exclusive or not (the
    // look's own open changed nothing of its lines: they are up while it is open).
    if (std::vector<PortHolder> holders = openHolders(device); !holders.empty()) {
        m_fault = heldBy(std::move(holders));
        return;
    }
#if defined(TIOCGEXCL)
    // A process with the privilege to do so may open a device another holds
    // exclusively; this program does not take a port from another. The flag outlives
    // its holder on a pty whose other end stays open, so it counts only while another
    // process still has the device.
    int exclusive = 0;
    if (::ioctl(m_fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        std::vector<PortHolder> holders = portHolders(device);
        if (!holders.empty()) m_fault = heldBy(std::move(holders));
    }
#endif
#else
    (void)device;
#endif
}

int DevicePreflight::takeDescriptor() {
    if (m_fault.failed()) return -1;
    return std::exchange(m_fd, -1);
}

DevicePreflight::~DevicePreflight() {
#if defined(__unix__)
    if (m_fd >= 0) ::close(m_fd);
#endif
}

}  // namespace panelsmith::platform
