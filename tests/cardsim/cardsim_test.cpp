// The simulated card on its own: its answers frame by frame, its repeats, resets and
// faults, driven by a scripted program side built from the link's framer.
#include <gtest/gtest.h>

#include "cardsim/cardsim.h"
#include "fakes/fakes.h"
#include "link/crc.h"
#include "link/framer.h"

namespace panelsmith::cardsim {
namespace {

using link::CrcMode;
using link::FrameKind;

/// A frame from the card, unescaped.
struct Heard {
    // Per the accessors below, byte 0 is the frame type, byte 1 the receiver number and byte 2 the
    // sender number; message() drops those three and the last two bytes (the check). A frame that
    // fails to unstuff is stored empty, so its accessors must not be called.
    Bytes unstuffed;
    std::uint8_t type() const { return unstuffed[0]; }
    std::uint8_t receiverSeq() const { return unstuffed[1]; }
    std::uint8_t senderSeq() const { return unstuffed[2]; }
    /// The message of a numbered frame (after the header, before the check).
    Bytes message() const { return Bytes(unstuffed.begin() + 3, unstuffed.end() - 2); }
};

// Fixture that builds a Card on a virtual clock and feeds everything the card writes through its
// own FrameAssembler into `heard`, while counting raw SYN bytes and stray events. make() must run
// before any other helper, because `card` stays null until then.
class CardTest : public ::testing::Test {
public:
    void make(CardOptions options = {}) {
        card = std::make_unique<Card>(std::move(options), clock);
        // Output is parsed byte by byte, so a frame split across several output calls is still
        // assembled whole by the persistent assembler.
        card->output = [this](std::span<const std::uint8_t> bytes) {
            for (std::uint8_t byte : bytes) {
                // SYNs are counted on the raw bytes before framing, so a lone SYN the card sends
                // outside any frame (the SynBefore fault) still shows up here.
                if (byte == link::kSyn) syns++;
                auto result = m_assembler.feed(byte);
                if (result.event == link::FrameAssembler::Event::Stray) strays++;
                if (result.event == link::FrameAssembler::Event::Frame)
                    heard.push_back({link::unstuffBytes(result.frame).value_or(Bytes{})});
            }
        };
        card->onBaudChange = [this](int baud) { baudChanges.push_back(baud); };
    }
    /// Lets time pass, the card acting whenever something of its is due.
    void later(Millis span) {
        // Worked case: at clock 0 with the card next due at 1000, later(1000) polls now, advances
        // to 1000, polls again, finds the next due time at 2000 beyond the target and stops,
        // leaving the clock at exactly 1000.
        const Millis target = clock.now() + span;
        // The first poll lets later(0) run whatever is due at the current instant, such as the
        // card's first offer.
        card->poll();
        // A due time equal to the target is still acted on; the loop ends when nothing is due or
        // the next due time lies past the target.
        for (auto due = card->nextDue(); due && *due <= target; due = card->nextDue()) {
            clock.advance(*due - clock.now());
            card->poll();
        }
        // The clock always ends exactly at the target, even if nothing was due, so consecutive
        // calls add up to the total time passed.
        clock.advance(target - clock.now());
    }
    void program(FrameKind kind, std::uint8_t peer, std::uint8_t seq, const Bytes& message = {0}, int baud = 9600) {
        // `peer` travels as the receiver number and `seq` as the program's own number. `baud` is
        // the speed the program is taken to send at; a speed different from the card's makes the
        // bytes noise.
        card->fromProgram(link::buildFrame(m_table, {CrcMode::Crc16, true, kind, peer, seq, message}), baud);
    }
    void programPlain(const Bytes& message) {
        // Sends an unnumbered data frame with no check, the form the program uses to answer the
        // link-mode offer.
        card->fromProgram(link::buildFrame(m_table, {CrcMode::None, false, FrameKind::Data, 0, 0, message}), 9600);
    }
    /// Answers the card's last data frame with an ACK.
    void ackLast() {
        // An ASSERT inside a helper only returns from the helper, so the calling test keeps
        // running after this fails.
        ASSERT_FALSE(heard.empty());
        // The ACK's receiver field echoes the sender number of the card's most recent frame.
        program(FrameKind::Ack, heard.back().senderSeq(), 0);
    }
    /// Frames heard since the last call.
    std::vector<Heard> take() {
        std::vector<Heard> out = std::move(heard);
        // A moved-from vector has no guaranteed contents, so clearing it makes sure the next
        // take() starts from nothing.
        heard.clear();
        return out;
    }
    /// Runs the handshake up to the state `until`; the program's next frame number is returned.
    std::uint8_t handshake(Stage until) {
        later(Millis{0});
        // The program answers the card's offer with the same three bytes.
        programPlain({0, 6, 6});
        // 100 ms covers the card's reply delay, so its first numbered frame has gone out before it
        // is acknowledged.
        later(Millis{100});
        std::uint8_t seq = 0;
        auto step = [&](const Bytes& message) {
            // The receiver number is the sender number of the card's latest frame, or 0 if the
            // card has sent nothing yet.
            program(FrameKind::Data, heard.empty() ? 0 : heard.back().senderSeq(), seq, message);
            // The program's number alternates 0, 1, 0, …; traced through the steps below, this
            // returns 1 at AwaitAppId, Identified and AwaitSpeed, and 0 at Ready.
            seq ^= 1;
            later(Millis{100});
        };
        ackLast();  // [1]
        step({2, 1, 2, 3, 4, 5});
        if (until == Stage::AwaitAppId) return seq;
        ackLast();  // [3]
        step({4, 'Q', 'R', 'L', 'S', 'E', 'T', 0, 0, 0, 0});
        step({3});
        if (until == Stage::Identified) return seq;
        ackLast();  // identity
        // Waits for the card's next frame, the serial number, to go out before that frame is
        // acknowledged.
        later(Millis{300});
        ackLast();  // serial number
        if (until == Stage::AwaitSpeed) return seq;
        // Once this step is answered the card is at Ready; the tests that follow see it running at
        // 1200.
        step({25, 4, 176});
        return seq;
    }

