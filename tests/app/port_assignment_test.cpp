#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "app/link_commands.h"
#include "app/port_assignment.h"
#include "app/program.h"
#include "fakes/fakes.h"

namespace panelsmith::app {
namespace {

using window::MenuItem;

constexpr const char* kAdapter = "/dev/ttyUSB0";
constexpr const char* kAdapterById = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
constexpr const char* kModem = "/dev/ttyACM0";

platform::SerialDevice listed(std::string path, std::string byId, std::string description) {
    platform::SerialDevice device;
    device.path = std::move(path);
    device.byIdLink = std::move(byId);
    device.description = std::move(description);
    return device;
}

struct PortAssignmentTest : ::testing::Test {
    PortAssignmentTest() {
        platform.serialDevices.listed = {listed(kAdapter, kAdapterById, "FT232R USB UART"),
                                         listed(kModem, "", "Modem")};
        platform.serial.devices = {kAdapterById, kAdapter, kModem};
        platform::PortFault held;
        held.kind = platform::PortFaultKind::InUse;
        held.holders = {{311, "minicom"}};
        platform.serial.faults[kModem] = held;
    }
    fakes::FakePlatform platform;
    Application application{platform.services};
    Program& program = application.program();
    const window::PortAssignmentModel& model() const { return program.portAssignment; }
    PortAssignment parts() { return {program.link, program.form, program.portAssignment}; }
};

TEST_F(PortAssignmentTest, TheFormListsEachDeviceWithWhetherItOpensAndWhyNot) {
    mnuOptionsComPortContents_Click(program, MenuItem::ComPortAssign);
    ASSERT_TRUE(model().visible);
    ASSERT_EQ(model().devices.size(), 2u);
    EXPECT_EQ(model().devices[0].path, kAdapter);
    EXPECT_EQ(model().devices[0].storedName, kAdapterById);
    EXPECT_EQ(model().devices[0].description, "FT232R USB UART");
    EXPECT_TRUE(model().devices[0].opens);
    EXPECT_EQ(model().devices[1].path, kModem);
    EXPECT_FALSE(model().devices[1].opens);
    EXPECT_EQ(model().devices[1].state, "another program is using this device: minicom (process 311).");
    // Unmapped, the ports took the listed adapters in the order of their paths; the form
    // says so, and leaves every device closed.
    EXPECT_EQ(model().assigned, (std::array<std::string, 2>{"", ""}));
    EXPECT_EQ(model().current[0],
              std::string("Com 1 (") + kModem + "): another program is using this device: minicom (process 311).");
    EXPECT_EQ(model().current[1], std::string("Com 2 (") + kAdapterById + "): free to use.");
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(platform.messageBox.shown.empty());

    closePortAssignment(parts());
    EXPECT_FALSE(model().visible);
}

TEST_F(PortAssignmentTest, AnAssignmentIsKeptUnderTheStableNameAndTheMenuFollows) {
    ShowPortAssignment(parts());
    // Chosen by its path, kept by its by-id link; a typed path is kept as typed.
    assignComDevice(parts(), 2, kAdapter);
    assignComDevice(parts(), 1, "  /tmp/elsewhere/port ");
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM2"), kAdapterById);
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM1"), "/tmp/elsewhere/port");
    EXPECT_EQ(model().assigned, (std::array<std::string, 2>{"/tmp/elsewhere/port", kAdapterById}));
    EXPECT_EQ(program.form.menuItem(MenuItem::ComPort1).caption, "Com &1 (/tmp/elsewhere/port)");
    EXPECT_FALSE(program.form.menuItem(MenuItem::ComPort1).visible) << "the typed path does not open";
    EXPECT_TRUE(program.form.menuItem(MenuItem::ComPort2).checked);
    EXPECT_EQ(model().current[0],
              "Com 1 (/tmp/elsewhere/port): there is no such device; it may have been unplugged.");

    // Emptied, the port is the program's to choose again.
    assignComDevice(parts(), 1, "");
    EXPECT_EQ(model().assigned[0], "");
    EXPECT_EQ(program.link.session.ports.devices[1], kModem) << "the one device no port is assigned";
    // Numbers other than 1 and 2 change nothing.
    assignComDevice(parts(), 3, kModem);
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM3"), std::nullopt);
}

// A device server's port typed into the form is kept as typed; one whose address does not
// parse is refused where the port's state shows, and the port keeps what it had.
TEST_F(PortAssignmentTest, ADeviceServersPortIsKeptAsTypedAndABadAddressIsRefused) {
    ShowPortAssignment(parts());
    assignComDevice(parts(), 1, " rfc2217://rack3-ser2net:4001 ");
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM1"), "rfc2217://rack3-ser2net:4001");
    EXPECT_EQ(model().assigned[0], "rfc2217://rack3-ser2net:4001");
    EXPECT_EQ(program.form.menuItem(MenuItem::ComPort1).caption, "Com &1 (rfc2217://rack3-ser2net:4001)");

    platform.serial.opened.clear();
    assignComDevice(parts(), 1, "rfc2217://rack3-ser2net");
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM1"), "rfc2217://rack3-ser2net:4001");
    EXPECT_EQ(model().assigned[0], "rfc2217://rack3-ser2net:4001");
    EXPECT_EQ(model().current[0], "Com 1 not assigned: rfc2217://rack3-ser2net is not a device server's address: it "
                                  "has no port number (write rfc2217://HOST:PORT).");
    EXPECT_TRUE(platform.serial.opened.empty()) << "a refused name is never opened";
    EXPECT_TRUE(platform.messageBox.shown.empty());
}

TEST_F(PortAssignmentTest, NothingIsOpenedOrAssignedWhileATransferRuns) {
    program.link.session.transfer.kind = link::TransferKind::Retrieve;
    ShowPortAssignment(parts());
    assignComDevice(parts(), 1, kModem);
    EXPECT_FALSE(model().visible);
    EXPECT_TRUE(platform.serial.opened.empty());
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM1"), std::nullopt);
}

}  // namespace
}  // namespace panelsmith::app
