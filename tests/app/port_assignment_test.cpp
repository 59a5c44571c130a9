#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "app/link_commands.h"
#include "app/port_assignment.h"
#include "app/program.h"
#include "app/startup.h"
#include "fakes/fakes.h"
#include "link/port_choice.h"

namespace panelsmith::app {
namespace {

using window::MenuItem;

constexpr const char* kAdapter = "/dev/ttyUSB0";
constexpr const char* kAdapterById = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
constexpr const char* kModem = "/dev/ttyACM0";
constexpr const char* kConsole = "/dev/ttyS0";
constexpr const char* kPhantom = "/dev/ttyS1";

platform::SerialDevice listed(std::string path, std::string byId, std::string description) {
    platform::SerialDevice device;
    device.path = std::move(path);
    device.byIdLink = std::move(byId);
    device.description = std::move(description);
    return device;
}

platform::SerialDevice builtIn(std::string path, int uartType, bool console) {
    return {.path = std::move(path), .driver = "serial8250", .uartType = uartType, .console = console};
}

platform::PortFault heldBy(int pid, std::string program) {
    platform::PortFault held;
    held.kind = platform::PortFaultKind::InUse;
    held.holders = {{pid, std::move(program)}};
    return held;
}

struct PortAssignmentTest : ::testing::Test {
    PortAssignmentTest() {
        platform.serialDevices.listed = {builtIn(kPhantom, 0, false), listed(kAdapter, kAdapterById, "FT232R USB UART"),
                                         builtIn(kConsole, 4, true), listed(kModem, "", "Modem")};
        platform.serialDevices.listed[1].serialNumber = "A1";
        platform.serial.devices = {kAdapterById, kAdapter, kModem};
        platform.serial.faults[kModem] = heldBy(311, "minicom");
        platform.serialDevices.looks[kModem] = heldBy(311, "minicom");
    }
    fakes::FakePlatform platform;
    Application application{platform.services};
    Program& program = application.program();
    const window::PortAssignmentModel& model() const { return program.portAssignment; }
    PortAssignment parts() { return {program.link, program.form, program.portAssignment}; }
};

TEST_F(PortAssignmentTest, TheFormListsEachDeviceFromWhatTheSystemSaysAndOpensNone) {
    const int looksBefore = platform.serialDevices.lookings;
    mnuOptionsComPortContents_Click(program, MenuItem::ComPortAssign);
    ASSERT_TRUE(model().visible);
    // The system is asked once for the whole listing (and once for the ports followed),
    // not once per device: each look walks every process's open files.
    EXPECT_LE(platform.serialDevices.lookings - looksBefore, 2);
    ASSERT_EQ(model().devices.size(), 4u);
    // In the listing's order, each with what the system says of it.
    EXPECT_EQ(model().devices[0].path, kPhantom);
    EXPECT_FALSE(model().devices[0].usable);
    EXPECT_EQ(model().devices[0].state,
              "no serial hardware answered at this port's address; the kernel lists it all the same.");
    EXPECT_EQ(model().devices[1].path, kAdapter);
    EXPECT_EQ(model().devices[1].storedName, kAdapterById);
    EXPECT_EQ(model().devices[1].description, "FT232R USB UART");
    EXPECT_EQ(model().devices[1].serialNumber, "A1");
    EXPECT_TRUE(model().devices[1].usable);
    EXPECT_EQ(model().devices[1].state, "free to use.");
    EXPECT_EQ(model().devices[2].state, "the system console is on this port.");
    EXPECT_FALSE(model().devices[2].usable);
    EXPECT_EQ(model().devices[3].path, kModem);
    EXPECT_FALSE(model().devices[3].usable);
    EXPECT_EQ(model().devices[3].state, "another program is using this device: minicom (process 311).");
    // Unmapped, the ports took the adapters in the order of their paths, leaving the
    // console and the port without a UART aside; the form says so. Nothing was opened.
    EXPECT_EQ(model().assigned, (std::array<std::string, 2>{"", ""}));
    EXPECT_EQ(model().current[0],
              std::string("Com 1 (") + kModem + "): another program is using this device: minicom (process 311).");
    EXPECT_EQ(model().current[1], std::string("Com 2 (") + kAdapterById + "): free to use.");
    EXPECT_TRUE(platform.serial.attempted.empty());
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
    // The assigned devices were looked at, none opened.
    EXPECT_TRUE(platform.serial.attempted.empty());
}

TEST_F(PortAssignmentTest, BothPortsAssignedAtOnceAreLookedAtOnce) {
    ShowPortAssignment(parts());
    platform.serialDevices.looked.clear();
    const int lookings = platform.serialDevices.lookings;
    const ComAssignment both[] = {{1, kModem}, {2, kAdapter}};
    assignComDevices(parts(), both);
    // The ports' look, then the form's look at the listing.
    EXPECT_EQ(platform.serialDevices.lookings, lookings + 2);
    ASSERT_GE(platform.serialDevices.looked.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(platform.serialDevices.looked.begin(), platform.serialDevices.looked.begin() + 2),
              (std::vector<std::string>{kModem, kAdapterById}));
    EXPECT_TRUE(platform.serial.attempted.empty());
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

// On a machine with many serial devices a device is opened only to talk to a card: the
// start-up, the form, the devices' changes and Refresh look at the Com ports' devices
// without opening any, and a Get opens Com 1's device alone; the console, the ports with
// no UART, a port the user may not open and the spare adapters are never opened.
TEST(OpenedDevicesTest, OnlyTheDeviceOfATransfersPortIsOpened) {
    fakes::FakePlatform platform;
    platform.serialDevices.listed = {builtIn("/dev/ttyS10", 4, false), builtIn(kConsole, 4, true),
                                     builtIn(kPhantom, 0, false), builtIn("/dev/ttyS2", 4, false),
                                     fakes::usbAdapter("/dev/ttyUSB1"), fakes::usbAdapter(kAdapter, kAdapterById),
                                     listed(kModem, "", "Modem")};
    platform.serialDevices.forbidden = {"/dev/ttyS2"};
    Application application{platform.services};
    Program& program = application.program();
    const std::vector<std::string> comPorts = {"/dev/ttyS10", kModem};

    Main(program);
    ShowPortAssignment({program.link, program.form, program.portAssignment});
    closePortAssignment({program.link, program.form, program.portAssignment});
    platform.serialDevices.change(platform.serialDevices.listed);
    mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    EXPECT_TRUE(platform.serial.attempted.empty());
    EXPECT_EQ(program.link.session.ports.devices[1], comPorts[0]);
    EXPECT_EQ(program.link.session.ports.devices[2], comPorts[1]);
    EXPECT_TRUE(program.form.menuItem(MenuItem::ComPort2).visible);

    GetClicked(program);
    EXPECT_EQ(platform.serial.attempted, std::vector<std::string>{comPorts[0]});
}

// Adapters plugged in and pulled out, as the system's monitor tells of them.
struct DevicesFollowedTest : ::testing::Test {
    DevicesFollowedTest() {
        platform.serialDevices.listed = {builtIn(kConsole, 4, true)};
        platform.serial.devices = {kAdapterById, "/dev/ttyUSB1"};
        Main(program);
        platform.serial.attempted.clear();
    }
    fakes::FakePlatform platform;
    Application application{platform.services};
    Program& program = application.program();
    const window::MenuEntry& item(MenuItem name) { return program.form.menuItem(name); }
};

TEST_F(DevicesFollowedTest, TheMenuAndTheFormFollowWithoutARefreshAndOpenNothing) {
    ASSERT_TRUE(platform.serialDevices.watched());
    EXPECT_FALSE(item(MenuItem::ComPort1).visible) << "the console is no Com port";

    platform.serialDevices.change({builtIn(kConsole, 4, true), fakes::usbAdapter(kAdapter, kAdapterById)});
    EXPECT_EQ(item(MenuItem::ComPort1).caption, "Com &1 (" + std::string(kAdapterById) + ")");
    EXPECT_TRUE(item(MenuItem::ComPort1).visible);
    EXPECT_TRUE(item(MenuItem::ComPort1).checked);

    ShowPortAssignment({program.link, program.form, program.portAssignment});
    platform.serialDevices.change({builtIn(kConsole, 4, true), fakes::usbAdapter(kAdapter, kAdapterById),
                                   fakes::usbAdapter("/dev/ttyUSB1")});
    ASSERT_EQ(program.portAssignment.devices.size(), 3u);
    EXPECT_EQ(program.portAssignment.devices[2].path, "/dev/ttyUSB1");
    EXPECT_EQ(item(MenuItem::ComPort2).caption, "Com &2 (/dev/ttyUSB1)");

    // Pulled out: the look finds it gone, and the port is no longer offered.
    platform.serialDevices.change({builtIn(kConsole, 4, true), fakes::usbAdapter("/dev/ttyUSB1")});
    EXPECT_EQ(program.portAssignment.devices.size(), 2u);
    EXPECT_EQ(item(MenuItem::ComPort1).caption, "Com &1 (/dev/ttyUSB1)");
    EXPECT_FALSE(item(MenuItem::ComPort2).visible);
    EXPECT_TRUE(platform.serial.attempted.empty());
    EXPECT_TRUE(platform.messageBox.shown.empty());

    // Once the program has ended, nothing is followed or told.
    Form_Unload(program);
    EXPECT_FALSE(platform.serialDevices.watched());
}

// What the last open found, which no look can see (a line that refused its settings),
// stands while the port keeps its device and the device neither goes nor comes back.
TEST_F(DevicesFollowedTest, APortThatKeepsItsDeviceKeepsWhatItsLastOpenFound) {
    platform.serialDevices.listed.push_back(fakes::usbAdapter("/dev/ttyUSB1"));
    platform.settings.write(platform::kPortsGroup, "COM1", "/dev/ttyUSB1");
    platform.serial.faults["/dev/ttyUSB1"].kind = platform::PortFaultKind::SettingsRefused;
    GetClicked(program);
    platform.messageBox.shown.clear();
    ASSERT_EQ(program.link.session.ports.faults[1].kind, platform::PortFaultKind::SettingsRefused);

    platform.serialDevices.change({builtIn(kConsole, 4, true), fakes::usbAdapter(kAdapter, kAdapterById),
                                   fakes::usbAdapter("/dev/ttyUSB1")});
    EXPECT_EQ(program.link.session.ports.faults[1].kind, platform::PortFaultKind::SettingsRefused);
    EXPECT_FALSE(item(MenuItem::ComPort1).visible);
    EXPECT_TRUE(item(MenuItem::ComPort2).visible);
}

TEST_F(DevicesFollowedTest, AChangeDuringATransferOrARefreshIsFollowedWhenItEnds) {
    // An adapter plugged in while a Get finds no port and says so.
    platform.messageBox.whileShown = [this] {
        platform.serialDevices.change({builtIn(kConsole, 4, true), fakes::usbAdapter(kAdapter, kAdapterById)});
        EXPECT_FALSE(item(MenuItem::ComPort1).visible) << "nothing changes under a transfer";
    };
    GetClicked(program);
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_TRUE(item(MenuItem::ComPort1).visible);
    EXPECT_EQ(item(MenuItem::ComPort1).caption, "Com &1 (" + std::string(kAdapterById) + ")");

    // Pulled out while the box of a Refresh that found it in another program's hands is up.
    platform.serialDevices.looks[kAdapterById].kind = platform::PortFaultKind::InUse;
    platform.messageBox.whileShown = [this] { platform.serialDevices.change({builtIn(kConsole, 4, true)}); };
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    EXPECT_EQ(item(MenuItem::ComPort1).caption, "Com &1") << "the console is no Com port";
    EXPECT_FALSE(item(MenuItem::ComPort1).visible);
}

}  // namespace
}  // namespace panelsmith::app
