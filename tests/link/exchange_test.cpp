// Whole exchanges between the link and the simulated card through the fake port: the
// handshake, a retrieve and a send, and the card's faults, each ending in a known state.
// The program's side of the dialogue is played by a small driver on the link's public
// functions, so these tests exercise the frame layers, not the dialogue itself.
#include "cardsim/card_on_fake_port.h"
#include "link/link.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "link_fixture.h"

namespace panelsmith::link {
namespace {

using cardsim::CardModel;
using cardsim::CardOptions;
using cardsim::Fault;
using cardsim::FaultKind;
using platform::Millis;

// The bound in virtual time for each wait in these tests; a wait that reaches it returns false.
constexpr Millis kGenerous{30000};

/// The program's side of the handshake and the transfers, reduced to what the card
/// needs: answers the offer, exchanges serial numbers, sends the application id, reads
/// on until the identity, and changes speed for a QRL card.
struct Dialogue {
    explicit Dialogue(Link& link) : link(link) {}
    Link& link;
    bool connected = false;  ///< the whole handshake has run
    // Set by the card's message 2; for a QRL card it is cleared and waited for again before the
    // speed change.
    bool serialReceived = false;
    std::optional<Bytes> image;
    std::optional<int> version;
    std::optional<int> result;
    // The outcome of every SendFrame in order; fault rows check the last one.
    std::vector<SendOutcome> outcomes;

    // Each message goes out as new data, and its outcome is both recorded and returned.
    SendOutcome send(const Bytes& message) {
        outcomes.push_back(SendFrame(link, message, SendKind::NewData));
        return outcomes.back();
    }

    // Switches on the first byte, the message type, and plays the program's answer to it.
    void onMessage(std::span<const std::uint8_t> m) {
        LinkState& state = link.state;
        switch (m[0]) {
            case 0:
                // The offer is answered only once, and the answer is sent before the sequenced
                // mode and CRC-16 are switched on, so it is framed under the settings in force
                // until then.
                if (m.size() >= 3 && m[1] == 6 && m[2] == 6 && !state.linkHandshakeDone) {
                    send({0, 6, 6});
                    state.linkHandshakeDone = true;
                    state.sequencedMode = true;
                    state.crcMode = CrcMode::Crc16;
                }
                break;
            case 1:
                send(state.serialNumberMessage);
                state.ackModeActive = true;
                break;
            // A card that sends its serial number first gets the program's one here; when
            // acknowledged mode is already on, the serial number has already gone out for message
            // 1.
            case 2:
                serialReceived = true;
                if (!state.ackModeActive) {
                    send(state.serialNumberMessage);
                    state.ackModeActive = true;
                }
                break;
            // Pumps the link from inside the handler, so message 4 arrives through a nested call
            // and sets cardConnected; a closed port ends the wait instead.
            case 3: {
                send(state.appIdMessage);
                send(state.type3Message);
                pumpUntil(link, [&] { return state.cardConnected || !link.svc.serial.isOpen(); }, kGenerous);
                if (!state.cardConnected) return;
                if (state.cardIsQrl) {
                    serialReceived = false;
                    if (!pumpUntil(link, [&] { return serialReceived; }, kGenerous)) return;
                    // The local port drops to the low speed only when the card acknowledged the
                    // baud-rate message; otherwise it stays at the current speed.
                    if (send(state.baudRateMessage) == SendOutcome::Acknowledged) link.svc.serial.setBaudRate(kLowSpeedBaud);
                }
                connected = true;
                break;
            }
            case 4:
                // Byte 5 set to 'Q' marks a QRL card; a shorter identity leaves the flag as it
                // was.
                if (m.size() > 5) state.cardIsQrl = m[5] == 'Q';
                state.cardConnected = true;
                break;
            case 23:
                if (m.size() > 1) version = m[1];
                break;
            case 24: image = Bytes(m.begin(), m.end()); break;
            case 25:
                if (m.size() > 1) result = m[1];
                break;
            default: break;
        }
    }
};

// Drives a whole exchange: the simulated card sits on the fixture's fake port, and every message
// the link delivers goes to the Dialogue.
class ExchangeTest : public testing::LinkFixture {
public:
    // The link state is reset as a close would leave it before the connection is opened, so each
    // start begins clean.
    void start(CardOptions options) {
        m_card = std::make_unique<cardsim::testing::CardOnFakePort>(port, clock, std::move(options));
        m_dialogue = std::make_unique<Dialogue>(link);
        onMessage = [this](const Bytes& m) { m_dialogue->onMessage(m); };
        // A connection starts from the state a close leaves.
        resetOnClose(link.state);
        connectionOpened(link.state);
    }
    /// Lets the handshake run; true when it completed.
    bool handshake() {
        return pumpUntil(link, [this] { return dialogue().connected || !port.isOpen(); }, kGenerous) &&
               dialogue().connected;
    }
    // The request must be acknowledged before the image is waited for; a refused request fails at
    // once.
    bool retrieve() {
        if (dialogue().send(link.state.getConfigMessage) != SendOutcome::Acknowledged) return false;
        return pumpUntil(link, [this] { return dialogue().image.has_value() || !port.isOpen(); }, kGenerous) &&
               dialogue().image.has_value();
    }

