#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_fault.h"

namespace panelsmith::platform {

/// The index of the Unix98 pty whose slave is device number `device` (/dev/pts/3 gives
/// 3); none for any other device.
std::optional<unsigned> ptyIndex(dev_t device);

/// What `device` is, looked at without opening it: None when it is a character device
/// that may be a terminal (its status then in `info`); else NoSuchDevice,
/// PermissionDenied and the like as stat(2) failed, or NotSerial ("not a character
/// device", or "not a terminal" where sysfs gives the device another class). The one
/// place a path is told from a serial device.
/// The kernel's class comes from sysfs, or where /sys tells nothing (a build root), from
/// the kernel's table of tty drivers.
PortFault characterDevice(const std::string& device, struct stat& info);

/// The processes other than this one that have character devices open, from one walk
/// over the descriptors under /proc: a listing of many devices walks once, not once per
/// device. A process whose descriptors the system hides (another user's, for an ordinary
/// user) is not seen. A process that holds a pty's master is that line's other end (a
/// bridge such as socat, which keeps the slave open too): it holds the slave as no
/// competitor, and is kept apart.
///
/// A device is told by its number (st_rdev), whatever node it is opened through: a
/// container's own node of a UART is the same hardware, and its holder a real
/// competitor. A pty's slave is told by the devpts instance its node lies in as well (the
/// node's st_dev): every instance (a container's own /dev/pts) numbers its ptys from 0, so
/// another instance's /dev/pts/3 has this one's number and is another line.
class OpenDevices {
public:
    /// Walks /proc once, for every device.
    static OpenDevices scan();
    /// Walks /proc once and keeps the holders of one device alone: the one whose node has
    /// the status `only` (stat(2), through any link).
    static OpenDevices scan(const struct stat& only);
    /// The holders of the device whose node has the status `node`; empty when none was seen.
    std::vector<PortHolder> holdersOf(const struct stat& node) const;
    /// The processes that hold the master of the pty whose slave's node has the status
    /// `node` (the program that offers the line), among the holders of its slave or, for a
    /// scan `only` of it, any; empty for a device that is no pty. A master is known by its
    /// pty's index, and by its instance only where it was opened through a devpts's own
    /// ptmx (a container's /dev/ptmx mostly links there); one opened through the machine's
    /// /dev/ptmx is the other end of the slave of its index in every instance, so for a
    /// scan `only` a container's process whose /dev/ptmx is a node of its own may be
    /// counted too.
    std::vector<PortHolder> otherEndsOf(const struct stat& node) const;

private:
    /// A device as its holders are told apart: its number, and for a pty's slave its
    /// devpts instance (0 for any other device).
    struct Device {
        dev_t number = 0;
        dev_t instance = 0;
        auto operator<=>(const Device&) const = default;
    };
    static Device deviceOf(const struct stat& node);
    /// A pty's master a process holds: its index, and its instance where its node tells it.
    struct MasterEnd {
        unsigned index = 0;
        std::optional<dev_t> instance;
        /// Whether it is the other end of `slave`.
        bool of(const Device& slave) const;
    };
    static OpenDevices walk(std::optional<Device> only);

    std::map<Device, std::vector<PortHolder>> m_holders;
    std::map<Device, std::vector<PortHolder>> m_otherEnds;
};

/// The reason for an open of `device` that failed with `errorNumber` (errno).
PortFault faultFromError(const std::string& device, int errorNumber);
/// The reason for an open of `device` the system refused as busy (EBUSY): the processes
/// that hold it (InUse), or for a pty no one holds, the exclusive mark a program that
/// ended left on it (LeftExclusive). Walks the processes' open files.
PortFault busyDevice(const std::string& device);
/// The reason for a device that `holders` hold (in use, EBUSY): for a caller that has
/// looked for them already, so the processes are not looked for twice.
PortFault heldBy(std::vector<PortHolder> holders);

/// The other processes that have `device` open (by their file descriptors under /proc);
/// empty when none is seen or the system does not let this process see them.
std::vector<PortHolder> openHolders(const std::string& device);

/// The other processes that hold a flock(2) on the device file `info` describes (by the
/// system's table of locks, /proc/locks); empty when none is seen.
std::vector<PortHolder> flockHolders(const struct stat& info);

/// The other processes that hold `device` open (by the file descriptors under /proc),
/// lock it with flock(2) or hold a live lock file for it (PortLock, in the machine's
/// lock folders; nothing is removed); empty when none is seen or the system does not let
/// this process see them.
std::vector<PortHolder> portHolders(const std::string& device);

}  // namespace panelsmith::platform
