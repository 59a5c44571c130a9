#include "platform/port_diagnosis.h"

#include <algorithm>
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
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace panelsmith::platform {

namespace {

std::string systemText(int errorNumber) { return std::strerror(errorNumber); }

#if defined(__unix__)

// Folders where serial programs leave their LCK.. files, in the order Qt's serial port
// and the UUCP tradition look for them.
constexpr std::array kLockFolders = {"/var/lock", "/run/lock",        "/etc/locks", "/var/spool/locks",
                                     "/var/spool/uucp", "/var/lock/lockdev", "/tmp",    "/var/tmp"};

std::string groupOf(const struct stat& info) {
    if (const group* owner = ::getgrgid(info.st_gid)) return owner->gr_name;
    return std::to_string(info.st_gid);
}

std::string userName() {
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_name;
    return std::to_string(::getuid());
}

std::string programOf(int pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool alive(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

void addHolder(std::vector<PortHolder>& holders, int pid) {
    if (pid == ::getpid() || std::ranges::any_of(holders, [&](const PortHolder& h) { return h.pid == pid; }))
        return;
    holders.push_back({pid, programOf(pid)});
}

// The lock file names a serial program may have used for `device`: the path below /dev
// with its slashes made underscores, for the path as given and as resolved.
std::vector<std::string> lockNames(const std::string& device) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::string path : {device, std::filesystem::canonical(device, error).string()}) {
        if (path.empty()) continue;
        if (path.starts_with("/dev/")) path.erase(0, 5);
        std::ranges::replace(path, '/', '_');
        const std::string name = "LCK.." + path;
        if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    }
    return names;
}

void addLockHolders(std::vector<PortHolder>& holders, const std::string& device) {
    for (const char* folder : kLockFolders) {
        for (const std::string& name : lockNames(device)) {
            std::ifstream lock(std::string(folder) + "/" + name);
            if (!lock) continue;
            // The pid leads the file, as text (padded in the UUCP form) or, from old
            // programs, as a binary int.
            std::string first;
            std::getline(lock, first);
            const auto start = first.find_first_not_of(' ');
            if (start == std::string::npos) continue;
            int pid = 0;
            try {
                pid = std::stoi(first.substr(start));
            } catch (const std::exception&) {
                continue;
            }
            if (alive(pid)) addHolder(holders, pid);
        }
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
            struct stat info {};
            if (::stat(descriptor.path().c_str(), &info) != 0) continue;
            if (S_ISCHR(info.st_mode) && info.st_rdev == deviceInfo.st_rdev) {
                addHolder(holders, std::stoi(pidText));
                break;
            }
        }
    }
}

#endif

}  // namespace

std::vector<PortHolder> portHolders(const std::string& device) {
    std::vector<PortHolder> holders;
#if defined(__unix__)
    struct stat info {};
    if (::stat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) addDescriptorHolders(holders, info);
    addLockHolders(holders, device);
#else
    (void)device;
#endif
    return holders;
}

std::vector<PortHolder> lockHolders(const std::string& device) {
    std::vector<PortHolder> holders;
    addLockHolders(holders, device);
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
            struct stat info {};
            if (::stat(device.c_str(), &info) == 0) fault.group = groupOf(info);
            fault.user = userName();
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

DevicePreflight::~DevicePreflight() {
#if defined(__unix__)
    if (m_fd >= 0) ::close(m_fd);
#endif
}

}  // namespace panelsmith::platform
