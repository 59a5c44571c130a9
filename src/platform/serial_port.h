#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/port_fault.h"

namespace panelsmith::platform {

/// The card's serial line: 8 data bits, no parity, 2 stop bits, no flow control,
/// at 9600 or 1200 baud. All calls happen on the user-interface thread.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    /// Opens `device` (a path such as /dev/ttyUSB0, or a device server's address) and
    /// clears stale input; a device another program holds (open, exclusively, with a
    /// flock, or by a live lock file) is not taken from it. Returns false when the port cannot be opened; the port is
    /// then closed.
    virtual bool open(const std::string& device, int baud) = 0;
    /// Why the last open failed, as the system said it (kind None after an open that
    /// worked).
    virtual PortFault openFault() const = 0;
    /// Why the port closed by itself since it was last opened (a device server that
    /// dropped the connection); kind None when it has not, or when the end cannot tell.
    virtual PortFault lossFault() const { return {}; }
    /// Closes at once: drops what the system still holds unsent, puts back the line
    /// settings the port had before it was opened, and lets go of what the open took (an
    /// exclusive hold, a lock file). Bytes not yet on the line are lost, so a caller lets
    /// them cross first (the link's letLineDrain, bounded). Never waits. Harmless when
    /// closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// Changes the speed of an open port at once (a byte still on its way is garbled, so
    /// a caller lets them cross first); never waits. False when the port refuses.
    virtual bool setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;

    /// Bytes received and not yet read (the receive buffer count).
    virtual std::size_t bytesAvailable() = 0;
    /// Bytes written and not yet handed to the system (the send buffer count).
    virtual std::size_t bytesToWrite() = 0;
    /// Bytes the system has taken from the port and not yet sent on the line: its output
    /// queue (TIOCOUTQ on Linux). 0 when the port is closed or the system cannot tell (a
    /// pty has no queue). A byte that has left the queue may still be crossing the line.
    virtual std::size_t bytesQueuedBySystem() = 0;
    /// Throws away at once what was written and has not yet left for the line: the port's
    /// own buffer and the system's output queue (a local device's TCOFLUSH; a device
    /// server is asked to purge its output, ahead of anything written after). A byte the
    /// hardware is already sending still goes. Returns how many of the bytes written last
    /// it proves never left: those of its own buffer, and those the system showed queued
    /// before the flush and not after. What it cannot see (a pty's far end, a device
    /// server's buffers) may have gone, and is not counted. Never waits; 0 when closed.
    virtual std::size_t discardOutput() = 0;
    /// Takes one received byte; nullopt when none is waiting or the port is closed.
    virtual std::optional<std::uint8_t> readByte() = 0;
    /// Queues bytes for sending and starts sending them; false when the port is closed
    /// or the write fails.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;

    /// Called (on the user-interface thread) when bytes have arrived. It is not called
    /// again for bytes that arrive while the handler or a nested event loop runs, so a
    /// reader looks for waiting bytes again after any wait.
    std::function<void()> onReadyRead;
};

/// Bits one byte takes on the line: a start bit, 8 data bits and 2 stop bits.
inline constexpr int kBitsPerByte = 11;

/// How long `bytes` bytes take to cross the line at `baud` (0 for a speed of 0 or less).
constexpr std::chrono::microseconds wireTime(std::size_t bytes, int baud) {
    if (baud <= 0) return std::chrono::microseconds{0};
    constexpr long long kMicrosPerSecond = 1000000;
    const long long bits = static_cast<long long>(bytes) * kBitsPerByte;
    // Rounded up: a byte has not left the line before its last stop bit has.
    return std::chrono::microseconds{(bits * kMicrosPerSecond + baud - 1) / baud};
}

/// Port names the program offers: COM1 and COM2.
inline constexpr int kFirstComPort = 1;
inline constexpr int kLastComPort = 2;

/// The speed every connection opens at (a QRL card moves to 1200 baud after its
/// identity).
inline constexpr int kConnectionBaud = 9600;

}  // namespace panelsmith::platform
