#pragma once

#include <string>
#include <vector>

#include "platform/port_fault.h"

namespace panelsmith::platform {

/// Looks at a serial device before a serial layer opens it, and says why it cannot be
/// used when it cannot. While it lives it holds the device open itself, so that the
/// serial layer's open is not the first: a line whose last close hangs it up is not
/// pulsed by the look.
class DevicePreflight {
public:
    explicit DevicePreflight(const std::string& device);
    ~DevicePreflight();
    DevicePreflight(const DevicePreflight&) = delete;
    DevicePreflight& operator=(const DevicePreflight&) = delete;

    /// None when the device is a terminal that this process may open and no other
    /// process has open (exclusively or not); else the reason.
    const PortFault& fault() const { return m_fault; }
    /// The device as the look opened it (read and write, non-blocking, not as the
    /// controlling terminal), handed to the caller, who closes it from then on; -1 after
    /// a fault or a second call.
    int takeDescriptor();

private:
    int m_fd = -1;
    PortFault m_fault;
};

/// The reason for an open of `device` that failed with `errorNumber` (errno).
PortFault faultFromError(const std::string& device, int errorNumber);
/// The reason for a device that `holders` hold (in use, EBUSY): for a caller that has
/// looked for them already, so the processes are not looked for twice.
PortFault heldBy(std::vector<PortHolder> holders);

/// The other processes that have `device` open (by their file descriptors under /proc);
/// empty when none is seen or the system does not let this process see them.
std::vector<PortHolder> openHolders(const std::string& device);

/// The other processes that hold `device` open (by the file descriptors under /proc)
/// or hold a live lock file for it (PortLock, in the machine's lock folders; nothing is
/// removed); empty when none is seen or the system does not let this process see them.
std::vector<PortHolder> portHolders(const std::string& device);

}  // namespace panelsmith::platform
