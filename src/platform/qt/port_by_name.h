#pragma once

#include "platform/serial_port.h"

namespace panelsmith::platform::qt {

/// The program's one serial port, with an end for each kind of device behind it: each
/// open picks the end by the device's name (a device server's rfc2217://HOST:PORT, or a
/// local device's path), and every other call goes to the end last opened. The ends are
/// the caller's and must outlive this port; they are not shared with anyone else.
class PortByName final : public SerialPort {
public:
    PortByName(SerialPort& local, SerialPort& network);
    PortByName(const PortByName&) = delete;
    PortByName& operator=(const PortByName&) = delete;

    bool open(const std::string& device, int baud) override;
    PortFault openFault() const override { return m_current->openFault(); }
    PortFault lossFault() const override { return m_current->lossFault(); }
    void close() override { m_current->close(); }
    bool isOpen() const override { return m_current->isOpen(); }
    bool setBaudRate(int baud) override { return m_current->setBaudRate(baud); }
    int baudRate() const override { return m_current->baudRate(); }
    std::size_t bytesAvailable() override { return m_current->bytesAvailable(); }
    std::size_t bytesToWrite() override { return m_current->bytesToWrite(); }
    std::size_t bytesQueuedBySystem() override { return m_current->bytesQueuedBySystem(); }
    std::size_t discardOutput() override { return m_current->discardOutput(); }
    std::optional<std::uint8_t> readByte() override { return m_current->readByte(); }
    bool write(std::span<const std::uint8_t> bytes) override { return m_current->write(bytes); }

private:
    SerialPort& m_local;
    SerialPort& m_network;
    SerialPort* m_current;
};

}  // namespace panelsmith::platform::qt
