#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/run_settings.h"
#include "fakes/fakes.h"
#include "platform/serial_devices.h"

namespace panelsmith::cli {
namespace {

// The Com port a run names (or the settings choose) is the device the window's Com Port
// menu shows for it: the operator's mapping, else the machine's device chosen as the
// window chooses; a device path is taken as it stands.
struct RunDeviceCase {
    const char* name;
    std::optional<std::string> port;
    std::vector<std::pair<std::string, std::string>> settings;  // "group/key", value
    std::vector<platform::SerialDevice> listed;
    std::string expected;
    /// The Com port the run's messages name.
    int comPort;
};
void PrintTo(const RunDeviceCase& c, std::ostream* os) { *os << c.name; }

struct RunDeviceTest : ::testing::TestWithParam<RunDeviceCase> {};

TEST_P(RunDeviceTest, IsTheDeviceTheComPortMenuShows) {
    const RunDeviceCase& c = GetParam();
    fakes::MemorySettings settings;
    for (const auto& [key, value] : c.settings) {
        const auto slash = key.find('/');
        settings.write(key.substr(0, slash), key.substr(slash + 1), value);
    }
    std::vector<std::string> probed;
    const std::string device = runDevice(settings, c.port, c.listed, [&](const std::string& path) {
        probed.push_back(path);
        return false;  // no built-in port of these machines has hardware behind it
    });
    EXPECT_EQ(device, c.expected);
    EXPECT_EQ(runComPort(settings, c.port), c.comPort);
    // A device named on the command line is used as it stands: nothing else is opened.
    if (c.port && c.port->front() == '/') {
        EXPECT_TRUE(probed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunDeviceTest,
    ::testing::Values(
        RunDeviceCase{"APathIsTakenAsItStands", "/dev/pts/7", {}, {fakes::usbAdapter("/dev/ttyUSB0")}, "/dev/pts/7", 1},
        RunDeviceCase{"AnUnmappedCom1IsTheMachinesFirstAdapter", "COM1", {},
                      {fakes::usbAdapter("/dev/ttyUSB1"), fakes::usbAdapter("/dev/ttyUSB0")}, "/dev/ttyUSB0", 1},
        RunDeviceCase{"AnUnmappedCom2IsTheNextAdapter", "com2", {},
                      {fakes::usbAdapter("/dev/ttyUSB1"), fakes::usbAdapter("/dev/ttyUSB0")}, "/dev/ttyUSB1", 2},
        RunDeviceCase{"TheOperatorsMappingWins", "COM1", {{"Ports/COM1", "/dev/ttyS3"}},
                      {fakes::usbAdapter("/dev/ttyUSB0")}, "/dev/ttyS3", 1},
        RunDeviceCase{"AMappedCom1LeavesTheFirstAdapterToCom2", "COM2", {{"Ports/COM1", "/dev/ttyS3"}},
                      {fakes::usbAdapter("/dev/ttyUSB0")}, "/dev/ttyUSB0", 2},
        RunDeviceCase{"WithoutAPortTheChosenComPortsDevice", std::nullopt, {{"File/Comm", "2"}},
                      {fakes::usbAdapter("/dev/ttyUSB0"), fakes::usbAdapter("/dev/ttyUSB1")}, "/dev/ttyUSB1", 2},
        RunDeviceCase{"NothingListedLeavesThePortWithoutADevice", "COM2", {}, {}, "", 2}));

}  // namespace
}  // namespace panelsmith::cli