    fakes::VirtualClock clock;
    std::unique_ptr<Card> card;
    std::vector<Heard> heard;
    std::vector<int> baudChanges;
    int syns = 0;
    int strays = 0;

private:
    // A single CRC-16 table, built once and reused for every frame the fixture sends.
    link::CrcTable m_table = link::crc16Table();
    // The assembler lives in the fixture, not in the Card, so it keeps any partial frame across
    // calls to make().
    link::FrameAssembler m_assembler;
};

/// A fresh card for each row of a table.
struct FreshCard : CardTest {
    // An empty TestBody lets the fixture be created as a plain object, so each table row gets its
    // own clock, card and counters.
    void TestBody() override {}
};

TEST(CardFaultTest, ParsesFaultTexts) {
    struct Row {
        const char* text;
        std::optional<Fault> fault;
    };
    // The accepted rows show the forms: kind:type:count; a missing count defaults to 1; "any"
    // gives kAnyMessage; a count of -1 is allowed. The refused rows cover a missing type, a
    // non-number, an unknown kind, 300 as a type, and too many or malformed fields.
    const Row rows[] = {
        {"nak:24:3", Fault{FaultKind::Nak, 24, 3}},
        {"withhold:2", Fault{FaultKind::Withhold, 2, 1}},
        {"ignore:any:-1", Fault{FaultKind::Ignore, kAnyMessage, -1}},
        {"syn:23", Fault{FaultKind::SynBefore, 23, 1}},
        {"wrongversion:23", Fault{FaultKind::WrongVersion, 23, 1}},
        {"nak", std::nullopt},
        {"nak:x", std::nullopt},
        {"boom:1", std::nullopt},
        {"nak:300", std::nullopt},
        {"nak:1:2:3", std::nullopt},
        {"nak:1:x", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto fault = parseFault(row.text);
        ASSERT_EQ(fault.has_value(), row.fault.has_value()) << row.text;
        // A refused row ends at the has_value comparison, since there are no fields to compare.
        if (!fault) continue;
        EXPECT_EQ(fault->kind, row.fault->kind) << row.text;
        EXPECT_EQ(fault->messageType, row.fault->messageType) << row.text;
        EXPECT_EQ(fault->count, row.fault->count) << row.text;
    }
}

TEST(CardModelTest, NamesAndImageSizes) {
    // The model name is a ten-byte field, compared here as text; the Z410 name is padded with a
    // zero in its last byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(modelName(CardModel::Z411).data()), 10), "Z411QRL-PX");
    EXPECT_EQ(modelName(CardModel::Z410)[4], 'Q');
    EXPECT_EQ(modelName(CardModel::Sid)[4], 'S');
    EXPECT_EQ(modelName(CardModel::Z410)[9], 0);
    struct Row {
        CardModel model;
        int version;
        std::size_t size;
    };
    // Image size depends on both model and version, e.g. Z410 is 143 bytes at version 11 but 191
    // at version 10, while every image starts with 24 followed by its version.
    for (const Row& row : {Row{CardModel::Z410, 11, 143}, Row{CardModel::Z410, 10, 191}, Row{CardModel::Z411, 3, 348},
                           Row{CardModel::Z411, 2, 347}}) {
        const Bytes image = defaultImage(row.model, row.version);
        EXPECT_EQ(image.size(), row.size);
        EXPECT_EQ(image[0], 24);
        EXPECT_EQ(image[1], row.version);
    }
}

TEST_F(CardTest, OffersTheLinkModeUntilAnswered) {
    make();
    later(Millis{0});
    // One offer goes out at 0 ms and its repeat at 1000 ms, so exactly two frames are heard.
    later(Millis{1000});
    auto frames = take();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].unstuffed, (Bytes{0xC4, 0, 6, 6}));
    programPlain({0, 6, 6});
    // Three seconds of silence after the answer give the first [1] plus two repeats.
    later(Millis{3000});
    frames = take();
    ASSERT_EQ(frames.size(), 3u);  // [1] after the reply delay, repeated each second while unanswered
    EXPECT_EQ(frames[0].type(), link::kTypeSeqCrc16);
    EXPECT_EQ(frames[0].message(), Bytes{1});
    EXPECT_EQ(card->stage(), Stage::AwaitSerial);
}

TEST_F(CardTest, OffersOnlyWhileTheProgramsPortIsOpenTheFirstFromTheCutByte) {
    CardOptions options;
    // On each port opening, the card writes its offer starting from byte 3 instead of sending it
    // whole.
    options.offerCutAtOpen = 3;
    make(options);
    Bytes raw;
    // The fixture's collector is kept and chained, so frames are still counted while the raw bytes
    // are also recorded.
    const auto heardFrames = card->output;
    card->output = [&](std::span<const std::uint8_t> bytes) {
        raw.insert(raw.end(), bytes.begin(), bytes.end());
        heardFrames(bytes);
    };
    const Bytes offer = {0x02, 0xC4, 0x00, 0x10, 0xA6, 0x10, 0xA6, 0x03};  // [0, 6, 6] on the wire
    // The bytes expected right after opening: the offer with its first three wire bytes cut off.
    const Bytes tail(offer.begin() + 3, offer.end());

    later(Millis{5000});
    EXPECT_TRUE(raw.empty()) << "no offer while the program's port is closed";
    for (int opening = 0; opening < 2; ++opening) {
        raw.clear();
        card->programPort(true);
        EXPECT_EQ(raw, tail) << "opening " << opening;
        // Nothing more arrives before 1000 ms; the whole offer follows at exactly 1000 ms after
        // opening.
        later(Millis{999});
        EXPECT_EQ(raw, tail) << "opening " << opening;
        later(Millis{1});
        Bytes both = tail;
        both.insert(both.end(), offer.begin(), offer.end());
        EXPECT_EQ(raw, both) << "opening " << opening;
        card->programPort(false);
        // Closing the port stops the offers; the second pass of the loop shows that reopening
        // starts the cut again.
        raw.clear();
        later(Millis{5000});
        EXPECT_TRUE(raw.empty()) << "opening " << opening;
    }
    // The cut offer is no frame; the whole ones that follow are.
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(CardTest, PlaysTheHandshakeAndTheTransfers) {
    CardOptions options;
    options.setupVersion = 10;
    options.flashResult = 2;
    make(options);
    std::uint8_t seq = handshake(Stage::Ready);
    EXPECT_EQ(card->stage(), Stage::Ready);
    EXPECT_EQ(card->baud(), 1200);
    EXPECT_EQ(baudChanges, std::vector<int>{1200});
    take();

    auto ask = [&](const Bytes& message) {
        // A data request at the new speed of 1200; the receiver number is 0 and the program's
        // number continues from the handshake.
        program(FrameKind::Data, 0, seq, message, 1200);
        seq ^= 1;
        later(Millis{100});
        auto frames = take();
        // Only a reply with a data frame after the ACK is acknowledged, so the card does not
        // repeat it during later asks.
        if (frames.size() == 2) program(FrameKind::Ack, frames[1].senderSeq(), 0, {0}, 1200);
        return frames;
    };
    auto frames = ask({21, 0});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type(), link::kTypeAck);
    // The card's image for message 21 is the default Z410 version-11 image, independent of
    // setupVersion.
    EXPECT_EQ(frames[1].message(), defaultImage(CardModel::Z410, 11));
    EXPECT_EQ(frames[1].receiverSeq(), frames[0].receiverSeq());  // it carries the program's number

    frames = ask({22});
    ASSERT_EQ(frames.size(), 2u);
    // The answer to 22 carries the configured setupVersion, 10.
    EXPECT_EQ(frames[1].message(), (Bytes{23, 10}));

    const Bytes image = defaultImage(CardModel::Z410, 10);
    frames = ask(image);
    ASSERT_EQ(frames.size(), 2u);
    // After the image the card answers 25 followed by the configured flashResult, 2, and keeps the
    // image it received.
    EXPECT_EQ(frames[1].message(), (Bytes{25, 2}));
    EXPECT_EQ(card->receivedImage(), image);

    // The program's close: the card starts over at 9600.
    card->fromProgram(std::array<std::uint8_t, 1>{link::kSyn}, 1200);
    EXPECT_EQ(card->stage(), Stage::Offering);
    EXPECT_EQ(card->baud(), 9600);
    EXPECT_EQ(card->closes(), 1);
}

TEST_F(CardTest, SidCardSkipsTheSpeedChange) {
    CardOptions options;
    options.model = CardModel::Sid;
    make(options);
    handshake(Stage::Identified);
    // Acknowledges the identity frame; a Sid card then reaches Ready with no speed message and no
    // baud change.
    ackLast();
    take();
    later(Millis{1000});
    EXPECT_EQ(card->stage(), Stage::Ready);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(baudChanges.empty());
}

TEST_F(CardTest, AcknowledgesARepeatAgainButActsOnce) {
    make();
    handshake(Stage::AwaitAppId);
    const auto before = card->programMessages().size();
    take();
    // Number 0 is the one the program already used for the serial number (the handshake returned
    // 1), so the card sees a repeat.
    program(FrameKind::Data, 1, 0, {2, 1, 2, 3, 4, 5});  // the serial number once more
    later(Millis{100});
    const auto frames = take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type(), link::kTypeAck);
    // The repeat is acknowledged again but not recorded, so the program message count stays the
    // same.
    EXPECT_EQ(card->programMessages().size(), before);
}

