#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/link_commands.h"
#include "app/application.h"
#include "app/program.h"
#include "fakes/fakes.h"
#include "link/port_choice.h"
#include "link/link.h"

namespace panelsmith::link {
namespace {

using window::MenuItem;

constexpr const char* kCom1 = "/dev/test-com1";
constexpr const char* kCom2 = "/dev/test-com2";

struct ComPortsTest : ::testing::Test {
    fakes::FakePlatform platform;
    app::Application application{platform.services};
    app::Program& program = application.program();

    ComPortsTest() {
        platform.settings.write(platform::kPortsGroup, "COM1", kCom1);
        platform.settings.write(platform::kPortsGroup, "COM2", kCom2);
    }
    void usable(std::set<std::string> devices) {
        // An empty device set means "every device exists" to the fake; a name that
        // exists nowhere stands for "none".
        platform.serial.devices = devices.empty() ? std::set<std::string>{"/dev/none"} : devices;
    }
    const window::MenuEntry& item(window::MenuItem name) { return program.form.menuItem(name); }
    std::optional<std::string> storedComm() { return platform.settings.stored(platform::kFileGroup, "Comm"); }
};

struct MenuCase {
    const char* name;
    std::set<std::string> devices;
    std::optional<std::string> comm;  // stored before, nullopt = never stored
    bool com1Shown, com2Shown, separatorShown;
    bool com1Checked, com2Checked;
    int comPort;
    std::optional<std::string> commAfter;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

struct ComPortMenuTest : ComPortsTest, ::testing::WithParamInterface<MenuCase> {};

TEST_P(ComPortMenuTest, ShowsUsablePortsAndKeepsTheChoice) {
    const MenuCase& c = GetParam();
    usable(c.devices);
    if (c.comm) platform.settings.write(platform::kFileGroup, "Comm", *c.comm);

    com_start(program.link);

    EXPECT_EQ(item(MenuItem::ComPort1).visible, c.com1Shown);
    EXPECT_EQ(item(MenuItem::ComPort2).visible, c.com2Shown);
    EXPECT_EQ(item(MenuItem::ComPortSeparator).visible, c.separatorShown);
    EXPECT_TRUE(item(MenuItem::ComPortRefresh).visible);
    EXPECT_EQ(item(MenuItem::ComPort1).checked, c.com1Checked);
    EXPECT_EQ(item(MenuItem::ComPort2).checked, c.com2Checked);
    EXPECT_EQ(program.link.session.ports.comPort, c.comPort);
    EXPECT_EQ(storedComm(), c.commAfter);
    // A probe leaves no port open and shows nothing.
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(platform.messageBox.shown.empty());
}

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

TEST_F(ComPortsTest, ClickingAPortMovesTheCheckAndStoresIt) {
    usable({kCom1, kCom2});
    com_start(program.link);
    ASSERT_TRUE(item(MenuItem::ComPort1).checked);

    platform.settings.values.erase("File/Comm");
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPort1);  // already checked: nothing
    EXPECT_EQ(storedComm(), std::nullopt);

    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPort2);
    EXPECT_FALSE(item(MenuItem::ComPort1).checked);
    EXPECT_TRUE(item(MenuItem::ComPort2).checked);
    EXPECT_EQ(program.link.session.ports.comPort, 2);
    EXPECT_EQ(storedComm(), "2");
    EXPECT_EQ(chosenPortDevice(program.link), kCom2);
    EXPECT_EQ(platform.serial.opened.size(), 2u) << "choosing a port opens nothing";
}

TEST_F(ComPortsTest, OnlyTheFirstFourPortsCanBeAvailable) {
    usable({kCom1, kCom2});
    com_start(program.link);
    EXPECT_TRUE(IsComPortAvailable(program.link, 1));
    EXPECT_TRUE(IsComPortAvailable(program.link, 2));
    for (int port : {0, -1, 3, 4, 5, 16, 17}) EXPECT_FALSE(IsComPortAvailable(program.link, port)) << port;
}

TEST_F(ComPortsTest, RefreshProbesAgainAndOpensNothing) {
    usable({kCom1});
    com_start(program.link);
    platform.serial.opened.clear();
    usable({kCom1, kCom2});
    platform.settings.write(platform::kFileGroup, "Comm", "2");

    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);

    // Two probes of both ports, and no connection.
    EXPECT_EQ(platform.serial.opened, (std::vector<std::string>{kCom1, kCom2, kCom1, kCom2}));
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(item(MenuItem::ComPort2).visible);
    EXPECT_TRUE(item(MenuItem::ComPort2).checked);
    EXPECT_FALSE(program.link.state.refreshingComPorts);
    EXPECT_FALSE(program.link.timers.timeComCon->enabled());
    EXPECT_TRUE(platform.serial.written.empty());
    EXPECT_TRUE(platform.messageBox.shown.empty());
}

TEST_F(ComPortsTest, RefreshWithNoPortSaysSo) {
    usable({});
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_EQ(platform.messageBox.shown[0].text,
              "All Com ports are currently connected to other programs or are not available.\n\n"
              "QRL Panelsmith requires an available Com port to communicate with Ombrix QRL cards.  "
              "Ensure at least one Com port is free and try again.");
    EXPECT_EQ(platform.messageBox.shown[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_FALSE(item(MenuItem::ComPort1).visible);
    EXPECT_FALSE(item(MenuItem::ComPortSeparator).visible);
}

TEST_F(ComPortsTest, RefreshDoesNothingWhileATransferRuns) {
    usable({kCom1, kCom2});
    program.link.session.transfer.kind = TransferKind::Send;
    app::mnuOptionsComPortContents_Click(program, MenuItem::ComPortRefresh);
    EXPECT_TRUE(platform.serial.opened.empty());
}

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

}  // namespace
}  // namespace panelsmith::link
