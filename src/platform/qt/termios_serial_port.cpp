#include "platform/qt/termios_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/port_diagnosis.h"
#include "platform/qt/off_ui_thread.h"
#include "platform/system_text.h"

namespace panelsmith::platform::qt {

namespace {

/// How much one read takes from the system at most.
constexpr std::size_t kReadChunk = 4096;

struct Speed {
    int baud;
    speed_t code;
};
constexpr std::array kSpeeds = {Speed{1200, B1200},   Speed{2400, B2400},   Speed{4800, B4800},
                                Speed{9600, B9600},   Speed{19200, B19200}, Speed{38400, B38400},
                                Speed{57600, B57600}, Speed{115200, B115200}};

std::optional<speed_t> speedCode(int baud) {
    for (const Speed& speed : kSpeeds)
        if (speed.baud == baud) return speed.code;
    return std::nullopt;
}

// The card's line on top of `tio` (the device's settings as read): raw bytes, 8 data
// bits, no parity, 2 stop bits, no flow control of either kind, the modem lines ignored;
// a read takes what is there. None when the device took them; else errno of the call
// that failed, or 0 where every call worked and the device kept other settings.
std::optional<int> applyLineSettings(int fd, termios tio, speed_t speed) {
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
    tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) return errno;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return errno;
    // tcsetattr succeeds when any one setting took: look at what the device has now.
    termios now{};
    if (::tcgetattr(fd, &now) != 0) return errno;
    const bool took = ::cfgetospeed(&now) == speed && (now.c_cflag & CSIZE) == CS8 && (now.c_cflag & CSTOPB) != 0 &&
                      (now.c_cflag & PARENB) == 0;
    if (took) return std::nullopt;
    return 0;
}

std::optional<int> applyLineSettings(int fd, speed_t speed) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return errno;
    return applyLineSettings(fd, tio, speed);
}

// The line settings a device refused, and why: `error` as applyLineSettings gives it.
PortFault settingsRefused(int error) {
    PortFault fault;
    fault.kind = PortFaultKind::SettingsRefused;
    fault.errorNumber = error;
    fault.systemText = error != 0 ? errorText(error) : "it kept other settings";
    return fault;
}

}  // namespace

TermiosSerialPort::TermiosSerialPort(LockFolders folders) : m_lock(std::move(folders)) {}

TermiosSerialPort::~TermiosSerialPort() { close(); }