    cardsim::Card& card() { return m_card->card; }
    /// Data frames the program wrote whose message has type `type`, repeats included.
    long framesCarrying(std::uint8_t type) const {
        const auto frames = dataFrames();
        return std::count_if(frames.begin(), frames.end(),
                             [type](const testing::SeenFrame& f) { return f.unstuffed.size() > 3 && f.unstuffed[3] == type; });
    }
    Dialogue& dialogue() { return *m_dialogue; }
    std::string transcript() const {
        std::string out;
        for (const auto& entry : m_card->card.transcript()) out += cardsim::Card::formatEntry(entry) + "\n";
        return out;
    }

private:
    std::unique_ptr<cardsim::testing::CardOnFakePort> m_card;
    std::unique_ptr<Dialogue> m_dialogue;
};

// A Z410 card runs the handshake, a retrieve and a send. The image it returns must equal the one
// it holds, the version must come back as 11, and the result must be 0.
TEST_F(ExchangeTest, CleanExchangeWithASingleInputCard) {
    CardOptions options;
    options.image = cardsim::defaultImage(CardModel::Z410, 11);
    options.image[20] = 0x02;  // bytes that need escaping travel intact
    options.image[21] = 0x10;
    options.image[22] = 0x16;
    start(options);
    ASSERT_TRUE(handshake()) << transcript();
    EXPECT_EQ(port.baudRate(), kLowSpeedBaud);
    EXPECT_EQ(card().baud(), kLowSpeedBaud);
    EXPECT_EQ(card().stage(), cardsim::Stage::Ready);
    EXPECT_TRUE(link.state.cardIsQrl);

    ASSERT_TRUE(retrieve()) << transcript();
    EXPECT_EQ(*dialogue().image, options.image);

    EXPECT_EQ(dialogue().send(link.state.sendConfigMessage), SendOutcome::Acknowledged);
    ASSERT_TRUE(pumpUntil(link, [this] { return dialogue().version.has_value(); }, kGenerous));
    EXPECT_EQ(*dialogue().version, 11);
    const Bytes image = cardsim::defaultImage(CardModel::Z410, 11);
    EXPECT_EQ(dialogue().send(image), SendOutcome::Acknowledged);
    ASSERT_TRUE(pumpUntil(link, [this] { return dialogue().result.has_value(); }, kGenerous));
    EXPECT_EQ(*dialogue().result, 0);
    EXPECT_EQ(card().receivedImage(), image);

    // Nothing was repeated on either side, no message shown, every send acknowledged.
    EXPECT_EQ(card().repeatsSent(), 0) << transcript();
    // An outcome of Written counts as clean too, besides Acknowledged.
    EXPECT_TRUE(std::all_of(dialogue().outcomes.begin(), dialogue().outcomes.end(),
                            [](SendOutcome o) { return o == SendOutcome::Acknowledged || o == SendOutcome::Written; }));
    EXPECT_TRUE(boxes.shown.empty());
    // The transcript holds both directions.
    const auto& entries = card().transcript();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.direction == cardsim::Direction::ToCard; }));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.direction == cardsim::Direction::ToProgram; }));
}

// A model that is not QRL, such as SID, stays at the connection speed. The image size tells the
// Z411's 348 bytes from the others' 143.
TEST_F(ExchangeTest, CardVariantsCompleteTheHandshake) {
    struct Row {
        const char* name;
        CardModel model;
        bool serialFirst;
        int baudAfter;
    };
    for (const Row& row : {Row{"dual-input card", CardModel::Z411, false, kLowSpeedBaud},
                           Row{"SID card stays at 9600", CardModel::Sid, false, kConnectionBaud},
                           Row{"card that sends its serial number first", CardModel::Z410, true, kLowSpeedBaud}}) {
        SCOPED_TRACE(row.name);
        // A local subclass with an empty TestBody gives each row a fresh fixture, with its own
        // port, clock and link.
        struct Fresh : ExchangeTest {
            void TestBody() override {}
        } t;
        CardOptions options;
        options.model = row.model;
        options.sendsSerialFirst = row.serialFirst;
        t.start(options);
        ASSERT_TRUE(t.handshake()) << t.transcript();
        EXPECT_EQ(t.port.baudRate(), row.baudAfter);
        ASSERT_TRUE(t.retrieve()) << t.transcript();
        EXPECT_EQ(t.dialogue().image->size(), row.model == CardModel::Z411 ? 348u : 143u);
    }
}

/// A fault during the retrieve and how the exchange ends.
struct FaultRow {
    const char* name;
    CardModel model;
    Fault fault;
    bool keepAlive;           ///< the 10 s keep-alive runs
    bool imageArrives;
    bool portOpenAfter;
    std::vector<Notice> notices;  ///< what the link told the operator
    std::function<void(ExchangeTest&)> check;
};

