// The card's messages one at a time, and the handshake variants against the simulated card.
#include <gtest/gtest.h>

#include <functional>

#include "app/current_card.h"
#include "app/texts.h"
#include "dialogue_fixture.h"
#include "link/messages.h"
#include "program_link_fixture.h"

namespace panelsmith::link::testing {
namespace {

// ---- One message at a time ----

/// The program's messages as the card would read them out of the frames written.
std::vector<Bytes> messagesOf(const std::vector<SeenFrame>& frames) {
    std::vector<Bytes> out;
    for (const SeenFrame& frame : frames) {
        const Bytes& u = frame.unstuffed;
        // A numbered frame's message lies between its three header bytes (the sequence number at
        // index 2, which the card's acknowledgement echoes) and the two CRC bytes at its end, so
        // more than five bytes means at least one message byte: seven unstuffed bytes give a
        // two-byte message. Frames of any other type add nothing.
        if (frame.type() == kTypeSeqCrc16 && u.size() > 5) out.emplace_back(u.begin() + 3, u.end() - 2);
        // An unchecked frame has only its type byte before the message and no check after it, so a
        // lone type byte yields no message.
        if (frame.type() == kTypeNone && u.size() > 1) out.emplace_back(u.begin() + 1, u.end());
    }
    return out;
}

// Runs the program's own dialogue against a scripted peer; each case calls ProcessMessage directly
// and reads the answers from the frames written.
class MessageTest : public ProgramLinkFixture {
public:
    MessageTest() {
        // The real dialogue handles the messages; the card acknowledges every data frame.
        onFrame = [this](const SeenFrame& frame) {
            // Only numbered frames are acknowledged, by echoing their sequence byte; unnumbered
            // answers get no acknowledgement.
            if (frame.type() == kTypeSeqCrc16) deliver(cardAck(frame.unstuffed[2]));
        };
        resetOnClose(p.link.state);  // a fresh connection: no check, not numbered
    }
    // Puts the link where a taken-up mode 6 offer leaves it (CRC16, numbered frames, handshake
    // done), so a case can test a message on an established link.
    void numbered() {
        p.link.state.crcMode = CrcMode::Crc16;
        p.link.state.sequencedMode = true;
        p.link.state.linkHandshakeDone = true;
    }
};

// A case with no setup starts from the fresh connection; with no answers it expects nothing
// written; with no check only the answers and the absence of boxes are tested.
struct MessageCase {
    const char* name;
    std::function<void(MessageTest&)> setup;
    Bytes message;
    std::function<std::vector<Bytes>(MessageTest&)> answers;
    std::function<void(MessageTest&)> check;
};
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

struct MessageTableTest : MessageTest, ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTableTest, ActsOnTheMessage) {
    const MessageCase& c = GetParam();
    if (c.setup) c.setup(*this);
    ProcessMessage(p.link, c.message);
    EXPECT_EQ(messagesOf(seen), c.answers ? c.answers(*this) : std::vector<Bytes>{});
    if (c.check) c.check(*this);
    // No message a case sends may bring up a box, whatever it changes.
    EXPECT_TRUE(boxes.shown.empty());
}

const auto none = [](MessageTest&) { return std::vector<Bytes>{}; };
const auto serialNumber = [](MessageTest& f) { return std::vector<Bytes>{f.p.link.state.serialNumberMessage}; };
// The fresh state the fixture's constructor left: no check, not numbered, no handshake.
const auto unchangedMode = [](MessageTest& f) {
    EXPECT_EQ(f.p.link.state.crcMode, CrcMode::None);
    EXPECT_FALSE(f.p.link.state.sequencedMode);
    EXPECT_FALSE(f.p.link.state.linkHandshakeDone);
};
// The model name follows the type byte; its fifth letter sets the family, as the identity cases
// below show (Q keeps the card a QRL card, S makes it not one, any other letter leaves the flag as
// it was).
const Bytes kZ410Identity = {4, 'Z', '4', '1', '0', 'Q', 'R', 'L', 0, 0, 0};

std::vector<MessageCase> messageCases() {
    return {
        {"OfferOfMode6IsTakenUp", {}, {0, 6, 6}, [](MessageTest&) { return std::vector<Bytes>{{0, 6, 6}}; },
         [](MessageTest& f) {
             // The answer went out unnumbered, in the mode still in force.
             ASSERT_EQ(f.seen.size(), 1u);
             EXPECT_EQ(f.seen[0].type(), kTypeNone);
             // The new mode is in force only after the answer has been written, yet it is in force
             // once ProcessMessage returns.
             EXPECT_EQ(f.p.link.state.crcMode, CrcMode::Crc16);
             EXPECT_TRUE(f.p.link.state.sequencedMode);
             EXPECT_TRUE(f.p.link.state.linkHandshakeDone);
         }},
        {"RepeatedOfferIsNotAnswered", [](MessageTest& f) { f.numbered(); }, {0, 6, 6}, none,
         [](MessageTest& f) { EXPECT_EQ(f.p.link.state.crcMode, CrcMode::Crc16); }},
        {"OfferWithUnequalBytesIsIgnored", {}, {0, 6, 7}, none, unchangedMode},
        {"OfferOfMode2IsDeclined", {}, {0, 2, 2}, [](MessageTest&) { return std::vector<Bytes>{{0, 0, 0}}; },
         unchangedMode},
        {"OfferOfMode0IsDeclined", {}, {0, 0, 0}, [](MessageTest&) { return std::vector<Bytes>{{0, 0, 0}}; },
         unchangedMode},
        {"OfferOfMode5IsDeclined", {}, {0, 5, 5}, [](MessageTest&) { return std::vector<Bytes>{{0, 0, 0}}; },
         unchangedMode},
        {"OfferOfMode3IsIgnored", {}, {0, 3, 3}, none, unchangedMode},
        {"OfferOfMode9IsIgnored", {}, {0, 9, 9}, none, unchangedMode},
        {"ShortOfferIsIgnored", {}, {0, 6}, none, unchangedMode},
        {"ResetTakesTheOfferBack", [](MessageTest& f) { f.numbered(); }, {5}, none,
         [](MessageTest& f) { EXPECT_FALSE(f.p.link.state.linkHandshakeDone); }},
        {"SerialNumberRequestIsAnswered", [](MessageTest& f) { f.numbered(); }, {1}, serialNumber,
         [](MessageTest& f) { EXPECT_TRUE(f.p.link.state.ackModeActive); }},
        {"CardsSerialNumberFirstIsAnsweredOnce",
         [](MessageTest& f) {
             f.numbered();
             // Armed so the case can show that the card's serial number stops the speed-change
             // timer.
             f.p.link.timers.tmrBaudChange->setEnabled(true);
         },
         {2, 1, 2, 3, 4, 5}, serialNumber,
         [](MessageTest& f) {
             EXPECT_TRUE(f.p.link.state.ackModeActive);
             EXPECT_TRUE(f.p.link.state.serialNumberReceived);
             // Answering the card's serial number restarts the connection's timeout count at one
             // tick.
             EXPECT_EQ(f.p.link.state.comTimeoutTicks, 1);
             EXPECT_FALSE(f.p.link.timers.tmrBaudChange->enabled());
         }},
        {"CardsSerialNumberAfterOursGetsNoAnswer",
         [](MessageTest& f) {
             f.numbered();
             f.p.link.state.ackModeActive = true;
             // A count of 3 that stays 3 shows this serial number neither gets an answer nor
             // restarts the timeout.
             f.p.link.state.comTimeoutTicks = 3;
         },
         {2, 1, 2, 3, 4, 5}, none,
         [](MessageTest& f) {
             EXPECT_TRUE(f.p.link.state.serialNumberReceived);
             EXPECT_EQ(f.p.link.state.comTimeoutTicks, 3);
         }},
        {"IdentityOfAQrlCard", {}, kZ410Identity, none,
         [](MessageTest& f) {
             EXPECT_TRUE(f.p.link.state.cardIsQrl);
             EXPECT_TRUE(f.p.link.state.cardConnected);
             EXPECT_EQ(f.p.state.cardName, app::kZ410Name);
         }},
        {"IdentityOfASidCard", [](MessageTest& f) { f.p.link.state.cardIsQrl = true; },
         {4, 'Z', '4', '1', '0', 'S', 'I', 'D', 0, 0, 0}, none,
         [](MessageTest& f) {
             EXPECT_FALSE(f.p.link.state.cardIsQrl);
             EXPECT_EQ(f.p.state.cardName[4], 'S');
         }},
        {"OtherFifthLetterKeepsTheFamilyTrue", [](MessageTest& f) { f.p.link.state.cardIsQrl = true; },
         {4, 'Z', '4', '1', '0', 'X', 'R', 'L', 0, 0, 0}, none,
         [](MessageTest& f) { EXPECT_TRUE(f.p.link.state.cardIsQrl); }},
        {"OtherFifthLetterKeepsTheFamilyFalse", {}, {4, 'Z', '4', '1', '0', 'X', 'R', 'L', 0, 0, 0}, none,
         [](MessageTest& f) { EXPECT_FALSE(f.p.link.state.cardIsQrl); }},
        {"ShortIdentityClearsTheNameAndStillConnects",
         [](MessageTest& f) { f.p.state.cardName = app::kZ411Name; }, {4, 'Z', '4', '1', '0', 'Q'}, none,
         [](MessageTest& f) {
             EXPECT_TRUE(f.p.link.state.cardIsQrl);
             EXPECT_TRUE(f.p.link.state.cardConnected);
             // An identity too short for the whole name leaves the name empty rather than keeping
             // the previous model's.
             EXPECT_EQ(f.p.state.cardName, app::ModelName{});
         }},
        {"IdentityTooShortForTheFamilyLetter", [](MessageTest& f) { f.p.link.state.cardIsQrl = true; }, {4, 'Z', '4'},
         none,
         [](MessageTest& f) {
             // With fewer than five name letters the family flag keeps its previous value.
             EXPECT_TRUE(f.p.link.state.cardIsQrl);
             EXPECT_TRUE(f.p.link.state.cardConnected);
         }},
        {"Type6IsIgnored", {}, {6, 1}, none, {}},
        {"Type26IsIgnored", {}, {26, 1, 2, 3}, none, {}},
        {"UnknownTypeIsIgnored", {}, {99}, none, {}},
        // Answers that belong to a transfer change nothing when none runs.
        {"StraySetupVersionAnswerIsIgnored", {}, {23, 10}, none,
         [](MessageTest& f) {
             // The stored version stays 0, its value before the stray answer.
             EXPECT_EQ(f.p.state.setupVersionZ410, 0);
         }},
        {"StrayImageIsIgnored", {}, {24, 11, 0, 0}, none,
         [](MessageTest& f) { EXPECT_TRUE(f.p.state.transSetup.size() <= 1); }},
        {"StrayFlashResultIsIgnored", [](MessageTest& f) { f.numbered(); }, {25, 0}, none,
         [](MessageTest& f) { EXPECT_TRUE(f.port.isOpen()); }},
    };
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageTableTest, ::testing::ValuesIn(messageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageTest, ImageInAnUncheckedFrameIsRefused) {
    // A retrieve waits for its image, but the card's frame carried no check: the bytes
    // cannot be trusted, whatever their length.
    p.link.session.transfer.kind = TransferKind::Retrieve;
    // The length and contents are not what makes it fail: only the missing check on the frame
    // does.
    Bytes image(143, 0);
    image[0] = 24;
    image[1] = 11;
    image[2] = 0xA5;
    ProcessMessage(p.link, image);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{app::text::kIncompatibleImage});
    EXPECT_NE(p.state.transSetup, image);
    EXPECT_FALSE(p.link.session.transfer.imageApplied);
    EXPECT_FALSE(port.isOpen());
    // Puts the session back to no transfer, as the test found it.
    p.link.session.transfer.kind = TransferKind::None;
}

TEST_F(MessageTest, UnnumberedLinkChangesSpeedRightAfterTheSpeedMessage) {
    // A card that never took up numbered frames acknowledges nothing: the program moves
    // to 1200 baud as soon as [25 4 176] is written, as the card does.
    p.link.state.ackModeActive = true;
    onFrame = [this](const SeenFrame& frame) {
        // The card answers the program's [3] with its identity in an unchecked frame, as a card
        // that never took up numbered frames would.
        if (messagesOf({frame}) == std::vector<Bytes>{{3}}) deliver(plainFrame(CrcMode::None, kZ410Identity));
    };
    bool serialDelivered = false;
    // The card's serial number arrives once, as soon as the speed-change timer is armed; the flag
    // keeps the poller from delivering it on every later tick.
    const int poller = clock.addPoller([&] {
        if (serialDelivered || !p.link.timers.tmrBaudChange->enabled()) return;
        serialDelivered = true;
        deliver(plainFrame(CrcMode::None, {2, 1, 2, 3, 4, 5}));
    });
    ProcessMessage(p.link, Bytes{3});
    // Removed before the checks so nothing more is delivered after ProcessMessage returns.
    clock.removePoller(poller);
    // The app id goes out first, then [3], then the speed message with nothing in between.
    const std::vector<Bytes> expected = {p.link.state.appIdMessage, {3}, p.link.state.baudRateMessage};
    EXPECT_EQ(messagesOf(seen), expected);
    // Reaching the low speed without any acknowledgement shows the change came right after the
    // speed message was written.
    EXPECT_EQ(port.baudRate(), kLowSpeedBaud);
    EXPECT_TRUE(boxes.shown.empty());
}

// ---- The handshake against the simulated card ----

struct HandshakeTest : DialogueTest {};

TEST_F(HandshakeTest, CardThatSendsItsSerialNumberFirst) {
    plug(cardWith([](CardOptions& o) { o.sendsSerialFirst = true; }));
    GetClicked(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kRetrieved}) << transcript();
    // Order for a card that speaks first: mode offer, our serial number in answer to theirs, app
    // id, [3], the speed message, then the request for the image.
    const std::vector<Bytes> expected = {{0, 6, 6}, p.link.state.serialNumberMessage, p.link.state.appIdMessage, {3},
                                         {25, 4, 176}, {21, 0}};
    EXPECT_EQ(card().programMessages(), expected);
}

