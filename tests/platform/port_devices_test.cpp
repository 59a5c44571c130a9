/*
 * Tests the path from the system's view of serial hardware to the devices the two COM ports get. A
 * fake sysfs and /dev tree, built in a folder of the test's own, is scanned into SerialDevice
 * records. Small readers turn udev link lists, console lists and by-id folders into names. A table
 * of listings, forbidden devices and settings drives the COM choice and checks that the settings
 * stay as they were. The last test looks, without opening anything, at real ptys, missing and
 * dangling paths, a plain file, and lock files in a folder named by PANELSMITH_LOCK_DIRS.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fakes/fakes.h"
#include "fakes/pty_helpers.h"
#include "platform/port_devices.h"
#include "platform/port_lock.h"
#include "platform/serial_devices.h"

namespace panelsmith::platform {
namespace {

// A built-in port as sysfs shows it: a 16550A UART unless told otherwise.
SerialDevice builtIn(std::string path, int uartType = 4, bool console = false) {
    // Designated initializers leave every other field at its default, so whole records compare
    // with == against what scanSysfs finds below.
    return {.path = std::move(path), .driver = "serial8250", .uartType = uartType, .console = console};
}

// One row of the choice table: listed is what the system reports, forbidden drives the may-open
// check, an empty setting is written as none, and expected holds COM1's device and then COM2's,
// with an empty string where none is chosen.
struct ChoiceCase {
    const char* name;
    std::vector<SerialDevice> listed;
    std::set<std::string> forbidden;  // devices the user may not open
    std::string com1Setting, com2Setting;
    std::vector<std::string> expected;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

struct ComDeviceChoiceTest : ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ComDeviceChoiceTest, TakesDevicesTheMachineHasAndNeverOverridesTheSettings) {
    const ChoiceCase& c = GetParam();
    fakes::MemorySettings settings;
    if (!c.com1Setting.empty()) settings.write(kPortsGroup, "COM1", c.com1Setting);
    if (!c.com2Setting.empty()) settings.write(kPortsGroup, "COM2", c.com2Setting);
    // The third argument is the may-open check: it is true for every device not in the case's
    // forbidden set.
    const auto chosen = chooseComDevices(settings, c.listed,
                                         [&](const std::string& device) { return !c.forbidden.contains(device); });
    EXPECT_EQ(chosen, c.expected);
    // The choice is never written back: the settings keep only what the operator set.
    EXPECT_EQ(settings.values.size(), (c.com1Setting.empty() ? 0u : 1u) + (c.com2Setting.empty() ? 0u : 1u));
}

// Read together, the rows show these rules. Type 0 marks a phantom port, which is left aside, and
// consoles and forbidden built-in ports are skipped. Built-in ports come before adapters, each in
// natural order. Adapters are taken even when forbidden, under their by-id link where they have
// one. A port's setting is kept as it is, and its device is withheld from the other port. The last
// argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Table, ComDeviceChoiceTest,
    ::testing::Values(
        ChoiceCase{"NothingListedLeavesBothPortsWithoutADevice", {}, {}, "", "", {"", ""}},
        ChoiceCase{"BuiltInPortsWithAUartComeFirst",
                   {fakes::usbAdapter("/dev/ttyUSB0"), builtIn("/dev/ttyS1"), builtIn("/dev/ttyS0", 0)}, {}, "", "",
                   {"/dev/ttyS1", "/dev/ttyUSB0"}},
        ChoiceCase{"PhantomPortsAreLeftAside",
                   {builtIn("/dev/ttyS0", 0), builtIn("/dev/ttyS1", 0), builtIn("/dev/ttyS2", 0), builtIn("/dev/ttyS3", 0)},
                   {}, "", "", {"", ""}},
        ChoiceCase{"NoDeviceIsGuessedForAPortTheSystemListsNothingFor",
                   {builtIn("/dev/ttyS0", 4, true), builtIn("/dev/ttyS2", 0)}, {}, "", "", {"", ""}},
        ChoiceCase{"TheConsoleIsLeftAside",
                   {builtIn("/dev/ttyS0", 4, true), builtIn("/dev/ttyS1"), fakes::usbAdapter("/dev/ttyUSB0")}, {}, "",
                   "", {"/dev/ttyS1", "/dev/ttyUSB0"}},
        ChoiceCase{"APortTheUserMayNotOpenIsLeftAside",
                   {builtIn("/dev/ttyS0"), builtIn("/dev/ttyS1"), builtIn("/dev/ttyS2")}, {"/dev/ttyS0"}, "", "",
                   {"/dev/ttyS1", "/dev/ttyS2"}},
        ChoiceCase{"BuiltInPortsInTheirNaturalOrder",
                   {builtIn("/dev/ttyS10"), builtIn("/dev/ttyS2"), builtIn("/dev/ttyS1", 0)}, {}, "", "",
                   {"/dev/ttyS2", "/dev/ttyS10"}},
        ChoiceCase{"AGuestsTwoUartsInOrderBehindItsConsole",
                   {builtIn("/dev/ttyS1"), builtIn("/dev/ttyS0", 4, true), builtIn("/dev/ttyS3", 0), builtIn("/dev/ttyS2")},
                   {}, "", "", {"/dev/ttyS1", "/dev/ttyS2"}},
        ChoiceCase{"APortWhoseTypeTheSystemDoesNotGiveCounts", {{.path = "/dev/ttyAMA0"}}, {}, "", "",
                   {"/dev/ttyAMA0", ""}},
        ChoiceCase{"AdaptersInTheOrderOfTheirPathsUnderTheirStableNames",
                   {fakes::usbAdapter("/dev/ttyUSB10"), fakes::usbAdapter("/dev/ttyUSB2", "/dev/serial/by-id/usb-FTDI_A"),
                    builtIn("/dev/ttyS0", 0)},
                   {}, "", "", {"/dev/serial/by-id/usb-FTDI_A", "/dev/ttyUSB10"}},
        ChoiceCase{"AdaptersAreTakenWhateverTheUserMayDo",
                   {fakes::usbAdapter("/dev/ttyUSB0")}, {"/dev/ttyUSB0"}, "", "", {"/dev/ttyUSB0", ""}},
        ChoiceCase{"ModemClassAdaptersCountWithoutUsbIds",
                   {{.path = "/dev/ttyACM0"}}, {}, "", "", {"/dev/ttyACM0", ""}},
        ChoiceCase{"TheSettingsWinAndTheirDeviceIsNotGivenTwice",
                   {fakes::usbAdapter("/dev/ttyUSB0"), fakes::usbAdapter("/dev/ttyUSB1")}, {}, "", "/dev/ttyUSB0",
                   {"/dev/ttyUSB1", "/dev/ttyUSB0"}},
        ChoiceCase{"AMappedBuiltInPortIsNotGivenTwice",
                   {builtIn("/dev/ttyS0"), builtIn("/dev/ttyS1")}, {}, "/dev/ttyS0", "", {"/dev/ttyS0", "/dev/ttyS1"}},
        ChoiceCase{"BothMappedTakeNothingListed",
                   {builtIn("/dev/ttyS0"), fakes::usbAdapter("/dev/ttyUSB0")}, {}, "/tmp/a", "/tmp/b",
                   {"/tmp/a", "/tmp/b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Digit runs compare by value, so ttyS2 precedes ttyS10 and ttyS01 precedes ttyS2 (1 < 2). Letters
// compare as text, so ttyACM precedes ttyUSB. A name that is a prefix of another sorts first, and
// equal names are not less.
TEST(SerialDevicesTest, NaturalOrderComparesNumbersAsNumbers) {
    struct Row {
        const char* a;
        const char* b;
        bool less;
    };
    for (const Row& row : {Row{"/dev/ttyS2", "/dev/ttyS10", true}, Row{"/dev/ttyS10", "/dev/ttyS2", false},
                           Row{"/dev/ttyS1", "/dev/ttyS1", false}, Row{"/dev/ttyS01", "/dev/ttyS2", true},
                           Row{"/dev/ttyACM0", "/dev/ttyUSB0", true}, Row{"/dev/ttyUSB", "/dev/ttyUSB0", true},
                           Row{"/dev/ttyUSB0", "/dev/ttyUSB", false}})
        EXPECT_EQ(naturalLess(row.a, row.b), row.less) << row.a << " < " << row.b;
}

// Of two by-id links, usb-FTDI_A is expected over usb-FTDI_B although it is listed last. A list of
// by-path links alone, an empty list and a bare by-id folder all give nothing.
TEST(SerialDevicesTest, TheSystemsWordsAreReadAsUdevAndSysfsWriteThem) {
    EXPECT_EQ(byIdLinkOf("/dev/serial/by-path/pci-0:1.0-port0 /dev/serial/by-id/usb-FTDI_B-if00-port0 "
                         "/dev/serial/by-id/usb-FTDI_A-if00-port0"),
              "/dev/serial/by-id/usb-FTDI_A-if00-port0");
    EXPECT_EQ(byIdLinkOf("/dev/serial/by-path/pci-0:1.0-port0"), "");
    EXPECT_EQ(byIdLinkOf(""), "");
    EXPECT_EQ(byIdLinkOf("/dev/serial/by-id/"), "");
    // The active consoles' line splits on spaces and its trailing newline into kernel names.
    EXPECT_EQ(consoleNames("tty0 ttyS0\n"), (std::set<std::string>{"tty0", "ttyS0"}));
    EXPECT_TRUE(consoleNames("").empty());
}

TEST(SerialDevicesTest, AdaptersAreUsbOrModemClassDevices) {
    // ttyXR0 counts through the record fakes::usbAdapter builds; the bare records below count by
    // path alone.
    EXPECT_TRUE(isAdapter(fakes::usbAdapter("/dev/ttyXR0")));
    EXPECT_TRUE(isAdapter({.path = "/dev/ttyUSB3"}));
    EXPECT_TRUE(isAdapter({.path = "/dev/ttyACM0"}));
    EXPECT_FALSE(isAdapter({.path = "/dev/ttyS0"}));
    EXPECT_FALSE(isAdapter({.path = "/dev/ttyAMA0"}));
}

TEST(SerialDevicesTest, StableNamesComeFromTheByIdLinksThatStillLead) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs of the binary out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("by-id-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "dev");
    fs::create_directories(dir / "by-id");
    std::ofstream(dir / "dev" / "ttyUSB0").put('x');
    // The relative target resolves from the by-id folder, so it leads to dev/ttyUSB0.
    fs::create_symlink("../dev/ttyUSB0", dir / "by-id" / "usb-FTDI_FT232R_A1-if00-port0");
    fs::create_symlink("../dev/ttyUSB9", dir / "by-id" / "usb-gone-if00-port0");  // unplugged
    std::ofstream(dir / "by-id" / "not-a-link").put('x');

    // Only the live link yields a pair, made of the canonical target and the link's path: the
    // unplugged link and the plain file give nothing.
    const auto links = linksByTarget((dir / "by-id").string());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, fs::canonical(dir / "dev" / "ttyUSB0").string());
    EXPECT_EQ(links[0].second, (dir / "by-id" / "usb-FTDI_FT232R_A1-if00-port0").string());
    EXPECT_TRUE(linksByTarget((dir / "none").string()).empty());
    // A live link resolves to its canonical device, and a dangling one comes back unchanged.
    EXPECT_EQ(resolvedDevice(links[0].second), links[0].first);
    EXPECT_EQ(resolvedDevice((dir / "by-id" / "usb-gone-if00-port0").string()),
              (dir / "by-id" / "usb-gone-if00-port0").string());
    // The stored name prefers the record's by-id link, and falls back to its path.
    EXPECT_EQ(storedName(fakes::usbAdapter("/dev/ttyUSB0", links[0].second)), links[0].second);
    EXPECT_EQ(storedName(fakes::usbAdapter("/dev/ttyUSB0")), "/dev/ttyUSB0");
    fs::remove_all(dir);
}

namespace fs = std::filesystem;

// A folder of the test's own, gone with the test.
struct TestFolder {
    // Anything left by an earlier run with the same pid is removed first, so each test starts from
    // an empty folder.
    TestFolder() : path(fs::temp_directory_path() / ("serial-devices-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TestFolder() { fs::remove_all(path); }
    // Paths are relative to the folder, so "sys/..." here is a private tree and never the
    // machine's.
    void write(const fs::path& file, const std::string& text) const {
        fs::create_directories((path / file).parent_path());
        std::ofstream(path / file) << text;
    }
    // A relative target resolves from the link's own folder, which is why the ../ chains below
    // count their levels.
    void link(const fs::path& at, const fs::path& target) const {
        fs::create_directories((path / at).parent_path());
        fs::create_directory_symlink(target, path / at);
    }
    fs::path path;
};

TEST(SerialDevicesTest, SysfsAloneDescribesEachTtyWithHardwareBehindIt) {
    const TestFolder root;
    // The platform's UARTs and the USB adapter, each with its driver.
    root.write("sys/bus/platform/drivers/serial8250/bind", "");
    root.write("sys/bus/usb-serial/drivers/ftdi_sio/bind", "");
    // The modalias and driver link give the platform device its driver name, serial8250.
    root.write("sys/devices/platform/serial8250/modalias", "platform:serial8250");
    root.link("sys/devices/platform/serial8250/driver", "../../../bus/platform/drivers/serial8250");
    const fs::path usb = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";
    for (const auto& [file, text] : std::vector<std::pair<std::string, std::string>>{
             {"idVendor", "0403\n"}, {"idProduct", "6001\n"}, {"manufacturer", "FTDI\n"},
             {"product", "FT232R USB UART\n"}, {"serial", "A1B2C3\n"}})
        root.write(usb / file, text);
    root.write(usb / "1-1:1.0/ttyUSB0/port_number", "0\n");
    // From the ttyUSB0 folder, seven steps up (1-1:1.0, 1-1, usb1, 0000:00:14.0, pci0000:00,
    // devices, sys) reach sys, so the link leads to sys/bus/usb-serial/drivers/ftdi_sio.
    root.link(usb / "1-1:1.0/ttyUSB0/driver", "../../../../../../../bus/usb-serial/drivers/ftdi_sio");
    // The ttys, in no particular order.
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"ttyS10", "0"}, {"ttyS1", "4"}, {"ttyS2", "4"}}) {
        root.write("sys/class/tty/" + name + "/type", type + "\n");
        // DEVNAME gives the node's name under the dev folder.
        root.write("sys/class/tty/" + name + "/uevent", "MAJOR=4\nDEVNAME=" + name + "\n");
        root.link("sys/class/tty/" + name + "/device", "../../../devices/platform/serial8250");
    }
    root.write("sys/class/tty/ttyUSB0/uevent", "MAJOR=188\nDEVNAME=ttyUSB0\n");
    // substr(4) drops the leading "sys/" from the USB path, because ../../../ from
    // sys/class/tty/ttyUSB0 already stands at sys.
    root.link("sys/class/tty/ttyUSB0/device", "../../../" + (usb / "1-1:1.0/ttyUSB0").string().substr(4));
    // tty0 and ptmx get no device link, so no hardware stands behind them.
    root.write("sys/class/tty/tty0/uevent", "DEVNAME=tty0\n");
    // ttyS1 is listed among the active consoles, so its record is marked console.
    root.write("sys/class/tty/console/active", "tty0 ttyS1\n");
    root.write("sys/class/tty/ptmx/uevent", "DEVNAME=ptmx\n");
    for (const char* node : {"ttyS1", "ttyS2", "ttyS10", "ttyUSB0"}) root.write(fs::path("dev") / node, "");
    root.link("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "../../ttyUSB0");

    const std::string dev = (root.path / "dev").string();
    // The scan takes the sysfs root, the folder of device nodes, and the by-id folder whose links
    // give stable names.
    const auto found = scanSysfs((root.path / "sys").string(), dev, dev + "/serial/by-id");

    // The expected records run in natural order, ttyS1 before ttyS10 although ttyS10 was written
    // first, with the adapter after the built-in ports.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], builtIn(dev + "/ttyS1", 4, true));
    EXPECT_EQ(found[1], builtIn(dev + "/ttyS2"));
    EXPECT_EQ(found[2], builtIn(dev + "/ttyS10", 0));
    // The USB fields come from the device folder above the interface, with newlines stripped and
    // idVendor 0403 read as hex 0x0403; the product line becomes the description.
    const SerialDevice adapter{.path = dev + "/ttyUSB0",
                               .description = "FT232R USB UART",
                               .manufacturer = "FTDI",
                               .serialNumber = "A1B2C3",
                               .vendorId = 0x0403,
                               .productId = 0x6001,
                               .byIdLink = dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0",
                               .driver = "ftdi_sio"};
    EXPECT_EQ(found[3], adapter);
    // A missing sysfs root gives an empty list rather than an error.
    EXPECT_TRUE(scanSysfs((root.path / "none").string(), dev, dev).empty());
}

// What the system says of a device without anyone opening it, on devices of the test's
// own: a free pty, one another process holds, and paths that lead to no tty.
TEST(SerialDevicesTest, ALookSaysWhatKeepsADeviceFromUseWithoutOpeningIt) {
    const TestFolder folder;
    fakes::PtyPair free;
    fakes::PtyPair held;
    ASSERT_FALSE(free.slave().empty());
    ASSERT_FALSE(held.slave().empty());
    // The holder is a separate process named port-holder that keeps the held slave exclusively
    // open.
    const fakes::ExclusiveHolder holder(held.slave());
    ASSERT_TRUE(holder.holding());
    folder.write("file", "");
    fs::create_symlink(folder.path / "unplugged", folder.path / "gone-link");

    // A default PortFault means nothing keeps the device from use.
    EXPECT_EQ(lookAtDevice(free.slave()), PortFault{});
    const PortFault inUse = lookAtDevice(held.slave());
    EXPECT_EQ(inUse.kind, PortFaultKind::InUse);
    EXPECT_EQ(inUse.holders, (std::vector<PortHolder>{{holder.pid(), "port-holder"}}));
    EXPECT_EQ(lookAtDevice((folder.path / "unplugged").string()).kind, PortFaultKind::NoSuchDevice);
    const PortFault dangling = lookAtDevice((folder.path / "gone-link").string());
    EXPECT_EQ(dangling.kind, PortFaultKind::NoSuchDevice);
    // The flag tells a link left behind by an unplugged device from a path that never existed.
    EXPECT_TRUE(dangling.danglingLink);
    EXPECT_EQ(lookAtDevice((folder.path / "file").string()).kind, PortFaultKind::NotSerial);

    // Locks in the test's own lock folder: a live one names its process, a stale one
    // this user may remove is no reason; the look removes neither.
    ::setenv("PANELSMITH_LOCK_DIRS", folder.path.c_str(), 1);
    const fs::path lock = folder.path / lockFileName(free.slave());
    // The pid follows six spaces, so the look must read a pid that has leading blanks.
    std::ofstream(lock) << std::string(6, ' ') << holder.pid() << "\n";
    const PortFault locked = lookAtDevice(free.slave());
    EXPECT_EQ(locked.kind, PortFaultKind::InUse);
    EXPECT_EQ(locked.lockFile, lock.string());
    // The child exits at once and is reaped, which leaves a pid of an ended process and so a stale
    // lock.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    std::ofstream(lock) << std::string(6, ' ') << ended << "\n";
    EXPECT_EQ(lookAtDevice(free.slave()), PortFault{});
    // The look only reads: it leaves the stale lock file in place.
    EXPECT_TRUE(fs::exists(lock));
    ::unsetenv("PANELSMITH_LOCK_DIRS");
    // Root passes permission bits, so the refusal can only be seen as another user.
    if (::geteuid() != 0) {
        // Permissions bind everyone but root.
        fs::permissions(free.slave(), fs::perms::none);
        EXPECT_EQ(lookAtDevice(free.slave()).kind, PortFaultKind::PermissionDenied);
        EXPECT_FALSE(userMayOpen(free.slave()));
    }
}

}  // namespace
}  // namespace panelsmith::platform