TEST_F(CardTest, RefusesADamagedFrameWithItsNumber) {
    make();
    handshake(Stage::AwaitAppId);
    take();
    Bytes frame = link::buildFrame(link::crc16Table(), {CrcMode::Crc16, true, FrameKind::Data, 1, 1, Bytes{4, 'Q'}});
    // Flips one bit in the byte just before the closing byte, so the check no longer matches.
    frame[frame.size() - 2] ^= 0x01;
    card->fromProgram(frame, 9600);
    // No time passes before take(): the card sends the NAK directly from fromProgram.
    const auto frames = take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type(), link::kTypeNak);
    // The NAK names the damaged frame's number, 1.
    EXPECT_EQ(frames[0].receiverSeq(), 1);
}

TEST_F(CardTest, RepeatsItsFrameOnANakAndWhenUnansweredThenDropsIt) {
    CardOptions options;
    options.maxRepeats = 3;
    make(options);
    handshake(Stage::AwaitAppId);  // [3] is out, unanswered
    const Bytes first = take().back().unstuffed;
    // first[2] is the sender number of the card's unanswered frame, so this NAK refers to that
    // frame.
    program(FrameKind::Nak, first[2], 0);
    for (int i = 0; i < 5; ++i) later(Millis{1000});
    const auto frames = take();
    // With maxRepeats 3, five seconds give one repeat for the NAK and three timed repeats, and
    // nothing after that.
    ASSERT_EQ(frames.size(), 4u);  // the repeat for the NAK, then one a second up to the limit
    for (const auto& frame : frames) EXPECT_EQ(frame.unstuffed, first);
    EXPECT_EQ(card->repeatsSent(), 4);
    // Once the limit is reached the frame is dropped, and no further action is pending.
    EXPECT_FALSE(card->nextDue().has_value());
}

