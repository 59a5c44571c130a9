#pragma once

#include <memory>

#include "platform/serial_port.h"

class QSerialPort;

namespace panelsmith::platform::qt {

/// The card's serial line on QSerialPort: 8 data bits, no parity, 2 stop bits, no flow
/// control. A port that fails while open (a USB adapter pulled out) is closed at once;
/// later calls then fail as on a closed port.
class QtSerialPort final : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;

    /// Looks at the device first (platform::DevicePreflight): a device another program
    /// holds exclusively is not taken from it, and every failure keeps its reason.
    bool open(const std::string& device, int baud) override;
    PortFault openFault() const override { return m_fault; }
    void close() override;
    bool isOpen() const override;
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_baud; }
    std::size_t bytesAvailable() override;
    std::size_t bytesToWrite() override;
    std::size_t bytesQueuedBySystem() override;
    std::optional<std::uint8_t> readByte() override;
    bool write(std::span<const std::uint8_t> bytes) override;

private:
    std::unique_ptr<QSerialPort> m_port;
    int m_baud = 9600;
    PortFault m_fault;
};

}  // namespace panelsmith::platform::qt
