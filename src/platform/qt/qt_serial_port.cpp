#include "platform/qt/qt_serial_port.h"

#include <QSerialPort>

#include <cerrno>

#include "platform/port_diagnosis.h"

#if defined(__linux__)
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace panelsmith::platform::qt {

QtSerialPort::QtSerialPort() : m_port(std::make_unique<QSerialPort>()) {
    QObject::connect(m_port.get(), &QSerialPort::readyRead, [this] {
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

namespace {

// Qt's reason for a failed open, where the look before it saw nothing wrong (the device
// vanished between the two, or another program holds its lock file).
PortFault faultOfQt(const std::string& device, const QSerialPort& port) {
    PortFault fault;
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            fault = faultFromError(device, ENOENT);
            break;
        case QSerialPort::PermissionError:
            // Qt says so both for a device it may not open and for one whose lock file
            // another program holds.
        {
            std::vector<PortHolder> holders = portHolders(device);
            fault = holders.empty() ? faultFromError(device, EACCES) : heldBy(std::move(holders));
            break;
        }
        default:
            fault.kind = PortFaultKind::Other;
            break;
    }
    fault.systemText = port.errorString().toStdString();
    return fault;
}

}  // namespace

bool QtSerialPort::open(const std::string& device, int baud) {
    if (m_port->isOpen()) close();
    m_fault = {};
    const DevicePreflight look(device);
    if (look.fault().failed()) {
        m_fault = look.fault();
        return false;
    }
    m_port->setPortName(QString::fromStdString(device));
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_fault = faultOfQt(device, *m_port);
        return false;
    }
    const bool configured = m_port->setBaudRate(baud) && m_port->setDataBits(QSerialPort::Data8) &&
                            m_port->setParity(QSerialPort::NoParity) &&
                            m_port->setStopBits(QSerialPort::TwoStop) &&
                            m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_fault.kind = PortFaultKind::SettingsRefused;
        m_fault.systemText = m_port->errorString().toStdString();
        m_port->close();
        return false;
    }
    m_baud = baud;
    // Whatever the line carried before this connection is no part of it.
    m_port->clear(QSerialPort::Input);
    return true;
}

void QtSerialPort::close() {
    // Whoever closes has let the last bytes cross first (the link waits for that through
    // the event loop); the port itself never waits on the window's thread.
    if (m_port->isOpen()) m_port->close();
}

bool QtSerialPort::isOpen() const { return m_port->isOpen(); }

bool QtSerialPort::setBaudRate(int baud) {
    // The caller has let the bytes written at the old speed cross the line.
    if (!m_port->isOpen() || !m_port->setBaudRate(baud)) return false;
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
    // Start sending now rather than at the next event pass.
    m_port->flush();
    return m_port->isOpen();
}

}  // namespace panelsmith::platform::qt