TEST_F(CardTest, BytesAtAnotherSpeedAreNoise) {
    make();
    later(Millis{0});
    take();
    // A valid offer answer sent at 1200 while the card listens at 9600 is logged as noise and
    // leaves the stage unchanged.
    card->fromProgram(link::buildFrame(link::crc16Table(), {CrcMode::None, false, FrameKind::Data, 0, 0, Bytes{0, 6, 6}}),
                      1200);
    EXPECT_EQ(card->stage(), Stage::Offering);
    EXPECT_NE(card->transcript().back().note.find("noise"), std::string::npos);
}

TEST_F(CardTest, FaultsOnTheCardsOwnMessages) {
    struct Row {
        const char* name;
        Fault fault;
        std::function<void(CardTest&, const std::vector<Heard>&)> check;
    };
    // Each fault targets message type 3, the card's reply to the serial number; frames[0] is the
    // card's ACK and frames[1] that reply.
    const Row rows[] = {
        {"corrupt", {FaultKind::Corrupt, 3, 1},
         [](CardTest&, const std::vector<Heard>& frames) {
             ASSERT_EQ(frames.size(), 2u);
             EXPECT_FALSE(link::crcMatches(link::crc16Table(), frames[1].unstuffed));
             EXPECT_EQ(frames[1].message().front(), 3);
         }},
        {"wrong sequence", {FaultKind::WrongSequence, 3, 1},
         [](CardTest&, const std::vector<Heard>& frames) {
             ASSERT_EQ(frames.size(), 2u);
             EXPECT_NE(frames[1].receiverSeq(), frames[0].receiverSeq());
         }},
        {"withhold", {FaultKind::Withhold, 3, 1},
         [](CardTest&, const std::vector<Heard>& frames) { EXPECT_EQ(frames.size(), 1u); }},
        {"syn before", {FaultKind::SynBefore, 3, 1},
         [](CardTest& t, const std::vector<Heard>& frames) {
             EXPECT_EQ(frames.size(), 2u);
             EXPECT_EQ(t.syns, 1);
         }},
        {"strays before", {FaultKind::StrayBefore, 3, 1},
         [](CardTest& t, const std::vector<Heard>& frames) {
             EXPECT_EQ(frames.size(), 2u);
             EXPECT_EQ(t.strays, 3);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A separate fixture object per row, so faults and counters never carry over from one row
        // to the next; the checks read its counters through the CardTest& they receive.
        FreshCard t;
        t.make();
        t.later(Millis{0});
        t.programPlain({0, 6, 6});
        t.later(Millis{100});
        t.ackLast();
        t.take();
        t.card->addFault(row.fault);
        // The program's number is 0 because it is the program's first numbered frame on this fresh
        // card.
        t.program(FrameKind::Data, 0, 0, {2, 1, 2, 3, 4, 5});
        t.later(Millis{100});
        row.check(t, t.take());
    }
}

TEST_F(CardTest, VanishesInsteadOfAnswering) {
    make();
    bool vanished = false;
    card->onVanish = [&] { vanished = true; };
    handshake(Stage::Ready);
    take();
    // Vanishing is set for message type 24; the program's request 21 is ACKed, and the card
    // vanishes instead of sending its reply.
    card->addFault({FaultKind::VanishBefore, 24, 1});
    // The program's number is 0, the value handshake(Stage::Ready) ends on.
    program(FrameKind::Data, 0, 0, {21, 0}, 1200);
    later(Millis{100});
    EXPECT_TRUE(vanished);
    EXPECT_EQ(take().size(), 1u);  // the ACK went, the image never
    // After vanishing nothing is scheduled, so later polls send nothing more.
    EXPECT_FALSE(card->nextDue().has_value());
}

TEST_F(CardTest, TranscriptLinesShowTimeDirectionBytesAndNote) {
    make();
    later(Millis{0});
    ASSERT_FALSE(card->transcript().empty());
    // A line is the time right-aligned to nine characters, the direction, the wire bytes in hex,
    // and a note after a semicolon.
    EXPECT_EQ(Card::formatEntry(card->transcript().front()),
              "        0 ms  card>program  02 C4 00 10 A6 10 A6 03  ; link-mode offer [0 6 6]");
}

}  // namespace
}  // namespace panelsmith::cardsim