// The parameter is an index into rows(), which rebuilds the table on every call.
class ExchangeFaultTest : public ExchangeTest, public ::testing::WithParamInterface<int> {
public:
    static std::vector<FaultRow> rows() {
        return {
            {"CardNaksTheRequestThreeTimes", CardModel::Z410, {FaultKind::Nak, 21, 3}, false, true, true, {},
             [](ExchangeTest& t) {
                 const auto& acted = t.card().programMessages();
                 EXPECT_EQ(std::count(acted.begin(), acted.end(), Bytes{21, 0}), 1);
                 EXPECT_EQ(t.framesCarrying(21), 4);
             }},
            {"CorruptedImageIsRefusedAndRepeated", CardModel::Z410, {FaultKind::Corrupt, 24, 1}, false, true, true, {},
             [](ExchangeTest& t) {
                 EXPECT_EQ(t.card().repeatsSent(), 1);
                 const auto naks = std::count_if(t.seen.begin(), t.seen.end(),
                                                 [](const testing::SeenFrame& f) { return f.type() == kTypeNak; });
                 EXPECT_EQ(naks, 1);
             }},
            {"ImageWithTheWrongSequenceIsDroppedUntilRepeated", CardModel::Z410, {FaultKind::WrongSequence, 24, 1},
             false, true, true, {}, [](ExchangeTest& t) { EXPECT_EQ(t.card().repeatsSent(), 1); }},
            {"DroppedAcknowledgementOfAKeepAliveIsRepeated", CardModel::Z410, {FaultKind::DropAck, 2, 1}, true, true,
             true, {},
             [](ExchangeTest& t) {
                 // The handshake's serial number, keep-alives at 10 s and 20 s, one repeat.
                 EXPECT_EQ(t.framesCarrying(2), 4) << t.transcript();
                 EXPECT_EQ(t.link.state.retryTickCount, 0);
             }},
            {"SynDuringTheConnectionClosesItQuietly", CardModel::Z410, {FaultKind::SynBefore, 24, 1}, false, false,
             false, {}, nullptr},
            {"StrayBytesAtTheConnectionSpeedMeanAnotherDevice", CardModel::Sid, {FaultKind::StrayBefore, 24, 1}, false,
             false, false, {Notice::UnknownDevice}, nullptr},
            {"VanishedPortEndsTheConnectionAtTheNextKeepAlive", CardModel::Z410, {FaultKind::VanishBefore, 24, 1}, true,
             false, false, {}, nullptr},
            {"SilentCardIsGivenUpAfterTenKeepAliveTicks", CardModel::Z410, {FaultKind::Ignore, cardsim::kAnyMessage, -1},
             true, false, false, {Notice::DataNotTransmitted},
             [](ExchangeTest& t) { EXPECT_EQ(t.dialogue().outcomes.back(), SendOutcome::GivenUp); }},
            {"NakStormIsGivenUp", CardModel::Z410, {FaultKind::Nak, 21, -1}, false, false, false, {Notice::DataNotTransmitted},
             [](ExchangeTest& t) { EXPECT_EQ(t.dialogue().outcomes.back(), SendOutcome::GivenUp); }},
        };
    }
};

// The handshake must succeed first; only then does the fault take effect. Rows with keep-alive
// start the link timer and wait up to 25 s more for the port to close.
TEST_P(ExchangeFaultTest, EndsInTheExpectedState) {
    const FaultRow row = rows()[static_cast<std::size_t>(GetParam())];
    CardOptions options;
    options.model = row.model;
    start(options);
    ASSERT_TRUE(handshake()) << transcript();
    // The fault strikes from now on.
    card().addFault(row.fault);
    if (row.keepAlive) link.timers.timeComCon->setEnabled(true);
    const Millis began = clock.now();

    // The retrieve's own result is ignored; the row's fields judge the end state instead.
    retrieve();
    if (row.keepAlive) pumpUntil(link, [this] { return !port.isOpen(); }, Millis{25000});
    EXPECT_EQ(dialogue().image.has_value(), row.imageArrives) << transcript();
    EXPECT_EQ(port.isOpen(), row.portOpenAfter) << transcript();
    EXPECT_EQ(notices, row.notices);
    // Every fault, even a silent card or a NAK storm, must end within 150 s of virtual time.
    EXPECT_LT(clock.now() - began, Millis{150000});
    if (row.check) row.check(*this);
}

// One test per row index, named after the row.
INSTANTIATE_TEST_SUITE_P(Faults, ExchangeFaultTest, ::testing::Range(0, static_cast<int>(ExchangeFaultTest::rows().size())),
                         [](const auto& info) { return std::string(ExchangeFaultTest::rows()[static_cast<std::size_t>(info.param)].name); });

}  // namespace
}  // namespace panelsmith::link
