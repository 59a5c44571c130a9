/*
 * Turns port faults and device facts into the sentences the operator reads about serial ports.
 * portFaultText gives one text per PortFaultKind. It draws on helpers that name the processes
 * holding a device, append the system's error words and explain permission problems. comPortLine
 * prefixes that text with the Com port and its device, and noComPortText and portLostText build
 * message bodies from the current port choice. deviceDescription and deviceAside supply the
 * descriptive part and the set-aside reason of a listed device's row.
 */
#include "app/port_texts.h"

#include <algorithm>
#include <cstdio>

#include "app/texts.h"
#include "link/session.h"
#include "platform/network_port.h"
#include "platform/port_devices.h"
#include "platform/serial_port.h"

namespace panelsmith::app {

namespace {

using platform::PortFaultKind;

// The line settings every connection opens with.
// The line's settings but its speed.
constexpr std::string_view kLineFraming = " baud, 8 data bits, no parity, 2 stop bits";

// Joins each holder as "name (process pid)" with commas, and a holder with no program name reads
// "a program". E.g. holders cat/412 and an unnamed 90 give "cat (process 412), a program (process
// 90)".
std::string holdersText(const platform::PortFault& fault) {
    std::string named;
    for (const platform::PortHolder& holder : fault.holders) {
        if (!named.empty()) named += ", ";
        const std::string program = holder.program.empty() ? "a program" : holder.program;
        named += program + " (process " + std::to_string(holder.pid) + ")";
    }
    return named;
}

// "(Input/output error, error 5)": the system's own words, for the operator to look up.
std::string systemWords(const platform::PortFault& fault) {
    // Nothing is added when there is neither system text nor an error number.
    if (fault.systemText.empty() && fault.errorNumber == 0) return "";
    std::string words = fault.systemText;
    // The error number follows a comma only when system text precedes it; error 5 with no text
    // gives " (error 5)".
    if (fault.errorNumber != 0) words += (words.empty() ? "" : ", ") + std::string("error ") + std::to_string(fault.errorNumber);
    return " (" + words + ")";
}

// Four lowercase hex digits, zero padded, e.g. 0xab gives "00ab"; the buffer holds the four digits
// and the terminator.
std::string hex4(std::uint16_t value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// What keeps the user from a device, and the one thing that lets them in.
std::string permissionText(const platform::PortFault& fault) {
    // Without both a group and a user name, the stored fix is ignored and the JoinGroup path is
    // taken, which then falls to the generic text below.
    switch (fault.group.empty() || fault.user.empty() ? platform::PermissionFix::JoinGroup : fault.fix) {
        case platform::PermissionFix::OwnerOnly:
            return "you may not open this device: only " + (fault.owner.empty() ? std::string("its owner") : fault.owner) +
                   " may open it; a udev rule or the owner must give access.";
        case platform::PermissionFix::NewLogin:
            return "you may not open this device yet: you are in its group \"" + fault.group +
                   "\", but this login began before you joined it.  Log out and log in again: a new group counts "
                   "only from a new login.";
        case platform::PermissionFix::JoinGroup: break;
    }
    if (fault.group.empty() || fault.user.empty()) return "you may not open this device" + systemWords(fault) + ".";
    // With both names known, the text spells out the usermod command for this exact user and
    // group.
    return "you may not open this device: it belongs to the group \"" + fault.group +
           "\".  Add yourself to that group with \"sudo usermod -aG " + fault.group + " " + fault.user +
           "\", then log out and log in again: a new group counts only from a new login.";
}

}  // namespace

std::string portFaultText(const platform::PortFault& fault) {
    switch (fault.kind) {
        case PortFaultKind::None: return "free to use.";
        case PortFaultKind::PermissionDenied: return permissionText(fault);
        case PortFaultKind::InUse:
            // Named holders come first; failing those, a lock file that names no process; failing
            // both, the bare sentence.
            if (!fault.holders.empty()) return "another program is using this device: " + holdersText(fault) + ".";
            if (!fault.lockFile.empty())
                // A lock that names no process (empty, unreadable, not a lock) may be one
                // being made, and stays until someone removes it.
                return "the lock file " + fault.lockFile +
                       " claims this device but names no process.  If no other program is using the device, "
                       "remove the file with \"sudo rm " +
                       fault.lockFile + "\".";
            return "another program is using this device.";
        case PortFaultKind::LeftExclusive: {
            // The other end is named by its holders when any are known, else described
            // generically.
            const std::string otherEnd = fault.holders.empty() ? "the program that offers the line"
                                                                : holdersText(fault) + ", which holds its other end";
            return "the device is still marked for one program's use (exclusive) by a program that has ended: a "
                   "pseudo-terminal keeps that mark while its other end stays open, and no program you can see has "
                   "the device open.  Restart " +
                   otherEnd + ", or open the device once as root with this program, which clears the mark.";
        }
        case PortFaultKind::StaleLock: {
            // Only the first holder's pid is named.
            const std::string process =
                fault.holders.empty() ? "a process" : "process " + std::to_string(fault.holders.front().pid);
            return "the lock file " + fault.lockFile + " of " + process +
                   ", which has ended, still claims this device, and you may not remove it.  Remove it with "
                   "\"sudo rm " +
                   fault.lockFile + "\".";
        }
        case PortFaultKind::NoSuchDevice:
            // danglingLink separates a link whose target has gone from a path that was never
            // there.
            if (fault.danglingLink) return "the device this link named is gone; it may have been unplugged.";
            return "there is no such device; it may have been unplugged.";
        case PortFaultKind::NotSerial: return "this is not a serial device" + systemWords(fault) + ".";
        case PortFaultKind::SettingsRefused:
            // Quotes the settings the port was opened with, kConnectionBaud followed by
            // kLineFraming, so the operator sees what the device refused.
            return "the device opened but refused the line settings (" + std::to_string(platform::kConnectionBaud) +
                   std::string(kLineFraming) + ")" +
                   (fault.systemText.empty() ? "" : ": " + fault.systemText) + ".";
        case PortFaultKind::Unreachable:
            return "the device server did not answer" + systemWords(fault) +
                   "; check the address, that the server is on, and the network.";
        case PortFaultKind::NameNotLookedUp:
            return "the name of the device server's host, " + fault.host + ", could not be looked up" +
                   (fault.systemText.empty() ? "" : ": " + fault.systemText) +
                   "; check the name, the machine's name servers and the network.";
        case PortFaultKind::ConnectionRefused:
            return "the device server refused the connection" + systemWords(fault) +
                   "; check the port number, and that no other program uses that line.";
        case PortFaultKind::ConnectionLost: return "the device server closed the connection" + systemWords(fault) + ".";
        case PortFaultKind::SpeedRefused:
            return "the device server would not change the line's speed" + systemWords(fault) + ".";
        case PortFaultKind::ServerLineInUse:
            return "another client of the device server is using this line" + systemWords(fault) + ".";
        case PortFaultKind::ServerDeviceFailed:
            return "the device server could not open its serial device" + systemWords(fault) +
                   "; check that the device is there on the server, and the server's configuration.";
        case PortFaultKind::Other: return "the device could not be opened" + systemWords(fault) + ".";
    }
    // Reached only for a kind value outside the cases above.
    return "";
}

bool noComPortWordsFit(const std::string& device, const platform::PortFault& fault) {
    // The no-port wording fits every local device, but a network port only when its fault is
    // ServerLineInUse.
    return !platform::namesNetworkPort(device) || fault.kind == PortFaultKind::ServerLineInUse;
}

std::string comPortLine(int port, const std::string& device, const platform::PortFault& fault) {
    // An empty device means no device was found for this port. Instead of a fault, the line says
    // what the program leaves aside and where to assign a device.
    if (device.empty())
        return "Com " + std::to_string(port) +
               ": no serial device was found that the program may take (it leaves aside the system console, "
               "ports with no UART behind them and ports you may not open); assign one under Options > Com Port > "
               "Assign Devices...";
    // E.g. port 1 on /dev/ttyUSB0 with no fault gives "Com 1 (/dev/ttyUSB0): free to use."
    return "Com " + std::to_string(port) + " (" + device + "): " + portFaultText(fault);
}

std::string noComPortText(const link::ComPortChoice& ports, int chosenPort) {
    std::string lines;
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port) {
        const auto n = static_cast<std::size_t>(port);
        // Two ports that stand for one device (a command line's run maps both to its
        // device) have one reason: said once, under the chosen port's name when it is
        // one of them, else under the first's. A port that stands for none says so.
        const auto saidUnder = [&](int other) {
            // Another port says this port's reason when both share a device and that port is the
            // chosen one, or, when this port is not chosen, has a lower number. E.g. COM1 and COM2
            // on one device with COM2 chosen: COM1 is skipped and COM2 prints. With neither
            // chosen, COM1 prints and COM2 is skipped.
            if (other == port || ports.devices[static_cast<std::size_t>(other)] != ports.devices[n]) return false;
            return other == chosenPort || (port != chosenPort && other < port);
        };
        bool saidElsewhere = false;
        for (int other = platform::kFirstComPort; other <= platform::kLastComPort; ++other)
            saidElsewhere = saidElsewhere || saidUnder(other);
        // Ports with no device are never folded together, even though their empty names match, so
        // each one says it has none.
        if (!ports.devices[n].empty() && saidElsewhere) continue;
        lines += "\n" + comPortLine(port, ports.devices[n], ports.faults[n]);
    }
    // Each line starts with a newline, so the port lines sit one blank line below the heading.
    return std::string(text::kNoComPort) + (lines.empty() ? "" : "\n" + lines);
}

std::string portLostText(const link::ComPortChoice& ports) {
    const auto n = static_cast<std::size_t>(ports.comPort);
    // A port outside the fault table, or one whose fault is not a failure, gets the bare text;
    // otherwise the port's line follows after a blank line.
    if (n >= ports.faults.size() || !ports.faults[n].failed()) return text::kPortUnexpectedlyClosed;
    return std::string(text::kPortUnexpectedlyClosed) + "\n\n" + comPortLine(ports.comPort, ports.devices[n], ports.faults[n]);
}

std::string comPortCaption(std::string_view caption, const std::string& device) {
    // An unassigned port keeps its caption unchanged; otherwise the device, as
    // platform::resolvedDevice gives it, follows in parentheses.
    if (device.empty()) return std::string(caption);
    return std::string(caption) + " (" + platform::resolvedDevice(device) + ")";
}

std::string deviceDescription(const platform::SerialDevice& device) {
    std::string text;
    const auto add = [&](const std::string& part) {
        // A part is skipped when empty or already contained in the text, so a manufacturer
        // repeated inside the description is not said twice.
        if (part.empty() || text.find(part) != std::string::npos) return;
        if (!text.empty()) text += ", ";
        text += part;
    };
    add(device.description);
    add(device.manufacturer);
    // USB ids appear only when both are known, e.g. vendor 0x1234 and product 0xab give "USB
    // 1234:00ab".
    if (device.vendorId && device.productId) add("USB " + hex4(*device.vendorId) + ":" + hex4(*device.productId));
    // A built-in port has no maker or model of its own: its driver says what it is.
    if (text.empty() && !device.driver.empty()) add("driver " + device.driver);
    return text;
}

std::string_view deviceAside(const platform::SerialDevice& device) {
    // A uartType of 0 is checked before the console flag, so a port with both gives only the
    // no-hardware reason.
    if (device.uartType == 0) return "no serial hardware answered at this port's address; the kernel lists it all the same.";
    if (device.console) return "the system console is on this port.";
    return "";
}

}  // namespace panelsmith::app
