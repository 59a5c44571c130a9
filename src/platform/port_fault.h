#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace panelsmith::platform {

/// Why a serial device could not be used: a closed set of kinds, each with what the
/// system said. The operator's words are chosen above the platform.
enum class PortFaultKind : std::uint8_t {
    None,              ///< the device opened
    PermissionDenied,  ///< the user may not open it (not in the group that owns it)
    InUse,             ///< another program holds it (open, exclusively, or by its lock file)
    LeftExclusive,     ///< a pty marked exclusive (TIOCEXCL) that no program seen holds: one that ended left it so
    StaleLock,         ///< a lock file of an ended process stays, and this user may not remove it
    NoSuchDevice,      ///< nothing at that path (unplugged), or a link whose target is gone
    NotSerial,         ///< the path is no character device, or the device is no terminal
    SettingsRefused,   ///< it opened but refused the line's settings
    Unreachable,       ///< a device server that did not answer in time
    NameNotLookedUp,   ///< a device server's host name that could not be looked up (`host`)
    ConnectionRefused, ///< a device server's host that refused the connection
    ConnectionLost,    ///< a device server that closed the connection while it was in use
    SpeedRefused,      ///< a device server that would not change the line's speed
    ServerLineInUse,   ///< a device server that said another client has its line (its words in systemText)
    ServerDeviceFailed,  ///< a device server that said it could not open its serial device (its words in systemText)
    Other,             ///< any other failure; the system's text says which
};

/// What lets a user who may not open a device open it.
enum class PermissionFix : std::uint8_t {
    JoinGroup,  ///< join the device's group (and log in again)
    NewLogin,   ///< the user is in the device's group, but not in this login: log in again
    OwnerOnly,  ///< only the owner may open it (its group has no access, or is root's)
};

/// A process that holds a device open.
struct PortHolder {
    int pid = 0;
    std::string program;  ///< its name as the system gives it ("minicom"); may be empty
    friend bool operator==(const PortHolder&, const PortHolder&) = default;
};

/// The reason a device could not be used, as the system gave it.
struct PortFault {
    PortFaultKind kind = PortFaultKind::None;
    std::string systemText;  ///< the system's own words ("Permission denied"), or empty
    int errorNumber = 0;     ///< errno of the failed call, 0 when the system gave none
    /// PermissionDenied: the group and the user that own the device, the user the
    /// program runs as, and what would let it open the device.
    std::string group;
    std::string owner;
    std::string user;
    PermissionFix fix = PermissionFix::JoinGroup;
    /// InUse: the processes seen holding it (none when the system cannot tell).
    /// StaleLock: the ended process its lock file names.
    /// LeftExclusive: the processes that hold the pty's other end (none when unseen).
    std::vector<PortHolder> holders;
    /// InUse by a lock file, or StaleLock: the lock file.
    std::string lockFile;
    /// NoSuchDevice: the path is a symbolic link whose target is gone.
    bool danglingLink = false;
    /// NameNotLookedUp: the host name; systemText says why it could not be looked up.
    std::string host;

    bool failed() const { return kind != PortFaultKind::None; }
    friend bool operator==(const PortFault&, const PortFault&) = default;
};

}  // namespace panelsmith::platform