TEST_F(HandshakeTest, SidCardStaysAt9600) {
    plug(cardWith([](CardOptions& o) { o.model = CardModel::Sid; }));
    GetClicked(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kRetrieved}) << transcript();
    // No type 25 message means the program never asked this card to change its speed.
    EXPECT_TRUE(sent(25).empty());
    EXPECT_FALSE(p.link.state.cardIsQrl);
    // Every transcript note is checked, so any mention of 1200 at any point fails the test.
    for (const auto& entry : card().transcript()) EXPECT_EQ(entry.note.find("1200"), std::string::npos) << entry.note;
}

TEST_F(HandshakeTest, QrlCardWithoutItsSerialNumberEndsTheTransfer) {
    // The card withholds its serial number, the message the program waits for before changing
    // speed.
    plug(withFault(FaultKind::Withhold, 2));
    GetClicked(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Transmission failed.  Please try again."}) << transcript();
    EXPECT_TRUE(sent(25).empty());
    // The transfer ends at the failed speed change rather than asking for the image at an
    // uncertain speed.
    EXPECT_TRUE(sent(21).empty()) << "no request after the failed speed change";
    EXPECT_EQ(card().closes(), 1);
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(commandsEnabled());
    EXPECT_FALSE(p.link.timers.tmrBaudChange->enabled());
    // About 30 s after the identity, well inside the connection's bound.
    EXPECT_GE(now(), Millis{30000});
    EXPECT_LT(now(), Millis{45000});
}

TEST_F(HandshakeTest, TheSpeedChangesOnlyAfterItsAcknowledgement) {
    plug();
    GetClicked(p.link);
    // The card changed to 1200 after acknowledging [25 4 176], and the program's request
    // reached it at that speed (a request at 9600 would have been noise).
    EXPECT_EQ(sent(21).size(), 1u) << transcript();
    bool noise = false;
    // A note that begins with "noise" marks bytes the card could not read at its current speed.
    for (const auto& entry : card().transcript()) noise |= entry.note.rfind("noise", 0) == 0;
    EXPECT_FALSE(noise) << transcript();
}

}  // namespace
}  // namespace panelsmith::link::testing
