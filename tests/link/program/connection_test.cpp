// How connections end: every close reason with its message, the watchdog, the
// keep-alive, the transfer watchdog, one transfer at a time and shut-down.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/commands.h"
#include "app/current_card.h"
#include "app/startup.h"
#include "app/texts.h"
#include "dialogue_fixture.h"
#include "link/connection.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "formats/single11/format11.h"
#include "window/frame.h"

namespace panelsmith::link::testing {
namespace {

enum class Transfer { Retrieve, Send };

struct EndCase {
    const char* name;
    Transfer transfer;
    std::optional<CardOptions> card;  // nullopt: nothing answers on the line
    std::vector<std::string> boxes;
    std::optional<CloseReason> closeReason;  // of the close that closed the port; nullopt: closed otherwise
    Millis within;  // the transfer has ended by then (virtual time from its start)
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

struct ConnectionEndTest : DialogueTest, ::testing::WithParamInterface<EndCase> {};

TEST_P(ConnectionEndTest, EndsWithItsMessageAndNeverHangs) {
    const EndCase& c = GetParam();
    if (c.card) plug(*c.card);
    // TransSetup as the window builds it, so that a rebuild after a refusal equals it.
    const Bytes windowImage = formats::single11::buildImage(p.form);
    p.state.transSetup = windowImage;
    const int sliderBefore = p.form.sld(window::names::FineAdjustLevel1).value();
    const Millis start = now();

    if (c.transfer == Transfer::Retrieve)
        GetClicked(p.link);
    else
        SendConfiguration(p.link);

    EXPECT_EQ(boxes(), c.boxes) << (c.card ? transcript() : "");
    EXPECT_EQ(p.link.session.lastCloseReason, c.closeReason);
    EXPECT_LE(now() - start, c.within);
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(commandsEnabled());
    EXPECT_EQ(p.link.session.transfer.kind, TransferKind::None);
    for (auto* timer : {p.link.timers.timeComCon.get(), p.link.timers.RetranTimer.get(), p.link.timers.tSendRec.get(),
                        p.link.timers.tmrBaudChange.get()})
        EXPECT_FALSE(timer->enabled());
    // Nothing was shown in the window and nothing of its image changed.
    EXPECT_EQ(p.form.sld(window::names::FineAdjustLevel1).value(), sliderBefore);
    if (c.transfer == Transfer::Retrieve) {
        EXPECT_EQ(p.state.transSetup, windowImage);
    }
    EXPECT_EQ(p.state.cardName, app::kZ410Name);
    EXPECT_EQ(p.form.statusPanel(2), "");
}

const std::string kUnknownDeviceBox = "Unknown device.  Check communications.";
const std::string kDataNotTransmittedBox = "Data could not be transmitted.  Card may be busy.  Please try again.";

std::vector<EndCase> endCases() {
    Bytes wrongLength(150, 0);
    wrongLength[0] = 24;
    wrongLength[1] = 11;
    return {
        {"SilentDevice", Transfer::Retrieve, std::nullopt, {app::text::kNotAnOmbrixCard}, std::nullopt, Millis{11000}},
        {"CardThatNeverAsksForASerialNumber", Transfer::Send, withFault(FaultKind::Withhold, 1),
         {app::text::kNotAnOmbrixCard}, std::nullopt, Millis{11000}},
        {"CardThatNeverAsksForTheApplicationId", Transfer::Retrieve, withFault(FaultKind::Withhold, 3),
         {app::text::kErrorEstablishing}, CloseReason::NoConnection, Millis{45000}},
        {"CardThatNeverIdentifiesItself", Transfer::Retrieve, withFault(FaultKind::Withhold, 4),
         {app::text::kErrorEstablishing}, CloseReason::NoConnection, Millis{45000}},
        {"AnotherDeviceOnTheLine", Transfer::Retrieve, withFault(FaultKind::StrayBefore, 1), {kUnknownDeviceBox},
         CloseReason::UnknownDevice, Millis{11000}},
        {"SynDuringTheConnection", Transfer::Retrieve, withFault(FaultKind::SynBefore, 24), {kDataNotTransmittedBox},
         CloseReason::SynReceived, Millis{5000}},
        {"CardThatNeverSendsItsImage", Transfer::Retrieve, withFault(FaultKind::Withhold, 24),
         {kDataNotTransmittedBox}, CloseReason::GivenUp, Millis{25000}},
        {"CardThatNeverAnswersTheAnnouncement", Transfer::Send, withFault(FaultKind::Withhold, 23),
         {kDataNotTransmittedBox}, CloseReason::GivenUp, Millis{25000}},
        // Given up once the card has been silent for 20 s (it identified itself within 5 s).
        {"CardThatIgnoresTheRequest", Transfer::Retrieve, withFault(FaultKind::Ignore, 21, -1),
         {kDataNotTransmittedBox}, CloseReason::GivenUp, Millis{25000}},
        {"CardThatIgnoresTheImage", Transfer::Send, withFault(FaultKind::Ignore, 24, -1), {kDataNotTransmittedBox},
         CloseReason::GivenUp, Millis{25000}},
        // A card that falls silent once it has identified itself: after the request, in
        // the middle of its image, before its version answer. Given up 20 s after it was
        // last heard (the keep-alive it no longer answers must not stretch that).
        {"CardFallsSilentAfterTheRequest", Transfer::Retrieve, withFault(FaultKind::QuietBefore, 24),
         {kDataNotTransmittedBox}, CloseReason::GivenUp, Millis{25000}},
        {"CardFallsSilentInTheMiddleOfItsImage", Transfer::Retrieve, withFault(FaultKind::CutShort, 24),
         {kDataNotTransmittedBox}, CloseReason::GivenUp, Millis{25000}},
        {"CardFallsSilentBeforeTheVersionAnswer", Transfer::Send, withFault(FaultKind::QuietBefore, 23),
         {kDataNotTransmittedBox}, CloseReason::GivenUp, Millis{25000}},
        // The device looked at again is gone: the box says so.
        {"PortVanishesBeforeTheImage", Transfer::Retrieve, withFault(FaultKind::VanishBefore, 24),
         {std::string(app::text::kPortUnexpectedlyClosed) +
          "\n\nCom 1 (/dev/card): there is no such device; it may have been unplugged."},
         std::nullopt, Millis{11000}},
        {"ImageOfAnOldVersion", Transfer::Retrieve, withFault(FaultKind::WrongVersion, 24),
         {app::text::kIncompatibleImage}, CloseReason::Normal, Millis{5000}},
        {"ImageOfTheWrongLength", Transfer::Retrieve, cardWith([&](CardOptions& o) { o.image = wrongLength; }), {app::text::kIncompatibleImage},
         CloseReason::Normal, Millis{5000}},
        {"SendAnsweredWithAnOldVersion", Transfer::Send, withFault(FaultKind::WrongVersion, 23),
         {"Card setup newer than card firmware.  Please upgrade card firmware."}, CloseReason::Normal, Millis{5000}},
    };
}

INSTANTIATE_TEST_SUITE_P(Ends, ConnectionEndTest, ::testing::ValuesIn(endCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogueTest, NoUsablePortOpensNothing) {
    platform.serial.devices = {"/dev/elsewhere"};
    GetClicked(p.link);
    ASSERT_EQ(boxes().size(), 1u);
    // The box's own text, then each port with its device and why it failed.
    EXPECT_EQ(boxes()[0], std::string(app::text::kNoComPort) +
                              "\n\nCom 1 (/dev/card): there is no such device; it may have been unplugged."
                              "\nCom 2 (/dev/no-such-port): there is no such device; it may have been unplugged.");
    EXPECT_TRUE(platform.serial.opened.empty());
    EXPECT_TRUE(commandsEnabled());
    EXPECT_FALSE(p.link.timers.timeComCon->enabled());
}

TEST_F(DialogueTest, WatchdogClosesThePortBeforeItsBox) {
    std::optional<bool> openUnderBox;
    platform.messageBox.whileShown = [&] { openUnderBox = platform.serial.isOpen(); };
    GetClicked(p.link);
    ASSERT_TRUE(openUnderBox.has_value());
    EXPECT_FALSE(*openUnderBox);
    // No SYN: nobody answered, so there is nobody to tell.
    EXPECT_TRUE(platform.serial.written.empty());
}

TEST_F(DialogueTest, KeepAliveRunsWhileTheCardIsWaitedFor) {
    plug(withFault(FaultKind::Withhold, 23));
    SendConfiguration(p.link);
    // After the announcement the program's serial number went out every 10 s.
    const auto& messages = card().programMessages();
    const auto announcement = std::find(messages.begin(), messages.end(), Bytes{22});
    ASSERT_NE(announcement, messages.end()) << transcript();
    const auto keepAlives = std::count(announcement, messages.end(), p.link.state.serialNumberMessage);
    EXPECT_EQ(keepAlives, 2) << transcript();
}

TEST_F(DialogueTest, PortThatClosedByItselfIsReportedAtTheWatchdogsTick) {
    p.link.timers.timeComCon->setEnabled(true);
    timeComCon_Timer(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kPortUnexpectedlyClosed});
    EXPECT_FALSE(p.link.timers.timeComCon->enabled());
}

struct TransferWatchdogCase {
    const char* name;
    bool linkTimerOn;
    TransferKind running;
    bool commandsEnabledAfter;
    bool stillOn;
};
void PrintTo(const TransferWatchdogCase& c, std::ostream* os) { *os << c.name; }
struct TransferWatchdogTest : DialogueTest, ::testing::WithParamInterface<TransferWatchdogCase> {};

TEST_P(TransferWatchdogTest, EnablesTheCommandsOnlyWhenNothingRuns) {
    const TransferWatchdogCase& c = GetParam();
    window::EnableCommunicationsGUI(p.form, false);
    p.link.timers.tSendRec->setEnabled(true);
    p.link.timers.timeComCon->setEnabled(c.linkTimerOn);
    p.link.session.transfer.kind = c.running;
    tSendRec_Timer(p.link);
    EXPECT_EQ(commandsEnabled(), c.commandsEnabledAfter);
    EXPECT_EQ(p.link.timers.tSendRec->enabled(), c.stillOn);
    p.link.session.transfer.kind = TransferKind::None;
}

INSTANTIATE_TEST_SUITE_P(Table, TransferWatchdogTest,
                         ::testing::Values(TransferWatchdogCase{"NothingRuns", false, TransferKind::None, true, false},
                                           TransferWatchdogCase{"ConnectionRuns", true, TransferKind::None, false, true},
                                           TransferWatchdogCase{"TransferRuns", false, TransferKind::Send, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogueTest, OneTransferAtATime) {
    plug();
    // Inside the retrieve (its "retrieved" box), a send and a second retrieve do nothing.
    platform.messageBox.whileShown = [&] {
        SendConfiguration(p.link);
        GetClicked(p.link);
    };
    GetClicked(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kRetrieved});
    EXPECT_TRUE(sent(22).empty());
    EXPECT_EQ(sent(21).size(), 1u);
}

TEST_F(DialogueTest, ShutDownStopsATransferWithoutAWord) {
    plug(withFault(FaultKind::Withhold, 23));
    // The window is closed while the send waits for the card's answer.
    auto closer = platform.clock.create(Millis{8000}, [&] { app::Form_Unload(p); });
    closer->setEnabled(true);
    const Millis start = now();
    SendConfiguration(p.link);
    EXPECT_TRUE(p.ended());
    EXPECT_LT(now() - start, kCardSilenceLimit);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_FALSE(card().receivedImage().has_value());
    EXPECT_EQ(p.link.session.transfer.kind, TransferKind::None);
}

// The window closed (close box, a signal) or File > Exit while the card's image crosses
// at 1200 baud: the SYN crosses the line whole before the port's settings go back, so
// the card hears the connection end and the next transfer finds it at 9600 baud.
struct WayOutTest : DialogueTest, ::testing::WithParamInterface<std::pair<const char*, void (*)(app::Program&)>> {};

TEST_P(WayOutTest, LetsTheClosingSynCross) {
    plug(cardWith([](CardOptions& o) { o.model = cardsim::CardModel::Z411; }));
    std::optional<Millis> synAt;
    std::optional<Millis> closedAt;
    platform.serial.onPortEvent = [&](const std::string& event) {
        if (event == "close" && synAt && !closedAt) closedAt = now();
    };
    platform.serial.peer = [&, before = platform.serial.peer](std::span<const std::uint8_t> bytes, int baud) {
        if (bytes.size() == 1 && bytes[0] == kSyn) synAt = now();
        before(bytes, baud);
    };
    std::unique_ptr<platform::Timer> leaver;
    leaver = platform.clock.create(Millis{1}, [&] {
        if (line().crossed() < 150) return;
        leaver->setEnabled(false);
        GetParam().second(p);
    });
    leaver->setEnabled(true);
    GetClicked(p.link);
    platform.serial.onPortEvent = nullptr;
    ASSERT_TRUE(synAt.has_value()) << transcript();
    ASSERT_TRUE(closedAt.has_value());
    EXPECT_GE(*closedAt - *synAt, std::chrono::ceil<Millis>(platform::wireTime(1, 1200)));
    // Bounded by the byte's time and the margin, far from the second a stuck line gets.
    EXPECT_LE(*closedAt - *synAt,
              std::chrono::ceil<Millis>(platform::wireTime(1, 1200) + kLineSettleMargin) + Millis{2});
    EXPECT_EQ(card().closes(), 1) << transcript();
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(p.ended());
}

// The same ways out while a send's image crosses: what has not left is thrown away
// before the SYN, so the card hears the frame cut short, refuses it and keeps its setup;
// the SYN still crosses whole, and the transfer knows the image was cut.
TEST_P(WayOutTest, CutsASendsImageShort) {
    plug();
    std::optional<Millis> imageAt;
    platform.serial.peer = [&, before = platform.serial.peer](std::span<const std::uint8_t> bytes, int baud) {
        // The image is the only frame that long.
        if (bytes.size() > 100 && !imageAt) imageAt = now();
        before(bytes, baud);
    };
    std::unique_ptr<platform::Timer> leaver;
    leaver = platform.clock.create(Millis{1}, [&] {
        if (!imageAt || now() < *imageAt + Millis{300}) return;
        leaver->setEnabled(false);
        GetParam().second(p);
    });
    leaver->setEnabled(true);
    SendConfiguration(p.link);
    ASSERT_TRUE(imageAt.has_value()) << transcript();
    EXPECT_FALSE(card().receivedImage().has_value()) << transcript();
    EXPECT_GT(line().discarded(), 0u);
    EXPECT_EQ(card().closes(), 1) << transcript();
    EXPECT_EQ(p.link.session.transfer.stoppedImage, StoppedImage::Cut);
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(p.ended());
}

INSTANTIATE_TEST_SUITE_P(Roads, WayOutTest,
                         ::testing::Values(std::make_pair("Unload", +[](app::Program& program) { app::Form_Unload(program); }),
                                           std::make_pair("Exit", +[](app::Program& program) { app::ExitProgram(program); })),
                         [](const auto& info) { return std::string(info.param.first); });

// A way out on a line whose queue never empties (a driver that never says its
// transmitter is done, a line held by flow control): the close ends a second after the
// line's time, and looks at the port now and then, sleeping between, never every
// millisecond.
TEST_F(DialogueTest, AWayOutOnALineThatNeverDrainsSleepsBetweenItsLooks) {
    plug();
    std::optional<Millis> synAt;
    std::optional<Millis> closedAt;
    int looks = 0;
    platform.serial.onPortEvent = [&](const std::string& event) {
        if (event == "close" && synAt && !closedAt) closedAt = now();
    };
    platform.serial.peer = [&, before = platform.serial.peer](std::span<const std::uint8_t> bytes, int baud) {
        if (bytes.size() == 1 && bytes[0] == kSyn) synAt = now();
        before(bytes, baud);
    };
    platform.serial.systemQueue = [&, before = platform.serial.systemQueue]() -> std::size_t {
        if (!synAt) return before ? before() : 0;
        ++looks;
        return 1;
    };
    std::unique_ptr<platform::Timer> leaver;
    leaver = platform.clock.create(Millis{1}, [&] {
        if (line().crossed() < 150) return;
        leaver->setEnabled(false);
        app::Form_Unload(p);
    });
    leaver->setEnabled(true);
    GetClicked(p.link);
    platform.serial.onPortEvent = nullptr;
    ASSERT_TRUE(synAt.has_value()) << transcript();
    ASSERT_TRUE(closedAt.has_value());
    EXPECT_GE(*closedAt - *synAt, Millis{1000});
    EXPECT_LE(*closedAt - *synAt, Millis{1020});
    // At most one look every few milliseconds.
    EXPECT_LE(looks, 1020 / 5 + 2);
    EXPECT_FALSE(platform.serial.isOpen());
}

// A port that holds the closing SYN past its line time (a device server confirms what it
// has read only once it has, under load long after the byte's own time): the margin runs
// from when the port lets the byte go, and a port that never does is closed all the same.
struct HeldSynCase {
    const char* name;
    std::optional<Millis> heldFor;  // after the SYN's write; nullopt: never let go
    bool fromLineTime;              // the close's time counts from the line's time, else from heldFor
    Millis after;                   // the close comes this much later
    Millis slack;                   // give or take this (how often a held port is looked at)
};
void PrintTo(const HeldSynCase& c, std::ostream* os) { *os << c.name; }

struct HeldSynTest : DialogueTest, ::testing::WithParamInterface<HeldSynCase> {};

TEST_P(HeldSynTest, TheMarginRunsFromWhenThePortLetsTheSynGo) {
    const HeldSynCase& c = GetParam();
    plug();
    std::optional<Millis> synAt;
    Millis lineTime{0};  // until the SYN has crossed, after the bytes before it
    std::optional<Millis> closedAt;
    platform.serial.onPortEvent = [&](const std::string& event) {
        if (event == "close" && synAt && !closedAt) closedAt = now();
    };
    platform.serial.peer = [&, before = platform.serial.peer](std::span<const std::uint8_t> bytes, int baud) {
        if (bytes.size() == 1 && bytes[0] == kSyn) {
            synAt = now();
            lineTime = lineBusyFor(p.link) + std::chrono::ceil<Millis>(platform::wireTime(1, baud));
        }
        before(bytes, baud);
    };
    platform.serial.systemQueue = [&, before = platform.serial.systemQueue]() -> std::size_t {
        if (synAt && (!c.heldFor || now() < *synAt + *c.heldFor)) return 1;
        return before ? before() : 0;
    };
    GetClicked(p.link);
    platform.serial.onPortEvent = nullptr;
    ASSERT_TRUE(synAt.has_value()) << transcript();
    ASSERT_TRUE(closedAt.has_value());
    const Millis due = (c.fromLineTime ? lineTime : *c.heldFor) + c.after;
    EXPECT_GE(*closedAt - *synAt, due - Millis{1}) << "the line's time " << lineTime.count() << " ms";
    EXPECT_LE(*closedAt - *synAt, due + c.slack) << "the line's time " << lineTime.count() << " ms";
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kRetrieved});
}

constexpr Millis kMargin = std::chrono::ceil<Millis>(kLineSettleMargin);

INSTANTIATE_TEST_SUITE_P(
    Ports, HeldSynTest,
    ::testing::Values(
        // Let go within its line time: the margin after that time, as ever.
        HeldSynCase{"InItsLineTime", Millis{0}, true, kMargin, Millis{2}},
        // Let go a third of a second late: the margin again from then.
        HeldSynCase{"LateByAThirdOfASecond", Millis{400}, false, kMargin, Millis{7}},
        // Never let go: closed a second after its line time, as a line that will not drain.
        HeldSynCase{"Never", std::nullopt, true, Millis{1000}, Millis{2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panelsmith::link::testing
