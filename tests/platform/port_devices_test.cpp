#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fakes/fakes.h"
#include "platform/port_devices.h"
#include "platform/serial_devices.h"

namespace panelsmith::platform {
namespace {

SerialDevice builtIn(std::string path) { return {.path = std::move(path), .description = "ttyS"}; }

struct ChoiceCase {
    const char* name;
    std::vector<SerialDevice> listed;
    std::set<std::string> opening;  // built-in ports that open
    std::string com1Setting, com2Setting;
    std::vector<std::string> expected;
    std::vector<std::string> probed;  // the built-in ports asked, in order
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

struct ComDeviceChoiceTest : ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ComDeviceChoiceTest, TakesDevicesTheMachineHasAndNeverOverridesTheSettings) {
    const ChoiceCase& c = GetParam();
    fakes::MemorySettings settings;
    if (!c.com1Setting.empty()) settings.write(kPortsGroup, "COM1", c.com1Setting);
    if (!c.com2Setting.empty()) settings.write(kPortsGroup, "COM2", c.com2Setting);
    std::vector<std::string> probed;
    const auto chosen = chooseComDevices(settings, c.listed, [&](const std::string& device) {
        probed.push_back(device);
        return c.opening.contains(device);
    });
    EXPECT_EQ(chosen, c.expected);
    EXPECT_EQ(probed, c.probed);
    // The choice is never written back: the settings keep only what the operator set.
    EXPECT_EQ(settings.values.size(), (c.com1Setting.empty() ? 0u : 1u) + (c.com2Setting.empty() ? 0u : 1u));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComDeviceChoiceTest,
    ::testing::Values(
        ChoiceCase{"NothingListedKeepsTheFixedDefaults", {}, {}, "", "", {"/dev/ttyS0", "/dev/ttyS1"}, {}},
        ChoiceCase{"BuiltInPortsThatOpenComeFirst",
                   {builtIn("/dev/ttyS0"), builtIn("/dev/ttyS1"), fakes::usbAdapter("/dev/ttyUSB0")},
                   {"/dev/ttyS1"}, "", "", {"/dev/ttyS1", "/dev/ttyUSB0"}, {"/dev/ttyS0", "/dev/ttyS1"}},
        ChoiceCase{"AdaptersInTheOrderOfTheirPathsUnderTheirStableNames",
                   {fakes::usbAdapter("/dev/ttyUSB10"), fakes::usbAdapter("/dev/ttyUSB2", "/dev/serial/by-id/usb-FTDI_A"),
                    builtIn("/dev/ttyS0")},
                   {}, "", "", {"/dev/serial/by-id/usb-FTDI_A", "/dev/ttyUSB10"}, {"/dev/ttyS0"}},
        ChoiceCase{"ModemClassAdaptersCountWithoutUsbIds",
                   {{.path = "/dev/ttyACM0"}}, {}, "", "", {"/dev/ttyACM0", "/dev/ttyS1"}, {}},
        ChoiceCase{"TheSettingsWinAndTheirDeviceIsNotGivenTwice",
                   {fakes::usbAdapter("/dev/ttyUSB0"), fakes::usbAdapter("/dev/ttyUSB1")}, {}, "", "/dev/ttyUSB0",
                   {"/dev/ttyUSB1", "/dev/ttyUSB0"}, {}},
        ChoiceCase{"BothMappedAsksNothing",
                   {builtIn("/dev/ttyS0"), fakes::usbAdapter("/dev/ttyUSB0")}, {"/dev/ttyS0"}, "/tmp/a", "/tmp/b",
                   {"/tmp/a", "/tmp/b"}, {}},
        ChoiceCase{"ABuiltInPortThatFailsLeavesTheFixedDefault",
                   {builtIn("/dev/ttyS0"), builtIn("/dev/ttyS1")}, {"/dev/ttyS0"}, "", "",
                   {"/dev/ttyS0", "/dev/ttyS1"}, {"/dev/ttyS0", "/dev/ttyS1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialDevicesTest, AdaptersAreUsbOrModemClassDevices) {
    EXPECT_TRUE(isAdapter(fakes::usbAdapter("/dev/ttyXR0")));
    EXPECT_TRUE(isAdapter({.path = "/dev/ttyUSB3"}));
    EXPECT_TRUE(isAdapter({.path = "/dev/ttyACM0"}));
    EXPECT_FALSE(isAdapter({.path = "/dev/ttyS0"}));
    EXPECT_FALSE(isAdapter({.path = "/dev/ttyAMA0"}));
}

TEST(SerialDevicesTest, StableNamesComeFromTheByIdLinksThatStillLead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("by-id-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "dev");
    fs::create_directories(dir / "by-id");
    std::ofstream(dir / "dev" / "ttyUSB0").put('x');
    fs::create_symlink("../dev/ttyUSB0", dir / "by-id" / "usb-FTDI_FT232R_A1-if00-port0");
    fs::create_symlink("../dev/ttyUSB9", dir / "by-id" / "usb-gone-if00-port0");  // unplugged
    std::ofstream(dir / "by-id" / "not-a-link").put('x');

    const auto links = linksByTarget((dir / "by-id").string());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, fs::canonical(dir / "dev" / "ttyUSB0").string());
    EXPECT_EQ(links[0].second, (dir / "by-id" / "usb-FTDI_FT232R_A1-if00-port0").string());
    EXPECT_TRUE(linksByTarget((dir / "none").string()).empty());
    EXPECT_EQ(resolvedDevice(links[0].second), links[0].first);
    EXPECT_EQ(resolvedDevice((dir / "by-id" / "usb-gone-if00-port0").string()),
              (dir / "by-id" / "usb-gone-if00-port0").string());
    EXPECT_EQ(storedName(fakes::usbAdapter("/dev/ttyUSB0", links[0].second)), links[0].second);
    EXPECT_EQ(storedName(fakes::usbAdapter("/dev/ttyUSB0")), "/dev/ttyUSB0");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace panelsmith::platform
