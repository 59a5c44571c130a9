// How connections end: every close reason with its message, the watchdog, the
// keep-alive, the transfer watchdog, one transfer at a time and shut-down.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/card_type.h"
#include "app/startup.h"
#include "window/frame.h"
#include "dialogue_fixture.h"
#include "link/connection.h"
#include "link/receiver.h"
#include "link/texts.h"
#include "link/transmitter.h"
#include "setup/single11/format11.h"

namespace panelsmith::link::testing {
namespace {

enum class Transfer { Retrieve, Send };

// One way a connection can end: which command starts it, what answers on the line, the boxes
// expected and the bound on how long it may take.
struct EndCase {
    const char* name;
    Transfer transfer;
    std::optional<CardOptions> card;  // nullopt: nothing answers on the line
    std::vector<std::string> boxes;
    int closeReason;  // of the close that closed the port; 0: it closed otherwise
    Millis within;  // the transfer has ended by then (virtual time from its start)
};

// Combines the dialogue fixture with a gtest parameter, so each EndCase row runs as its own named
// test.
struct ConnectionEndTest : DialogueTest, ::testing::WithParamInterface<EndCase> {};

// Each row's transfer must end, whatever its cause, with the port closed, the commands enabled, no
// transfer kind set, the four link timers stopped and the window left as it was. Only the boxes,
// the close reason and the time limit differ between rows.
TEST_P(ConnectionEndTest, EndsWithItsMessageAndNeverHangs) {
    const EndCase& c = GetParam();
    // When `card` is nullopt nothing is plugged, so the transfer talks to a silent line.
    if (c.card) plug(*c.card);
    // TransSetup as the window builds it, so that a rebuild after a refusal equals it.
    const Bytes windowImage = setup::single11::buildImage(p.form);
    p.state.transSetup = windowImage;
    // The second slider's value is read now so that any image shown in the window would be caught
    // afterwards.
    const int sliderBefore = p.form.sld(2).value();
    // Virtual time is measured from here, so the `within` bound covers the transfer alone.
    const Millis start = now();

    if (c.transfer == Transfer::Retrieve)
        GetClicked(p);
    else
        SendConfiguration(p);

    // The card's transcript is appended to a failure message only when a card was plugged.
    EXPECT_EQ(boxes(), c.boxes) << (c.card ? transcript() : "");
    EXPECT_EQ(p.session.lastCloseReason, c.closeReason);
    EXPECT_LE(now() - start, c.within);
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(commandsEnabled());
    EXPECT_EQ(p.session.transfer.kind, TransferKind::None);
    // Every timer that can keep a connection or transfer alive must be off once it has ended.
    for (auto* timer : {p.timers.timeComCon.get(), p.timers.RetranTimer.get(), p.timers.tSendRec.get(),
                        p.timers.tmrBaudChange.get()})
        EXPECT_FALSE(timer->enabled());
    // Nothing was shown in the window and nothing of its image changed.
    EXPECT_EQ(p.form.sld(2).value(), sliderBefore);
    // Only retrieves compare TransSetup with the image the window built; send rows leave it
    // unchecked.
    if (c.transfer == Transfer::Retrieve) {
        EXPECT_EQ(p.state.transSetup, windowImage);
    }
    EXPECT_EQ(p.state.cardName, app::kZ410Name);
    EXPECT_EQ(p.form.statusPanel(2), "");
}

// These two box texts are written out here, unlike the others taken from `text`.
const std::string kUnknownDeviceBox = "Unknown device.  Check communications.";
const std::string kDataNotTransmittedBox = "Data could not be transmitted.  Card may be busy.  Please try again.";

// Builds the table of end cases; each withFault names a fault kind and the message type it
// strikes, and the `within` limits range from 5 s for refused images to 125 s for requests or
// images the card ignores.
std::vector<EndCase> endCases() {
    // A 150-byte image, zero after its first two bytes, which the ImageOfTheWrongLength card sends
    // in place of its own and which must be refused as incompatible.
    Bytes wrongLength(150, 0);
    wrongLength[0] = 24;
    wrongLength[1] = 11;
    return {
        {"SilentDevice", Transfer::Retrieve, std::nullopt, {text::kNotAnOmbrixCard}, 0, Millis{11000}},
        {"CardThatNeverAsksForASerialNumber", Transfer::Send, withFault(FaultKind::Withhold, 1),
         {text::kNotAnOmbrixCard}, 0, Millis{11000}},
        {"CardThatNeverAsksForTheApplicationId", Transfer::Retrieve, withFault(FaultKind::Withhold, 3),
         {text::kErrorEstablishing}, kCloseNoConnection, Millis{45000}},
        {"CardThatNeverIdentifiesItself", Transfer::Retrieve, withFault(FaultKind::Withhold, 4),
         {text::kErrorEstablishing}, kCloseNoConnection, Millis{45000}},
        {"AnotherDeviceOnTheLine", Transfer::Retrieve, withFault(FaultKind::StrayBefore, 1), {kUnknownDeviceBox},
         kCloseUnknownDevice, Millis{11000}},
        {"SynDuringTheConnection", Transfer::Retrieve, withFault(FaultKind::SynBefore, 24), {}, kCloseSynReceived,
         Millis{5000}},
        {"CardThatNeverSendsItsImage", Transfer::Retrieve, withFault(FaultKind::Withhold, 24),
         {kDataNotTransmittedBox}, kCloseGivenUp, Millis{25000}},
        {"CardThatNeverAnswersTheAnnouncement", Transfer::Send, withFault(FaultKind::Withhold, 23),
         {kDataNotTransmittedBox}, kCloseGivenUp, Millis{25000}},
        {"CardThatIgnoresTheRequest", Transfer::Retrieve, withFault(FaultKind::Ignore, 21, -1),
         {kDataNotTransmittedBox}, kCloseGivenUp, Millis{125000}},
        {"CardThatIgnoresTheImage", Transfer::Send, withFault(FaultKind::Ignore, 24, -1), {kDataNotTransmittedBox},
         kCloseGivenUp, Millis{125000}},
        {"PortVanishesBeforeTheImage", Transfer::Retrieve, withFault(FaultKind::VanishBefore, 24),
         {text::kPortUnexpectedlyClosed}, 0, Millis{11000}},
        {"ImageOfAnOldVersion", Transfer::Retrieve, withFault(FaultKind::WrongVersion, 24),
         {text::kIncompatibleImage}, kCloseNormal, Millis{5000}},
        {"ImageOfTheWrongLength", Transfer::Retrieve, cardWith([&](CardOptions& o) { o.image = wrongLength; }), {text::kIncompatibleImage},
         kCloseNormal, Millis{5000}},
        {"SendAnsweredWithAnOldVersion", Transfer::Send, withFault(FaultKind::WrongVersion, 23),
         {"Card setup newer than card firmware.  Please upgrade card firmware."}, kCloseNormal, Millis{5000}},
    };
}

// The row's name becomes the test's name, so a failing end case is reported by name.
INSTANTIATE_TEST_SUITE_P(Ends, ConnectionEndTest, ::testing::ValuesIn(endCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The only listed device is not a usable port, so the retrieve shows the no-port box, opens
// nothing and leaves the watchdog off.
TEST_F(DialogueTest, NoUsablePortOpensNothing) {
    platform.serial.devices = {"/dev/elsewhere"};
    GetClicked(p);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], text::kNoComPort);
    EXPECT_TRUE(platform.serial.opened.empty());
    EXPECT_TRUE(commandsEnabled());
    EXPECT_FALSE(p.timers.timeComCon->enabled());
}

TEST_F(DialogueTest, WatchdogClosesThePortBeforeItsBox) {
    std::optional<bool> openUnderBox;
    // The hook runs while the box is on screen and records whether the port was still open then.
    platform.messageBox.whileShown = [&] { openUnderBox = platform.serial.isOpen(); };
    GetClicked(p);
    ASSERT_TRUE(openUnderBox.has_value());
    EXPECT_FALSE(*openUnderBox);
    // No SYN: nobody answered, so there is nobody to tell.
    EXPECT_TRUE(platform.serial.written.empty());
}

TEST_F(DialogueTest, KeepAliveRunsWhileTheCardIsWaitedFor) {
    plug(withFault(FaultKind::Withhold, 23));
    SendConfiguration(p);
    // After the announcement the program's serial number went out every 10 s.
    const auto& messages = card().programMessages();
    // The search starts at the first message equal to {22}, so the serial number sent during the
    // handshake is not counted as a keep-alive.
    const auto announcement = std::find(messages.begin(), messages.end(), Bytes{22});
    ASSERT_NE(announcement, messages.end()) << transcript();
    const auto keepAlives = std::count(announcement, messages.end(), p.link.serialNumberMessage);
    EXPECT_EQ(keepAlives, 2) << transcript();
}

// No port is opened here; ticking the enabled watchdog directly finds the port closed, reports it
// and turns the watchdog off.
TEST_F(DialogueTest, PortThatClosedByItselfIsReportedAtTheWatchdogsTick) {
    p.timers.timeComCon->setEnabled(true);
    timeComCon_Timer(p);
    EXPECT_EQ(boxes(), std::vector<std::string>{text::kPortUnexpectedlyClosed});
    EXPECT_FALSE(p.timers.timeComCon->enabled());
}

// One state of the transfer watchdog's tick: whether the link timer runs, which transfer is under
// way, and whether the commands and the watchdog should end up enabled.
struct TransferWatchdogCase {
    const char* name;
    bool linkTimerOn;
    TransferKind running;
    bool commandsEnabledAfter;
    bool stillOn;
};
struct TransferWatchdogTest : DialogueTest, ::testing::WithParamInterface<TransferWatchdogCase> {};

// The tick enables the commands only when neither the link timer nor a transfer is running;
// otherwise the watchdog stays on.
TEST_P(TransferWatchdogTest, EnablesTheCommandsOnlyWhenNothingRuns) {
    const TransferWatchdogCase& c = GetParam();
    window::EnableCommunicationsGUI(p.form, false);
    p.timers.tSendRec->setEnabled(true);
    p.timers.timeComCon->setEnabled(c.linkTimerOn);
    p.session.transfer.kind = c.running;
    tSendRec_Timer(p);
    EXPECT_EQ(commandsEnabled(), c.commandsEnabledAfter);
    EXPECT_EQ(p.timers.tSendRec->enabled(), c.stillOn);
    // The transfer kind is put back to None after the checks.
    p.session.transfer.kind = TransferKind::None;
}

INSTANTIATE_TEST_SUITE_P(Table, TransferWatchdogTest,
                         ::testing::Values(TransferWatchdogCase{"NothingRuns", false, TransferKind::None, true, false},
                                           TransferWatchdogCase{"ConnectionRuns", true, TransferKind::None, false, true},
                                           TransferWatchdogCase{"TransferRuns", false, TransferKind::Send, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The inner send and retrieve run inside the retrieve's own box; afterwards no message 22 has gone
// out and message 21 exactly once.
TEST_F(DialogueTest, OneTransferAtATime) {
    plug();
    // Inside the retrieve (its "retrieved" box), a send and a second retrieve do nothing.
    platform.messageBox.whileShown = [&] {
        SendConfiguration(p);
        GetClicked(p);
    };
    GetClicked(p);
    EXPECT_EQ(boxes(), std::vector<std::string>{text::kRetrieved});
    EXPECT_TRUE(sent(22).empty());
    EXPECT_EQ(sent(21).size(), 1u);
}

TEST_F(DialogueTest, ShutDownStopsATransferWithoutAWord) {
    plug(withFault(FaultKind::Withhold, 23));
    // The window is closed while the send waits for the card's answer.
    auto closer = platform.clock.create(Millis{8000}, [&] { app::Form_Unload(p); });
    closer->setEnabled(true);
    const Millis start = now();
    SendConfiguration(p);
    EXPECT_TRUE(p.ended());
    // The send must stop before the card-answer wait limit would have ended it, and it must show
    // no box and deliver no image.
    EXPECT_LT(now() - start, kCardAnswerWaitLimit);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_FALSE(card().receivedImage().has_value());
    EXPECT_EQ(p.session.transfer.kind, TransferKind::None);
}

}  // namespace
}  // namespace panelsmith::link::testing