bool TermiosSerialPort::open(const std::string& device, int baud) {
    if (isOpen()) close();
    m_fault = {};
    const std::optional<speed_t> speed = speedCode(baud);

    // What is no device gets no lock file of ours.
    struct stat info {};
    if (m_fault = characterDevice(device, info); m_fault.failed()) return false;
    // Every other program's claim is looked at before the device is touched: an open
    // raises the modem lines of a device nobody has open, and from the open until the
    // line's settings the device runs at the settings it had (a last close leaves it
    // cooked, echoing what the card says back to it).
    m_fault = m_lock.acquire(device);
    if (m_fault.failed()) return false;
    // A terminal another process has open is that program's, exclusive or not: a
    // second reader would take the card's answers from it, and its writes would cross
    // ours. The walk over every process's files is no work for the window's thread.
    std::vector<PortHolder> holders;
    runOffUiThread([&] { holders = openHolders(device); });
    if (!holders.empty()) {
        m_lock.release();
        m_fault = heldBy(std::move(holders));
        return false;
    }
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        m_lock.release();
        runOffUiThread([&] { m_fault = faultFromError(device, error); });
        return false;
    }
    // From here to the flush nothing but the hold and the settings: the card may speak
    // at any moment. A refusal leaves the other program's device as it was, and looks
    // for the reason once it has let go of the device.
    const auto refuse = [&](const std::function<PortFault()>& why) {
        ::close(m_fd);
        m_fd = -1;
        m_lock.release();
        runOffUiThread([&] { m_fault = why(); });
        return false;
    };
    const bool pty = ptyIndex(info.st_rdev).has_value();
    // A privileged process may open a device another holds exclusively; this program
    // does not take a port from another, even when it cannot see who holds it. A pty's
    // mark is another matter: it stays on the slave while the master is open, after the
    // program that set it has ended, and the look just before the open saw no one
    // holding the line, so it is stale (only root gets this far; the kernel refuses
    // everyone else, and the refusal says so).
    int othersHold = 0;
    if (::ioctl(m_fd, TIOCGEXCL, &othersHold) == 0 && othersHold != 0) {
        if (!pty) return refuse([&] { return heldBy(portHolders(device)); });
        (void)::ioctl(m_fd, TIOCNXCL);
    }
    // The hold pyserial (exclusive) and libserialport take; a device that takes no
    // flock is no claim of anyone's.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return refuse([&] { return heldBy(flockHolders(info)); });
    // The device is this program's until it closes it: the lock file and the flock end
    // with the process however it ends, and so does the exclusive mark of a device the
    // kernel frees at its last close; a pty keeps that mark while its other end stays
    // open, so a run killed before it could let go would leave its line to root alone.
    m_exclusive = !pty && ::ioctl(m_fd, TIOCEXCL) == 0;
    if (::tcgetattr(m_fd, &m_saved) != 0) {
        const int error = errno;
        closeDevice(false);
        m_fault = faultFromError(device, error);
        return false;
    }
    if (const std::optional<int> refused = speed ? applyLineSettings(m_fd, m_saved, *speed) : EINVAL) {
        closeDevice(true);
        m_fault = settingsRefused(*refused);
        return false;
    }
    // Whatever the line carried before this connection is no part of it. An adapter
    // hands over at the open what the card said while the port was closed, and the
    // settings the last close put back echo it until ours apply: on a device with an
    // output queue, what that echo left in it goes too (a pty's end has none; its echo
    // has already crossed).
    ::tcflush(m_fd, pty ? TCIFLUSH : TCIOFLUSH);
    m_baud = baud;
    m_lineFreeAt = {};
    m_in.clear();
    m_out.clear();

    m_readable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_readable.get(), &QSocketNotifier::activated, m_readable.get(), [this] { received(); });
    m_writable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, m_writable.get(), [this] { push(); });
    return true;
}

void TermiosSerialPort::closeDevice(bool restore) {
    // The close may come from a notifier's own handler (a read that found the line
    // gone): the notifiers go once the event loop is back.
    for (std::unique_ptr<QSocketNotifier>* notifier : {&m_readable, &m_writable}) {
        if (!*notifier) continue;
        (*notifier)->setEnabled(false);
        notifier->release()->deleteLater();
    }
    if (m_fd >= 0) {
        // What the system still holds unsent stays unsent: the kernel's close would wait
        // for it (up to half a minute on a serial driver) on a line that does not drain.
        int queued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0) ::tcflush(m_fd, TCOFLUSH);
        if (restore) ::tcsetattr(m_fd, TCSANOW, &m_saved);
        // The flag belongs to the device, not to this descriptor: only a hold this port
        // took is let go (a refused open leaves the other program's as it was).
        if (m_exclusive) (void)::ioctl(m_fd, TIOCNXCL);
        m_exclusive = false;
        ::close(m_fd);
        m_fd = -1;
    }
    m_lock.release();
    m_out.clear();
}

void TermiosSerialPort::close() {
    closeDevice(true);
    m_in.clear();
}

void TermiosSerialPort::fail() {
    // The device went away or stopped working: nothing more can be sent or read, and a
    // port left open would report the same failure at every pass of the event loop.
    closeDevice(true);
}

bool TermiosSerialPort::setBaudRate(int baud) {
    const std::optional<speed_t> speed = speedCode(baud);
    // The caller has let the bytes written at the old speed cross the line.
    if (!isOpen() || !speed || applyLineSettings(m_fd, *speed)) return false;
    m_baud = baud;
    return true;
}

