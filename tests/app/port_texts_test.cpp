#include <gtest/gtest.h>

#include <string>

#include "app/port_texts.h"
#include "app/texts.h"
#include "link/session.h"

namespace panelsmith::app {
namespace {

using platform::PortFaultKind;

// The no-port box keeps its own text first, then one line a device: two Com ports that
// stand for one device (a command line's run maps both to its device) give its reason once.
TEST(NoComPortTextTest, NamesEachDeviceOnceAfterTheBoxesOwnText) {
    link::ComPortChoice ports;
    ports.devices[1] = "/dev/ttyUSB0";
    ports.faults[1].kind = PortFaultKind::NoSuchDevice;
    ports.devices[2] = "/dev/ttyS1";
    ports.faults[2].kind = PortFaultKind::NotSerial;
    const std::string two = noComPortText(ports, 1);
    EXPECT_EQ(two.rfind(text::kNoComPort, 0), 0u);
    EXPECT_NE(two.find("\nCom 1 (/dev/ttyUSB0): there is no such device"), std::string::npos) << two;
    EXPECT_NE(two.find("\nCom 2 (/dev/ttyS1): this is not a serial device"), std::string::npos) << two;

    ports.devices[2] = ports.devices[1];
    ports.faults[2] = ports.faults[1];
    const std::string one = noComPortText(ports, 1);
    EXPECT_NE(one.find("Com 1 (/dev/ttyUSB0)"), std::string::npos) << one;
    EXPECT_EQ(one.find("Com 2"), std::string::npos) << one;
    // Under the port the operator chose (a command line's --port COM2) when it is one.
    const std::string chosen = noComPortText(ports, 2);
    EXPECT_NE(chosen.find("Com 2 (/dev/ttyUSB0): there is no such device"), std::string::npos) << chosen;
    EXPECT_EQ(chosen.find("Com 1"), std::string::npos) << chosen;
}

// Ports the program found no device for: each says so and how to assign one.
TEST(NoComPortTextTest, APortWithoutADeviceSaysHowToAssignOne) {
    link::ComPortChoice ports;
    ports.faults[1].kind = PortFaultKind::NoSuchDevice;
    ports.faults[2].kind = PortFaultKind::NoSuchDevice;
    const std::string text = noComPortText(ports, 1);
    for (const char* port : {"\nCom 1: no serial device was found", "\nCom 2: no serial device was found"})
        EXPECT_NE(text.find(port), std::string::npos) << text;
    EXPECT_NE(text.find("assign one under Options > Com Port > Assign Devices..."), std::string::npos) << text;
}

// What the device list says of a device besides its path and serial number: a maker's
// name given twice is said once, and a built-in port is named by its driver.
TEST(DeviceDescriptionTest, SaysWhatTheSystemGaveOnce) {
    struct Row {
        platform::SerialDevice device;
        std::string expected;
    };
    const Row rows[] = {
        {{.description = "FT232R USB UART", .manufacturer = "FTDI", .serialNumber = "A1", .vendorId = 0x0403,
          .productId = 0x6001, .driver = "ftdi_sio"},
         "FT232R USB UART, FTDI, USB 0403:6001"},
        {{.description = "Arduino Uno", .manufacturer = "Arduino"}, "Arduino Uno"},
        {{.path = "/dev/ttyS0", .driver = "serial8250", .uartType = 4}, "driver serial8250"},
        {{.path = "/dev/ttyS9"}, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(deviceDescription(row.device), row.expected) << row.expected;
}

// The box that says the port went under a transfer keeps its own text, and says why
// only when the device, looked at again, could not be used.
TEST(PortLostTextTest, AddsTheReasonOnlyWhenTheDeviceCannotBeUsedNow) {
    struct Row {
        int comPort;
        const char* device;
        PortFaultKind kind;
        bool danglingLink;
        std::string expected;
    };
    const std::string own = text::kPortUnexpectedlyClosed;
    const Row rows[] = {
        {1, "/dev/ttyS1", PortFaultKind::None, false, own},
        {2, "/dev/ttyUSB0", PortFaultKind::NoSuchDevice, false,
         own + "\n\nCom 2 (/dev/ttyUSB0): there is no such device; it may have been unplugged."},
        {1, "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0", PortFaultKind::NoSuchDevice, true,
         own + "\n\nCom 1 (/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0): the device this link named is gone; "
               "it may have been unplugged."},
    };
    for (const Row& row : rows) {
        link::ComPortChoice ports;
        ports.comPort = row.comPort;
        ports.devices[static_cast<std::size_t>(row.comPort)] = row.device;
        ports.faults[static_cast<std::size_t>(row.comPort)].kind = row.kind;
        ports.faults[static_cast<std::size_t>(row.comPort)].danglingLink = row.danglingLink;
        EXPECT_EQ(portLostText(ports), row.expected) << row.device;
    }
}

// A device server that dropped the line or would not change its speed: the box names
// the port, its address and the reason in the operator's words.
TEST(PortLostTextTest, NamesTheDeviceServerAndWhyWhereThePortSaid) {
    link::ComPortChoice ports;
    ports.comPort = 2;
    ports.devices[2] = "rfc2217://127.0.0.1:4001";
    EXPECT_EQ(portLostText(ports), text::kPortUnexpectedlyClosed);

    ports.faults[2].kind = PortFaultKind::ConnectionLost;
    EXPECT_EQ(portLostText(ports), std::string(text::kPortUnexpectedlyClosed) +
                                       "\n\nCom 2 (rfc2217://127.0.0.1:4001): the device server closed the connection.");
    ports.faults[2] = {.kind = PortFaultKind::SpeedRefused, .systemText = "the program asked for 1200 baud, it kept 9600"};
    EXPECT_EQ(portLostText(ports), std::string(text::kPortUnexpectedlyClosed) +
                                       "\n\nCom 2 (rfc2217://127.0.0.1:4001): the device server would not change the "
                                       "line's speed (the program asked for 1200 baud, it kept 9600).");
}

}  // namespace
}  // namespace panelsmith::app
