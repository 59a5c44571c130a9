#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/port_lock.h"
#include "platform/serial_port.h"

class QSocketNotifier;

namespace panelsmith::platform::qt {

/// The card's serial line on a local device through termios: 8 data bits, no parity, 2
/// stop bits, no flow control, the event loop told of received bytes by a socket
/// notifier. The open respects every other program's claim on the device: a live lock
/// file (PortLock, its own made before the open), another process seen to have it open
/// (looked for before the open, off the user-interface thread; a pty's other end, the
/// program that offers the line, is none), an exclusive hold (TIOCEXCL) or a flock(2)
/// on it. Right after the open it takes the device (flock, and TIOCEXCL but on a pty),
/// sets the line and empties its input, with nothing between. A pty's exclusive mark
/// that no holder explains is one a program that ended left, and is cleared where the
/// kernel lets this process open the pty at all. A port that fails while open (a USB
/// adapter pulled out, a hung-up pty) is closed at once; later calls then fail as on a
/// closed port.
class TermiosSerialPort final : public SerialPort {
public:
    /// `folders`: where lock files are looked for and the port's own is made.
    explicit TermiosSerialPort(LockFolders folders = LockFolders::system());
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    bool open(const std::string& device, int baud) override;
    PortFault openFault() const override { return m_fault; }
    /// Drops what the system still holds unsent (a line that would not drain must not
    /// hold the close), puts back the settings the device had, lets go of the exclusive
    /// hold, closes the device and removes the lock file, in that order. Never waits.
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_baud; }
    std::size_t bytesAvailable() override;
    std::size_t bytesToWrite() override { return m_out.size(); }
    /// The system's output queue (TIOCOUTQ), and one byte more while a UART says its
    /// transmitter still sends (TIOCSERGETLSR, where the driver tells) and the line's time
    /// for what was written is not yet over: a driver whose transmitter-empty bit never
    /// comes (ftdi_sio on some adapters) holds no close beyond that time.
    std::size_t bytesQueuedBySystem() override;
    /// TCOFLUSH, and what the port held unwritten; the count adds what the system's queue
    /// (TIOCOUTQ) showed before the flush and no longer shows after it (a pty keeps no
    /// queue, so only the port's own bytes count there).
    std::size_t discardOutput() override;
    std::optional<std::uint8_t> readByte() override;
    bool write(std::span<const std::uint8_t> bytes) override;

    /// The lock file the port holds while open (empty where none could be made).
    const std::string& lockFile() const { return m_lock.held(); }

private:
    void fail();
    bool pull();
    void received();
    void push();
    void closeDevice(bool restore);

    PortLock m_lock;
    int m_fd = -1;
    int m_baud = kConnectionBaud;
    termios m_saved{};
    PortFault m_fault;
    std::deque<std::uint8_t> m_in;
    std::vector<std::uint8_t> m_out;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    bool m_inHandler = false;
    bool m_exclusive = false;
    /// When the bytes handed to the system will have crossed the line at the earliest.
    std::chrono::steady_clock::time_point m_lineFreeAt{};
};

}  // namespace panelsmith::platform::qt