bool TermiosSerialPort::pull() {
    if (!isOpen()) return false;
    std::array<std::uint8_t, kReadChunk> buffer{};
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n > 0) {
            m_in.insert(m_in.end(), buffer.begin(), buffer.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        // End of file or an error: a hung-up line reads so. A read of nothing on a line
        // that is not hung up (the system woke the reader for nothing) is no failure.
        pollfd look{m_fd, POLLIN, 0};
        const bool gone = n < 0 || (::poll(&look, 1, 0) == 1 && (look.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
        if (gone) fail();
        return !gone;
    }
}

void TermiosSerialPort::received() {
    pull();
    if (m_in.empty() || m_inHandler || !onReadyRead) return;
    // Bytes that come while the handler (or a wait inside it) runs are read into the
    // buffer and not announced again: the reader looks for them after its waits.
    m_inHandler = true;
    onReadyRead();
    m_inHandler = false;
}

std::size_t TermiosSerialPort::bytesAvailable() {
    pull();
    return m_in.size();
}

std::size_t TermiosSerialPort::bytesQueuedBySystem() {
    if (!isOpen()) return 0;
    std::size_t queued = 0;
    int count = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &count) == 0 && count > 0) queued = static_cast<std::size_t>(count);
#if defined(TIOCSERGETLSR)
    // A UART's shift register and FIFO hold bytes the queue no longer counts; once their
    // line time is over they have gone, whatever a driver that never sets the bit says.
    unsigned int status = 0;
    if (queued == 0 && std::chrono::steady_clock::now() < m_lineFreeAt &&
        ::ioctl(m_fd, TIOCSERGETLSR, &status) == 0 && (status & TIOCSER_TEMT) == 0)
        queued = 1;
#endif
    return queued;
}

std::size_t TermiosSerialPort::discardOutput() {
    if (!isOpen()) return 0;
    const std::size_t unwritten = m_out.size();
    m_out.clear();
    if (m_writable) m_writable->setEnabled(false);
    int before = 0;
    int after = 0;
    const bool counted = ::ioctl(m_fd, TIOCOUTQ, &before) == 0;
    ::tcflush(m_fd, TCOFLUSH);
    // What a USB adapter already took stays counted until it has sent it.
    if (!counted || ::ioctl(m_fd, TIOCOUTQ, &after) != 0) after = before;
    // What is left (and the byte the transmitter sends) still takes its time.
    const std::size_t left = static_cast<std::size_t>(std::max(0, after)) + 1;
    m_lineFreeAt = std::min(m_lineFreeAt, std::chrono::steady_clock::now() + wireTime(left, m_baud));
    return unwritten + static_cast<std::size_t>(std::max(0, before - after));
}

std::optional<std::uint8_t> TermiosSerialPort::readByte() {
    if (m_in.empty()) pull();
    if (m_in.empty()) return std::nullopt;
    const std::uint8_t byte = m_in.front();
    m_in.pop_front();
    return byte;
}

void TermiosSerialPort::push() {
    while (isOpen() && !m_out.empty()) {
        const ssize_t n = ::write(m_fd, m_out.data(), m_out.size());
        if (n > 0) {
            m_out.erase(m_out.begin(), m_out.begin() + n);
            m_lineFreeAt = std::max(m_lineFreeAt, std::chrono::steady_clock::now()) +
                           wireTime(static_cast<std::size_t>(n), m_baud);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        fail();
        return;
    }
    if (m_writable) m_writable->setEnabled(!m_out.empty());
}

bool TermiosSerialPort::write(std::span<const std::uint8_t> bytes) {
    if (!isOpen()) return false;
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    // Sent now rather than at the next event pass; what the system cannot take yet goes
    // when it can.
    push();
    return isOpen();
}

}  // namespace panelsmith::platform::qt
