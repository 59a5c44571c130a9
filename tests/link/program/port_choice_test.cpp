/*
 * Tests how the link picks and shows its Com ports on the platform fakes. Each fixture builds a
 * whole application over a FakePlatform, sets which device paths the fake serial layer accepts,
 * and sometimes stores a port choice or a port-to-device mapping in settings. It then drives
 * com_start, the port and speed menu handlers, IsComPortAvailable or GetClicked. Checks cover menu
 * visibility and check marks, the stored "Comm" value, the chosen device, and the message box
 * text. They also check that probing and choosing never leave a port open.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/link_commands.h"
#include "app/texts.h"
#include "app/application.h"
#include "app/program.h"
#include "fakes/fakes.h"
#include "link/port_choice.h"
#include "link/link.h"

namespace panelsmith::link {
namespace {

using window::MenuItem;

// Device paths that only the fake serial layer knows; the fixture maps COM1 and COM2 to them in
// the Ports group.
constexpr const char* kCom1 = "/dev/test-com1";
constexpr const char* kCom2 = "/dev/test-com2";

// The mapping is written in the constructor, so it is already in settings when a test body first
// calls com_start.
struct ComPortsTest : ::testing::Test {
    fakes::FakePlatform platform;
    app::Application application{platform.services};
    app::Program& program = application.program();

    ComPortsTest() {
        platform.settings.write(platform::kPortsGroup, "COM1", kCom1);
        platform.settings.write(platform::kPortsGroup, "COM2", kCom2);
    }
    // Replaces the whole device set on each call, so a later call drops devices an earlier one
    // allowed; RefreshLooksAgainAndOpensNothing relies on this to make COM2 appear between two
    // looks.
    void usable(std::set<std::string> devices) {
        // An empty device set means "every device exists" to the fake; a name that
        // exists nowhere stands for "none".
        platform.serial.devices = devices.empty() ? std::set<std::string>{"/dev/none"} : devices;
    }
    // Returns a reference into the form's menu, so each read shows the entry as it is at the
    // moment of the check.
    const window::MenuEntry& item(window::MenuItem name) { return program.form.menuItem(name); }
    // Gives nullopt when "Comm" was never written or was erased, which lets tests tell "nothing
    // stored" from a stored value.
    std::optional<std::string> storedComm() { return platform.settings.stored(platform::kFileGroup, "Comm"); }
};

// One row of the menu table: the usable devices and stored choice going in, then the menu state,
// the selected port number and the stored choice expected after com_start.
struct MenuCase {
    const char* name;
    std::set<std::string> devices;
    std::optional<std::string> comm;  // stored before, nullopt = never stored
    bool com1Shown, com2Shown, separatorShown;
    bool com1Checked, com2Checked;
    int comPort;
    std::optional<std::string> commAfter;
};
// Makes gtest print the row's name rather than its raw bytes when a case fails.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

struct ComPortMenuTest : ComPortsTest, ::testing::WithParamInterface<MenuCase> {};

TEST_P(ComPortMenuTest, ShowsUsablePortsAndKeepsTheChoice) {
    const MenuCase& c = GetParam();
    usable(c.devices);
    // A row with no stored choice writes nothing, so com_start sees "Comm" absent rather than
    // empty.
    if (c.comm) platform.settings.write(platform::kFileGroup, "Comm", *c.comm);

    com_start(program.link);

    EXPECT_EQ(item(MenuItem::ComPort1).visible, c.com1Shown);
    EXPECT_EQ(item(MenuItem::ComPort2).visible, c.com2Shown);
    EXPECT_EQ(item(MenuItem::ComPortSeparator).visible, c.separatorShown);
    // The refresh entry stays visible in every row, even when no port is usable, so the operator
    // can always look again.
    EXPECT_TRUE(item(MenuItem::ComPortRefresh).visible);
    EXPECT_EQ(item(MenuItem::ComPort1).checked, c.com1Checked);
    EXPECT_EQ(item(MenuItem::ComPort2).checked, c.com2Checked);
    EXPECT_EQ(program.link.session.ports.comPort, c.comPort);
    EXPECT_EQ(storedComm(), c.commAfter);
    // A probe leaves no port open and shows nothing.
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(platform.messageBox.shown.empty());
}

// Traces: "StoredTwoOnlyCom1" stores "2" but only COM1 is usable, so COM2 is hidden, COM1 is
// checked and "1" is written back. " 2" with a leading blank matches no port and falls back to 1
// the same way. "NoPortUsable" hides both ports and the separator, keeps comPort at 1, and leaves
// the stored "2" untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, ComPortMenuTest,
    ::testing::Values(
        MenuCase{"StoredTwoBothUsable", {kCom1, kCom2}, "2", true, true, true, false, true, 2, "2"},
        MenuCase{"StoredTwoOnlyCom1", {kCom1}, "2", true, false, true, true, false, 1, "1"},
        MenuCase{"NothingStored", {kCom1, kCom2}, std::nullopt, true, true, true, true, false, 1, "1"},
        MenuCase{"StoredMinusOne", {kCom2}, "-1", false, true, true, false, true, 2, "2"},
        MenuCase{"StoredWithBlankMatchesNothing", {kCom1, kCom2}, " 2", true, true, true, true, false, 1, "1"},
        MenuCase{"NoPortUsable", {}, "2", false, false, false, false, false, 1, "2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Clicking the checked entry must change nothing, and clicking another entry must move the check
// and store the new number without opening anything.
TEST_F(ComPortsTest, ClickingAPortMovesTheCheckAndStoresIt) {
    usable({kCom1, kCom2});
    com_start(program.link);
    ASSERT_TRUE(item(MenuItem::ComPort1).checked);

    // The fake keeps values under "group/key" text; erasing here means any later write by the
    // click would show up in storedComm.
    platform.settings.values.erase("File/Comm");
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPort1);  // already checked: nothing
    EXPECT_EQ(storedComm(), std::nullopt);

    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPort2);
    EXPECT_FALSE(item(MenuItem::ComPort1).checked);
    EXPECT_TRUE(item(MenuItem::ComPort2).checked);
    EXPECT_EQ(program.link.session.ports.comPort, 2);
    EXPECT_EQ(storedComm(), "2");
    // chosenPortDevice resolves port 2 through the Ports mapping to its device path.
    EXPECT_EQ(chosenPortDevice(program.link), kCom2);
    EXPECT_TRUE(platform.serial.opened.empty()) << "choosing a port opens nothing";
}

// Only COM1 and COM2 are mapped and usable here, so 3 and 4 report false. 0, -1 and 5 and above
// cover numbers outside the menu's ports.
TEST_F(ComPortsTest, OnlyTheFirstFourPortsCanBeAvailable) {
    usable({kCom1, kCom2});
    com_start(program.link);
    EXPECT_TRUE(IsComPortAvailable(program.link, 1));
    EXPECT_TRUE(IsComPortAvailable(program.link, 2));
    for (int port : {0, -1, 3, 4, 5, 16, 17}) EXPECT_FALSE(IsComPortAvailable(program.link, port)) << port;
}

TEST_F(ComPortsTest, RefreshLooksAgainAndOpensNothing) {
    usable({kCom1});
    com_start(program.link);
    ASSERT_FALSE(item(MenuItem::ComPort2).visible);
    // COM2 becomes usable and "Comm" is changed behind the program's back; the refresh must pick
    // up both.
    usable({kCom1, kCom2});
    platform.settings.write(platform::kFileGroup, "Comm", "2");

    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);

    EXPECT_TRUE(platform.serial.attempted.empty());
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(item(MenuItem::ComPort2).visible);
    EXPECT_TRUE(item(MenuItem::ComPort2).checked);
    // After a refresh the refreshing flag is cleared and the connection timer is left off, so no
    // connection attempt follows the look.
    EXPECT_FALSE(program.link.state.refreshingComPorts);
    EXPECT_FALSE(program.link.timers.timeComCon->enabled());
    EXPECT_TRUE(platform.serial.written.empty());
    EXPECT_TRUE(platform.messageBox.shown.empty());
}

// With no device usable, a refresh shows one exclamation box that names each mapped port with its
// path and reason, and hides both ports and the separator.
TEST_F(ComPortsTest, RefreshWithNoPortSaysSo) {
    usable({});
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_EQ(platform.messageBox.shown[0].text,
              "All Com ports are currently connected to other programs or are not available.\n\n"
              "QRL Panelsmith requires an available Com port to communicate with Ombrix QRL cards.  "
              "Ensure at least one Com port is free and try again.\n\n"
              "Com 1 (/dev/test-com1): there is no such device; it may have been unplugged.\n"
              "Com 2 (/dev/test-com2): there is no such device; it may have been unplugged.");
    EXPECT_EQ(platform.messageBox.shown[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_FALSE(item(MenuItem::ComPort1).visible);
    EXPECT_FALSE(item(MenuItem::ComPortSeparator).visible);
}

TEST_F(ComPortsTest, RefreshDoesNothingWhileATransferRuns) {
    usable({kCom1, kCom2});
    // Setting the transfer kind directly stands for a send in progress; the refresh must not touch
    // the port while it runs.
    program.link.session.transfer.kind = TransferKind::Send;
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    EXPECT_TRUE(platform.serial.opened.empty());
}

// Traced from the checks: choosing 9600 stores "1" and choosing 1200 stores "0". A click on the
// already checked speed writes nothing, which the erased key makes visible.
TEST_F(ComPortsTest, SpeedMenuTogglesAndStoresButChangesNoSpeed) {
    app::mnuOptionsSpeedContents_Click(program, MenuItem::Speed9600);
    EXPECT_TRUE(program.form.menuItem(MenuItem::Speed9600).checked);
    EXPECT_FALSE(program.form.menuItem(MenuItem::Speed1200).checked);
    EXPECT_EQ(platform.settings.stored(platform::kFileGroup, "Speed"), "1");

    platform.settings.values.erase("File/Speed");
    app::mnuOptionsSpeedContents_Click(program, MenuItem::Speed9600);  // the checked item: nothing
    EXPECT_EQ(platform.settings.stored(platform::kFileGroup, "Speed"), std::nullopt);

    app::mnuOptionsSpeedContents_Click(program, MenuItem::Speed1200);
    EXPECT_TRUE(program.form.menuItem(MenuItem::Speed1200).checked);
    EXPECT_FALSE(program.form.menuItem(MenuItem::Speed9600).checked);
    EXPECT_EQ(platform.settings.stored(platform::kFileGroup, "Speed"), "0");
}

// A kernel name and a stable by-id name for the same adapter; the fakes tie them together through
// fakes::usbAdapter.
constexpr const char* kAdapter = "/dev/ttyUSB0";
constexpr const char* kAdapterById = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";

// Ports the settings leave unmapped: the program takes devices the machine lists.
struct UnmappedPortsTest : ::testing::Test {
    fakes::FakePlatform platform;
    app::Application application{platform.services};
    app::Program& program = application.program();
    const window::MenuEntry& item(window::MenuItem name) { return program.form.menuItem(name); }
};

TEST_F(UnmappedPortsTest, RefreshFindsAnAdapterPluggedInAndNoticesItPulledOut) {
    platform.serial.devices = {"/dev/none"};
    com_start(program.link);
    EXPECT_EQ(item(MenuItem::ComPort1).caption, "Com &1");
    EXPECT_FALSE(item(MenuItem::ComPort1).visible);

    // Plugged in: listed, and the port opens under its stable name.
    platform.serialDevices.listed = {fakes::usbAdapter(kAdapter, kAdapterById)};
    // Only the by-id path is accepted by the fake, so COM1 becomes usable only if the program
    // opens the adapter under its stable name.
    platform.serial.devices = {kAdapterById};
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    EXPECT_TRUE(platform.messageBox.shown.empty());
    EXPECT_TRUE(item(MenuItem::ComPort1).visible);
    EXPECT_TRUE(item(MenuItem::ComPort1).checked);
    EXPECT_EQ(chosenPortDevice(program.link), kAdapterById);
    // The choice is the program's, not the operator's: nothing is written to "Ports".
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM1"), std::nullopt);

    // Pulled out: no longer listed; the port stands for none (no fixed name is guessed),
    // and the box says so.
    platform.serialDevices.listed.clear();
    // The adapter is gone from both the listing and the fake's devices, so the next refresh must
    // find COM1 unusable.
    platform.serial.devices = {"/dev/none"};
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    EXPECT_FALSE(item(MenuItem::ComPort1).visible);
    EXPECT_EQ(item(MenuItem::ComPort1).caption, "Com &1");
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    // The box reports Com 1 as having no device, without a path in brackets, and the next check
    // makes sure no fixed path is offered in its place.
    EXPECT_NE(platform.messageBox.shown[0].text.find("Com 1: no serial device was found"), std::string::npos);
    EXPECT_EQ(platform.messageBox.shown[0].text.find("/dev/ttyS"), std::string::npos);
}

// COM2 is mapped to the adapter's kernel name. The other listed device, which has no by-id name,
// fills port 1. The port array is indexed by port number.
TEST_F(UnmappedPortsTest, TheOperatorsMappingWinsOverTheListing) {
    platform.settings.write(platform::kPortsGroup, "COM2", kAdapter);
    platform.serialDevices.listed = {fakes::usbAdapter(kAdapter, kAdapterById), fakes::usbAdapter("/dev/ttyUSB1", "")};
    com_start(program.link);
    EXPECT_EQ(program.link.session.ports.devices[1], "/dev/ttyUSB1");
    EXPECT_EQ(program.link.session.ports.devices[2], kAdapter);
    // A mapped port's caption carries its device path; the check below shows the mapping in
    // settings is left as written.
    EXPECT_EQ(item(MenuItem::ComPort2).caption, "Com &2 (/dev/ttyUSB0)");
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM2"), kAdapter);
}

// Each reason a device gives, found by the look or by the open, and named in the box of a
// Get that finds no usable port, with nothing else changed.
struct PortFaultCase {
    const char* name;
    // The fault the fake serial layer reports for COM1's device when the program tries it.
    platform::PortFault fault;
    std::string line;  // what the box says of Com 1
};
void PrintTo(const PortFaultCase& c, std::ostream* os) { *os << c.name; }

struct PortFaultBoxTest : ComPortsTest, ::testing::WithParamInterface<PortFaultCase> {};

// Only COM1 is usable, so COM2's line always reads "no such device". GetClicked tries to retrieve,
// meets COM1's fault, and shows one box that begins with the no-port text. Port mapping and stored
// choice stay as they were.
TEST_P(PortFaultBoxTest, TheBoxNamesThePortItsDeviceAndTheReason) {
    const PortFaultCase& c = GetParam();
    usable({kCom1});
    platform.serial.faults[kCom1] = c.fault;
    platform.settings.write(platform::kFileGroup, "Comm", "1");

    GetClicked(program.link);

    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    const std::string& text = platform.messageBox.shown[0].text;
    EXPECT_TRUE(text.starts_with(app::text::kNoComPort)) << text;
    EXPECT_NE(text.find("\nCom 1 (/dev/test-com1): " + c.line), std::string::npos) << text;
    EXPECT_NE(text.find("\nCom 2 (/dev/test-com2): there is no such device"), std::string::npos) << text;
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(platform.serial.written.empty());
    EXPECT_EQ(platform.settings.stored(platform::kPortsGroup, "COM1"), kCom1);
    EXPECT_EQ(platform.settings.stored(platform::kFileGroup, "Comm"), "1");
}

// Builds a fault with the kind, the system's text and an error number (0 when none is given); rows
// then add the fields their expected line quotes.
platform::PortFault faultOf(platform::PortFaultKind kind, std::string text, int error = 0) {
    platform::PortFault fault;
    fault.kind = kind;
    fault.systemText = std::move(text);
    fault.errorNumber = error;
    return fault;
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, PortFaultBoxTest,
    ::testing::Values(
        PortFaultCase{"PermissionDenied",
                      [] {
                          // Group and user are set but no PermissionFix value, and the expected
                          // line is the one that proposes joining the group.
                          auto f = faultOf(platform::PortFaultKind::PermissionDenied, "Permission denied", 13);
                          f.group = "dialout";
                          f.user = "alice";
                          return f;
                      }(),
                      "you may not open this device: it belongs to the group \"dialout\".  Add yourself to that "
                      "group with \"sudo usermod -aG dialout alice\", then log out and log in again: a new group "
                      "counts only from a new login."},
        PortFaultCase{"OwnerOnly",
                      [] {
                          auto f = faultOf(platform::PortFaultKind::PermissionDenied, "Permission denied", 13);
                          f.group = "root";
                          f.owner = "root";
                          f.user = "alice";
                          // With OwnerOnly the line says only the owner may open the device, even
                          // though a group and a user are known.
                          f.fix = platform::PermissionFix::OwnerOnly;
                          return f;
                      }(),
                      "you may not open this device: only root may open it; a udev rule or the owner must give "
                      "access."},
        PortFaultCase{"NewLogin",
                      [] {
                          auto f = faultOf(platform::PortFaultKind::PermissionDenied, "Permission denied", 13);
                          f.group = "dialout";
                          f.owner = "root";
                          f.user = "alice";
                          // NewLogin gives the wording for a user already in the group whose login
                          // began before joining it.
                          f.fix = platform::PermissionFix::NewLogin;
                          return f;
                      }(),
                      "you may not open this device yet: you are in its group \"dialout\", but this login began "
                      "before you joined it.  Log out and log in again: a new group counts only from a new login."},
        PortFaultCase{"InUseByLock",
                      [] {
                          auto f = faultOf(platform::PortFaultKind::InUse, "Device or resource busy", 16);
                          // A lock file with no holders gives the line saying the file names no
                          // process.
                          f.lockFile = "/run/lock/LCK..ttyUSB0";
                          return f;
                      }(),
                      "the lock file /run/lock/LCK..ttyUSB0 claims this device but names no process.  If no other "
                      "program is using the device, remove the file with \"sudo rm /run/lock/LCK..ttyUSB0\"."},
        PortFaultCase{"StaleLock",
                      [] {
                          auto f = faultOf(platform::PortFaultKind::StaleLock, "Operation not permitted", 1);
                          f.lockFile = "/run/lock/LCK..ttyUSB0";
                          // A holder with a process number but an empty name, under StaleLock,
                          // gives the ended-process wording.
                          f.holders = {{4242, ""}};
                          return f;
                      }(),
                      "the lock file /run/lock/LCK..ttyUSB0 of process 4242, which has ended, still claims this "
                      "device, and you may not remove it.  Remove it with \"sudo rm /run/lock/LCK..ttyUSB0\"."},
        PortFaultCase{"InUse",
                      [] {
                          auto f = faultOf(platform::PortFaultKind::InUse, "Device or resource busy", 16);
                          // A named holder makes the line quote its name and process number.
                          f.holders = {{4242, "minicom"}};
                          return f;
                      }(),
                      "another program is using this device: minicom (process 4242)."},
        PortFaultCase{"LeftExclusive",
                      [] {
                          auto f = faultOf(platform::PortFaultKind::LeftExclusive, "Device or resource busy", 16);
                          // With a holder known the line names it to restart; the next row, with
                          // no holder, falls back to the program that offers the line.
                          f.holders = {{4242, "socat"}};
                          return f;
                      }(),
                      "the device is still marked for one program's use (exclusive) by a program that has ended: a "
                      "pseudo-terminal keeps that mark while its other end stays open, and no program you can see "
                      "has the device open.  Restart socat (process 4242), which holds its other end, or open the "
                      "device once as root with this program, which clears the mark."},
        PortFaultCase{"LeftExclusiveOtherEndUnseen",
                      faultOf(platform::PortFaultKind::LeftExclusive, "Device or resource busy", 16),
                      "the device is still marked for one program's use (exclusive) by a program that has ended: a "
                      "pseudo-terminal keeps that mark while its other end stays open, and no program you can see "
                      "has the device open.  Restart the program that offers the line, or open the device once as "
                      "root with this program, which clears the mark."},
        PortFaultCase{"DanglingLink",
                      [] {
                          auto f = faultOf(platform::PortFaultKind::NoSuchDevice, "No such file or directory", 2);
                          // danglingLink turns the plain "no such device" wording into the one
                          // about the device the link named.
                          f.danglingLink = true;
                          return f;
                      }(),
                      "the device this link named is gone; it may have been unplugged."},
        PortFaultCase{"NotSerial", faultOf(platform::PortFaultKind::NotSerial, "not a character device"),
                      "this is not a serial device (not a character device)."},
        PortFaultCase{"SettingsRefused",
                      faultOf(platform::PortFaultKind::SettingsRefused, "Invalid argument"),
                      "the device opened but refused the line settings (9600 baud, 8 data bits, no parity, "
                      "2 stop bits): Invalid argument."},
        PortFaultCase{"Other", faultOf(platform::PortFaultKind::Other, "Input/output error", 5),
                      "the device could not be opened (Input/output error, error 5)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComPortsTest, ADeviceThatVanishesAfterTheLookIsNamedAndTheNextRefreshSeesTheTruth) {
    usable({kCom1});
    // The look finds COM1 there; it goes before its open.
    platform.serialDevices.looks[kCom1] = {};
    platform.serial.faults[kCom1] = faultOf(platform::PortFaultKind::NoSuchDevice, "No such file or directory", 2);
    GetClicked(program.link);
    // Clearing the looks lets the next refresh decide from the fake's device set alone.
    platform.serialDevices.looks.clear();

    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_NE(platform.messageBox.shown[0].text.find(
                  "Com 1 (/dev/test-com1): there is no such device; it may have been unplugged."),
              std::string::npos);
    EXPECT_FALSE(platform.serial.isOpen());
    // A failed Get leaves the Get command enabled, so the operator can try again.
    EXPECT_TRUE(item(MenuItem::TransferGet).enabled);

    // Back again: the next refresh finds it usable, and says nothing.
    platform.serial.faults.clear();
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    // The count stays at one: the refresh that finds COM1 usable adds no box, and the port's
    // recorded fault is cleared.
    EXPECT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_TRUE(item(MenuItem::ComPort1).visible);
    EXPECT_FALSE(program.link.session.ports.faults[1].failed());
}

}  // namespace
}  // namespace panelsmith::link
