#include "platform/qt/qt_serial_port.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QDeadlineTimer>
#include <QSerialPort>

#if defined(__linux__)
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace panelsmith::platform::qt {

namespace {

// Long enough for a whole frame at 1200 baud (about 120 bytes a second) to leave Qt's
// buffer, short enough that a port that stopped taking bytes cannot hold the program.
constexpr std::chrono::milliseconds kDrainLimit{2000};
/// How often the close looks at the system's output queue while it waits for the line.
constexpr std::chrono::milliseconds kLinePollInterval{2};

}  // namespace

QtSerialPort::QtSerialPort() : m_port(std::make_unique<QSerialPort>()) {
    QObject::connect(m_port.get(), &QSerialPort::readyRead, [this] {
        // Bytes taken in while draining are announced once the drain is over, so the
        // receive handler never runs inside a close or a speed change.
        if (m_draining) {
            m_announceLater = true;
            return;
        }
        if (onReadyRead) onReadyRead();
    });
    QObject::connect(m_port.get(), &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
        // The device went away or stopped working (a pulled adapter, a hung-up pty):
        // nothing more can be sent or read, and a port left open would report the
        // same failure again at every pass of the event loop.
        const bool fatal = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                           error == QSerialPort::WriteError;
        if (fatal && m_port->isOpen()) m_port->close();
    });
}

QtSerialPort::~QtSerialPort() {
    m_port->disconnect();
    if (m_port->isOpen()) m_port->close();
}

bool QtSerialPort::open(const std::string& device, int baud) {
    if (m_port->isOpen()) close();
    m_port->setPortName(QString::fromStdString(device));
    if (!m_port->open(QIODevice::ReadWrite)) return false;
    const bool configured = m_port->setBaudRate(baud) && m_port->setDataBits(QSerialPort::Data8) &&
                            m_port->setParity(QSerialPort::NoParity) &&
                            m_port->setStopBits(QSerialPort::TwoStop) &&
                            m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_port->close();
        return false;
    }
    m_baud = baud;
    // Whatever the line carried before this connection is no part of it.
    m_port->clear(QSerialPort::Input);
    return true;
}

void QtSerialPort::drainOutput() {
    const QDeadlineTimer deadline(kDrainLimit);
    m_draining = true;
    while (m_port->isOpen() && m_port->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port->waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
    }
    m_draining = false;
    if (m_announceLater) {
        m_announceLater = false;
        QMetaObject::invokeMethod(
            m_port.get(),
            [this] {
                if (m_port->isOpen() && m_port->bytesAvailable() > 0 && onReadyRead) onReadyRead();
            },
            Qt::QueuedConnection);
    }
}

void QtSerialPort::waitForLine() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kDrainLimit;
    while (m_port->isOpen() && Clock::now() < deadline) {
        const Clock::time_point now = Clock::now();
        if (bytesQueuedBySystem() == 0 && now >= m_lineFreeAt) return;
        // Sleep to the end of the line's time, or a short while when only the system's
        // queue is left to empty.
        const Clock::duration left = m_lineFreeAt - now;
        const Clock::duration poll = kLinePollInterval;
        std::this_thread::sleep_for(left > Clock::duration::zero() ? std::min(left, poll) : poll);
    }
}

void QtSerialPort::close() {
    if (!m_port->isOpen()) return;
    // The last bytes of a connection (the card's signal to hang up among them) must
    // cross the line at its speed before the port's old settings come back. The link
    // waits for that without blocking the window; this is for a close that did not.
    drainOutput();
    waitForLine();
    m_port->close();
}

bool QtSerialPort::isOpen() const { return m_port->isOpen(); }

bool QtSerialPort::setBaudRate(int baud) {
    if (!m_port->isOpen()) return false;
    // Bytes queued at the old speed go out at the old speed: the system must have let
    // them go and their time on the line be over, or the last of them would be garbled.
    drainOutput();
    waitForLine();
    if (!m_port->setBaudRate(baud)) return false;
    m_baud = baud;
    return true;
}

std::size_t QtSerialPort::bytesAvailable() {
    return m_port->isOpen() ? static_cast<std::size_t>(m_port->bytesAvailable()) : 0;
}

std::size_t QtSerialPort::bytesToWrite() {
    return m_port->isOpen() ? static_cast<std::size_t>(m_port->bytesToWrite()) : 0;
}

std::size_t QtSerialPort::bytesQueuedBySystem() {
    if (!m_port->isOpen()) return 0;
#if defined(__linux__)
    int queued = 0;
    if (::ioctl(static_cast<int>(m_port->handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
        return static_cast<std::size_t>(queued);
#endif
    return 0;
}

std::optional<std::uint8_t> QtSerialPort::readByte() {
    if (!m_port->isOpen()) return std::nullopt;
    char byte = 0;
    if (!m_port->getChar(&byte)) return std::nullopt;
    return static_cast<std::uint8_t>(byte);
}

bool QtSerialPort::write(std::span<const std::uint8_t> bytes) {
    if (!m_port->isOpen()) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (m_port->write(reinterpret_cast<const char*>(bytes.data()), size) != size) return false;
    m_lineFreeAt = std::max(m_lineFreeAt, std::chrono::steady_clock::now()) + wireTime(bytes.size(), m_baud);
    // Start sending now rather than at the next event pass.
    m_port->flush();
    return m_port->isOpen();
}

}  // namespace panelsmith::platform::qt
