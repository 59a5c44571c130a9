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
    const std::string two = noComPortText(ports);
    EXPECT_EQ(two.rfind(text::kNoComPort, 0), 0u);
    EXPECT_NE(two.find("\nCom 1 (/dev/ttyUSB0): there is no such device"), std::string::npos) << two;
    EXPECT_NE(two.find("\nCom 2 (/dev/ttyS1): this is not a serial device"), std::string::npos) << two;

    ports.devices[2] = ports.devices[1];
    ports.faults[2] = ports.faults[1];
    const std::string one = noComPortText(ports);
    EXPECT_NE(one.find("Com 1 (/dev/ttyUSB0)"), std::string::npos) << one;
    EXPECT_EQ(one.find("Com 2"), std::string::npos) << one;
}

// The box that says the port closed under a transfer keeps its own text alone for a port
// that gave no reason (a local device pulled out), and names the port, its device and the
// reason where the port gave one (a device server that dropped the line).
TEST(LostPortTextTest, NamesTheDeviceServerAndWhyOnlyWhereThePortSaid) {
    link::ComPortChoice ports;
    ports.comPort = 2;
    ports.devices[2] = "rfc2217://127.0.0.1:4001";
    EXPECT_EQ(lostPortText(ports), text::kPortUnexpectedlyClosed);

    ports.faults[2].kind = PortFaultKind::ConnectionLost;
    EXPECT_EQ(lostPortText(ports), std::string(text::kPortUnexpectedlyClosed) +
                                       "\n\nCom 2 (rfc2217://127.0.0.1:4001): the device server closed the connection.");
    ports.faults[2] = {.kind = PortFaultKind::SpeedRefused, .systemText = "asked for 1200 baud, it kept 9600"};
    EXPECT_EQ(lostPortText(ports), std::string(text::kPortUnexpectedlyClosed) +
                                       "\n\nCom 2 (rfc2217://127.0.0.1:4001): the device server would not change the "
                                       "line's speed (asked for 1200 baud, it kept 9600).");
}

}  // namespace
}  // namespace panelsmith::app
