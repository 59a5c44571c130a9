/*
 * Starts the program on a fake platform and checks what startup leaves behind: the stored File
 * settings, the layout chosen from the stored CardType, the splash and its timer, the fixed link
 * messages and CRC table, and the About box. The fake clock drives every step. start returns only
 * once the splash has been dismissed or has timed out, so timers created on platform.clock before
 * start fire inside it and let a test look at the window partway through startup. Closing or
 * exiting ends the program, stops its timers and makes later waits return at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/current_card.h"
#include "app/startup.h"
#include "fakes/program_fixture.h"
#include "window/frame.h"

namespace panelsmith::app {
namespace {

using fakes::ProgramFixture;
using platform::Millis;
using window::MenuItem;

// Deriving from ProgramFixture as well as Test puts platform, start(), p() and form() directly in
// each test's scope.
class StartupTest : public ::testing::Test, public ProgramFixture {
protected:
    // Gives nullopt when the key was never written, unlike read, which falls back to a default.
    std::optional<std::string> setting(std::string_view key) { return platform.settings.stored("File", key); }
};

TEST_F(StartupTest, FirstRunLaysOutCardTypeOneAndStoresSettings) {
    // Seeded with 1 so the check below proves that start writes Speed back as 0 rather than
    // keeping what it found.
    platform.settings.write("File", "Speed", "1");
    start();
    EXPECT_EQ(GetCurrentCardType(p()), setup::CardType::SingleInput);
    EXPECT_EQ(setting("CardType"), "1");
    EXPECT_EQ(setting("Speed"), "0");
    EXPECT_TRUE(form().shown());
    EXPECT_TRUE(form().tabVisible());
    EXPECT_EQ(form().statusPanel(1), "Z410QRL");
    EXPECT_EQ(form().lbl(window::names::CardTypeCaption).caption(), "Z410QRL");
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_EQ(form().tabGeometry().top, 555);
    EXPECT_EQ(p().state.setupVersionZ410, 11);
    EXPECT_EQ(p().state.setupVersionZ411, 3);
    EXPECT_EQ(p().state.fileName, "untitled");
    EXPECT_TRUE(form().menuItem(MenuItem::CardTypeZ410).checked);
    EXPECT_FALSE(form().menuItem(MenuItem::CardTypeZ411).checked);
    EXPECT_TRUE(p().state.started);
}

struct StoredCardType {
    const char* name;
    // nullptr leaves the key unwritten, which covers a first run.
    const char* stored;  // nullptr = missing
    int cardType;
    const char* storedAfter;
};
// Lets gtest print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const StoredCardType& c, std::ostream* os) { *os << c.name; }

class StoredCardTypeTest : public StartupTest, public ::testing::WithParamInterface<StoredCardType> {};

TEST_P(StoredCardTypeTest, StartsOnTheStoredTypeOrTypeOne) {
    const auto& c = GetParam();
    // The key is written in lower case but read back as CardType, so start has to find it under
    // either spelling.
    if (c.stored) platform.settings.write("File", "cardtype", c.stored);
    start();
    EXPECT_EQ(GetCurrentCardType(p()), setup::CardType{c.cardType});
    EXPECT_EQ(platform.settings.read("File", "CardType", "?"), c.storedAfter);
    EXPECT_EQ(form().fra(window::names::InputSelectorFrame).visible(), c.cardType == 2);
    EXPECT_EQ(form().selectedPage(), c.cardType == 2 ? 1 : 0);
    EXPECT_EQ(form().pageAvailable(0), c.cardType == 1);
}

// Only 1 and 2 select a type, with surrounding spaces allowed. Zero, out-of-range, negative and
// partly numeric values all fall back to type 1, and start stores the type it chose. The lambda
// turns each case name into the test's name.
INSTANTIATE_TEST_SUITE_P(Settings, StoredCardTypeTest,
                         ::testing::Values(StoredCardType{"Missing", nullptr, 1, "1"},
                                           StoredCardType{"One", "1", 1, "1"},
                                           StoredCardType{"Two", "2", 2, "2"},
                                           StoredCardType{"TwoInSpaces", " 2 ", 2, "2"},
                                           StoredCardType{"Zero", "0", 1, "1"},
                                           StoredCardType{"Three", "3", 1, "1"},
                                           StoredCardType{"MinusOne", "-1", 1, "1"},
                                           StoredCardType{"Letters", "abc", 1, "1"},
                                           StoredCardType{"TwoAndALetter", "2x", 1, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, DualInputStartShowsInputA) {
    platform.settings.write("File", "CardType", "2");
    start();
    EXPECT_EQ(form().cmd(window::names::InputAButton).backColor(), window::kBlack);
    EXPECT_EQ(form().cmd(window::names::InputBButton).backColor(), window::kButtonFace);
    EXPECT_EQ(form().lbl(window::names::InputCaption).caption(), "Input A");
    EXPECT_EQ(form().statusPanel(1), "Z411QRL-PX");
    EXPECT_EQ(p().state.transSetup.size(), 348u);
}

TEST_F(StartupTest, NoPagesAndNoCommandsUntilTheLayoutIsDone) {
    // Look at the window while the splash is up, i.e. between hiding the pages and the layout.
    bool checked = false;
    // The timer fires one second in, while start is still running the clock for the splash. The
    // flag keeps the checks to the first tick and shows below that the timer fired at all.
    auto probe = platform.clock.create(Millis{1000}, [&] {
        if (checked) return;
        checked = true;
        EXPECT_FALSE(form().tabVisible());
        EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
        EXPECT_FALSE(form().lbl(window::names::CardTypeCaption).visible());
        EXPECT_EQ(form().statusPanel(1), "No configuration loaded");
        EXPECT_FALSE(form().menuItem(MenuItem::FileNew).enabled);
        EXPECT_FALSE(form().toolbarButton(window::ToolbarButton::Get).enabled);
    });
    probe->setEnabled(true);
    start();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(form().menuItem(MenuItem::FileNew).enabled);
    EXPECT_TRUE(form().toolbarButton(window::ToolbarButton::Get).enabled);
}

TEST_F(StartupTest, FixedMessagesAndCrcTable) {
    start();
    const link::LinkState& link = p().link.state;
    EXPECT_EQ(link.serialNumberMessage.size(), 6u);
    EXPECT_EQ(link.serialNumberMessage[0], 2);
    const std::vector<std::uint8_t> appId = {4, 'Q', 'R', 'L', 'S', 'E', 'T', 0, 0, 0, 0};
    EXPECT_EQ(link.appIdMessage, appId);
    EXPECT_EQ(link.type3Message, std::vector<std::uint8_t>{3});
    EXPECT_EQ(link.getConfigMessage, (std::vector<std::uint8_t>{21, 0}));
    EXPECT_EQ(link.sendConfigMessage, std::vector<std::uint8_t>{22});
    EXPECT_EQ(link.baudRateMessage, (std::vector<std::uint8_t>{25, 4, 176}));
    EXPECT_EQ(link.crcTable[0], 0u);
    // Entry 1 of a CRC-16 table built most significant bit first equals its polynomial, here
    // 0x1021.
    EXPECT_EQ(link.crcTable[1], 0x1021u);
    EXPECT_EQ(link.crcTable[255], 0x1EF0u);
    EXPECT_EQ(link.txSequence, 0);
}

TEST_F(StartupTest, SplashClosesByItselfAfterFourSeconds) {
    start();
    // start runs the fake clock until the splash timer's four-second tick closes the splash.
    EXPECT_EQ(platform.clock.now(), Millis{4000});
    EXPECT_FALSE(p().splash.visible);
    EXPECT_FALSE(p().timers.tmrSplash->enabled());
    EXPECT_EQ(p().splash.versionCaption, "Version 1.1.6");
}

TEST_F(StartupTest, SplashClickShowsTheWindowAtOnceAndTheTimerTicksOnceMore) {
    // A click one second in dismisses the splash early, and onFormChanged records whether the
    // window became shown at that moment.
    auto click = platform.clock.create(Millis{1000}, [&] { splashDismissed(p()); });
    click->setEnabled(true);
    bool shownAtClick = false;
    form().onFormChanged = [&](window::FormPart part) {
        if (part == window::FormPart::Window && form().shown()) shownAtClick = platform.clock.now() == Millis{1000};
    };
    start();
    // Disabled so that the click does not fire again while the clock is advanced below.
    click->setEnabled(false);
    EXPECT_TRUE(shownAtClick);
    EXPECT_EQ(platform.clock.now(), Millis{1000});
    EXPECT_TRUE(p().timers.tmrSplash->enabled());  // still running: it switches itself off at its tick
    // Reaching the original four-second tick lets the splash timer switch itself off without
    // showing any message box.
    platform.clock.advance(Millis{3000});
    EXPECT_FALSE(p().timers.tmrSplash->enabled());
    EXPECT_TRUE(form().shown());
    EXPECT_TRUE(platform.messageBox.shown.empty());
}

TEST_F(StartupTest, ExitWithoutConnectionEndsQuietly) {
    start();
    bool ended = false;
    p().onEnded = [&] { ended = true; };
    form().operatorClickMenu(MenuItem::FileExit);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(form().shown());
    EXPECT_TRUE(platform.messageBox.shown.empty());
    EXPECT_TRUE(platform.clock.shuttingDown());
}

TEST_F(StartupTest, CloseBoxStopsEveryTimerAndEndsWaits) {
    start();
    for (auto* timer : {p().link.timers.timeComCon.get(), p().link.timers.RetranTimer.get(), p().link.timers.AckPause.get(),
                        p().link.timers.tSendRec.get(), p().link.timers.tmrBaudChange.get()})
        timer->setEnabled(true);
    form().operatorClose();
    EXPECT_TRUE(p().ended());
    for (auto* timer : {p().link.timers.timeComCon.get(), p().link.timers.RetranTimer.get(), p().link.timers.AckPause.get(),
                        p().link.timers.tSendRec.get(), p().link.timers.tmrBaudChange.get(), p().timers.tmrSplash.get()})
        EXPECT_FALSE(timer->enabled());
    // A wait begun afterwards returns at once instead of waiting out its time.
    const auto before = platform.clock.now();
    // The predicate never holds and the limit is 20 seconds, yet the call returns false with the
    // clock unmoved because the program has ended.
    EXPECT_FALSE(platform.clock.waitUntil([] { return false; }, Millis{20000}));
    EXPECT_EQ(platform.clock.now(), before);
}

TEST_F(StartupTest, AboutFormCaptionsAndSystemInformation) {
    start();
    form().operatorClickMenu(MenuItem::HelpAbout);
    EXPECT_TRUE(p().about.visible);
    EXPECT_EQ(p().about.formCaption, "About Ombrix QRL Panelsmith");
    EXPECT_EQ(p().about.title, "Ombrix QRL Panelsmith (Release 1.1.6)");
    EXPECT_NE(p().about.supports.find("\n        Z410QRL (A-G) firmware 2v0 or greater\n"), std::string::npos);
    // With the launcher unavailable the request shows one box with no icon and leaves the About
    // box open; once the launcher is available, the second call adds no box.
    StartSysInfo(p());
    ASSERT_EQ(platform.messageBox.shown.size(), 1u);
    EXPECT_EQ(platform.messageBox.shown[0].text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(platform.messageBox.shown[0].icon, platform::MessageIcon::None);
    EXPECT_TRUE(p().about.visible);
    platform.launcher.available = true;
    StartSysInfo(p());
    EXPECT_EQ(platform.messageBox.shown.size(), 1u);
    aboutOk(p());
    EXPECT_FALSE(p().about.visible);
}

TEST_F(StartupTest, HelpContentsAndSpeedMenuAreNeverOffered) {
    start();
    EXPECT_FALSE(form().menuItem(MenuItem::HelpContents).visible);
    EXPECT_FALSE(form().menuItem(MenuItem::OptionsSpeed).visible);
}

}  // namespace
}  // namespace panelsmith::app
