// The receive side: byte streams from the card and what the program makes of them,
// fed whole, one byte at a time and in random chunks.
#include <random>

#include "link/link.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "link_fixture.h"

namespace panelsmith::link {
namespace {

using testing::hex;
using testing::LinkFixture;

// Every row runs under each of these three deliveries, so what the receiver hands on and writes
// must not depend on how the same bytes are split into reads.
enum class Feed { Whole, Single, RandomChunks };
// Google Test finds this overload by argument-dependent lookup and uses it to print a Feed
// parameter readably in failure messages.
void PrintTo(Feed how, std::ostream* os) {
    *os << (how == Feed::Whole ? "whole" : how == Feed::Single ? "byte by byte" : "in random chunks");
}

// Declared ahead because Row's callbacks take a ReceiverTest&, and ReceiverTest is defined only
// after Row.
class ReceiverTest;

/// One stream and its effects. `setup` brings the link into the row's state (it may use
/// the fixture's frame helpers); `input` and `written` are built from the same helpers.
struct Row {
    // Goes into SCOPED_TRACE and, through streamName, into the generated test name, so it must
    // stay a valid test-name fragment of letters, digits and underscores.
    const char* name;
    // Runs before input and written are built, so the builders see the state that setup left.
    std::function<void(ReceiverTest&)> setup;
    std::function<Bytes(ReceiverTest&)> input;
    // The messages expected to reach the program, in order; an empty list means none at all.
    std::vector<Bytes> handed;
    /// Exactly what the program writes; null where a close writes what the close decides.
    std::function<Bytes(ReceiverTest&)> written;
    // False where the row expects the stream to make the link close the port.
    bool portOpen = true;
    std::vector<Notice> notices = {};  ///< what the link told the operator
    std::function<void(ReceiverTest&)> check = nullptr;  ///< further expectations on the link state
};

// The parameter is an index into rows() plus a feed mode; the test rebuilds rows() and picks its
// row by that index.
class ReceiverTest : public LinkFixture, public ::testing::WithParamInterface<std::tuple<int, Feed>> {
public:
    static std::vector<Row> rows();

    // Splits the input according to the mode, delivering each piece and running pending events
    // after it. A last pass runs events the final piece scheduled. With Single, a 7-byte input
    // becomes seven one-byte deliveries.
    void feed(const Bytes& input, Feed how) {
        // The fixed seed makes RandomChunks cut the input the same way on every run, so a failure
        // can be repeated.
        std::mt19937 random(1234);
        std::size_t at = 0;
        while (at < input.size()) {
            std::size_t size = input.size() - at;
            if (how == Feed::Single) size = 1;
            // random() % 5 is 0 to 4, so a chunk is 1 to 5 bytes, clamped to what is left of the
            // input.
            if (how == Feed::RandomChunks) size = std::min<std::size_t>(size, 1 + random() % 5);
            deliver(Bytes(input.begin() + static_cast<std::ptrdiff_t>(at),
                          input.begin() + static_cast<std::ptrdiff_t>(at + size)));
            at += size;
            // Running events between pieces lets handlers and timers act as they would when the
            // bytes arrive in separate reads.
            clock.processEvents();
        }
        clock.processEvents();
    }
};

// Concatenates byte sequences in order; used to build bursts that hold several frames or frames
// mixed with loose bytes.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// A sequenced frame with its last check byte spoiled.
Bytes spoiled(Bytes frame) {
    // Flipping bit 0 keeps the length and framing intact but makes the check fail. The frame needs
    // at least two bytes.
    frame[frame.size() - 2] ^= 0x01;
    return frame;
}

// Builds a new table on each call. The test body, streamName and the instantiation each call it,
// so the rows must come out in the same order every time.
std::vector<Row> ReceiverTest::rows() {
    using F = ReceiverTest;
    // The plain start of a connection: no check, not numbered.
    auto none = [](F& f) { resetOnSyn(f.link.state); };
    // The same once a frame has ended since the open: bytes outside frames count at once.
    auto heard = [](F& f) {
        // Setting awaitingFirstFrame to false after the reset is what makes the link count loose
        // bytes at once.
        resetOnSyn(f.link.state);
        f.link.state.awaitingFirstFrame = false;
    };
    // The unchecked frame carrying {0, 6, 6} that CutFrameTest calls the link-mode offer.
    auto offer = [](F& f) { return f.plainFrame(CrcMode::None, {0, 6, 6}); };
    // The offer as a port that opened two bytes into it receives it.
    auto cutOffer = [offer](F& f) {
        // Dropping the first two bytes makes the stream start in the middle of a frame.
        const Bytes whole = offer(f);
        return Bytes(whole.begin() + 2, whole.end());
    };
    // After linkUp, setting both numbers to 0 makes a card frame numbered 1 new data, a card frame
    // numbered 0 a repeat, and an ACK numbered 0 the answer to the program's frame.
    auto linked = [](F& f) {
        f.linkUp();
        f.link.state.txSequence = 0;  // the program's current frame is number 0
        f.link.state.lastRxSequence = 0;
    };
    // Expects no bytes written at all. A null written instead skips the comparison.
    auto nothing = [](F&) { return Bytes{}; };
    // These return builders, so each expected frame is made from the fixture's own state when the
    // row runs.
    auto ackOf = [](std::uint8_t seq) { return [seq](F& f) { return f.cardAck(seq); }; };
    auto nakOf = [](std::uint8_t seq) { return [seq](F& f) { return f.cardNak(seq); }; };

    // Fields follow Row's order. Rows that stop early keep the defaults: port open, no notices, no
    // extra check.
    return {
        {"PlainFrameIsHandedOnUnchecked", none,
         [](F& f) { return f.plainFrame(CrcMode::None, {1}); }, {{1}}, nothing},
        {"TwoFramesInOneBurstInOrder", none,
         [](F& f) {
             return join({f.plainFrame(CrcMode::None, {1}), f.plainFrame(CrcMode::None, {0, 6, 6})});
         },
         {{1}, {0, 6, 6}}, nothing},
        {"RawAckByteInsideAndOutsideIsDropped", none,
         [](F&) { return Bytes{0x06, 0x02, 0xC4, 0x06, 0x05, 0x03, 0x06}; }, {{5}}, nothing},
        {"EtxOutsideAFrameHandsNothingOnAgain", none,
         [](F& f) { return join({f.plainFrame(CrcMode::None, {1}), Bytes{0x03, 0x03}}); },
         {{1}}, nothing},
        {"StxInsideAFrameStartsAgain", none,
         [](F&) { return Bytes{0x02, 0xC4, 0x09, 0x02, 0xC4, 0x05, 0x03}; }, {{5}}, nothing},
        {"OneByteFrameIsIgnored", none, [](F&) { return Bytes{0x02, 0xC4, 0x03, 0x02, 0x03}; }, {},
         nothing},
        {"LoneTrailingEscapeIsDroppedAndTheNextFrameGoesOn", none,
         [](F& f) { return join({Bytes{0x02, 0xC4, 0x05, 0x10, 0x03}, f.plainFrame(CrcMode::None, {7})}); },
         {{7}}, nothing},
        {"OverlongFrameIsDroppedAndTheNextFrameGoesOn", none,
         [](F& f) {
             // Filling the frame with kMaxRawFrame + 10 bytes takes it past the length limit. The
             // frame that follows must still be handed on whole.
             Bytes input = {0x02, 0xC4};
             input.insert(input.end(), kMaxRawFrame + 10, 0x41);
             return join({input, f.plainFrame(CrcMode::None, {7})});
         },
         {{7}}, nothing},
        {"SynOutsideAConnectionIsAnsweredAndResets",
         [](F& f) {
             // Starts from a full link, then clears connected and ACK and counts two strays, so
             // the check can see that the SYN resets each of them.
             f.linkUp();
             f.link.state.cardConnected = false;
             f.link.state.ackReceived = false;
             f.link.state.strayByteCount = 2;
         },
         [](F&) { return Bytes{0x16}; }, {}, [](F&) { return Bytes{0x06}; }, true, {},
         [](F& f) {
             const LinkState& state = f.link.state;
             EXPECT_EQ(state.crcMode, CrcMode::None);
             EXPECT_FALSE(state.sequencedMode);
             // A SYN puts the transmit number back to 1 and drops CRC and sequencing together.
             EXPECT_EQ(state.txSequence, 1);
             EXPECT_TRUE(state.ackReceived);
             EXPECT_FALSE(state.linkHandshakeDone);
             EXPECT_FALSE(state.ackModeActive);
             EXPECT_EQ(state.strayByteCount, 0);
         }},
        {"SynInsideAFrameIsAnsweredAndTheFrameGoesOn", none,
         [](F&) { return Bytes{0x02, 0xC4, 0x16, 0x05, 0x03}; }, {{5}},
         [](F&) { return Bytes{0x06}; }},
        {"SynDuringAConnectionClosesItSilently", linked,
         [](F& f) { return join({Bytes{0x16}, f.cardData(0, 1, {24, 11})}); }, {}, nullptr,
         false},
        {"ThreeStraysAtTheConnectionSpeedMeanAnotherDevice", heard,
         [](F&) { return Bytes{0x41, 0x42, 0x43}; }, {}, nullptr, false, {Notice::UnknownDevice}},
        {"ThreeStraysAtAnotherSpeedBringTheConnectionSpeedBack",
         [heard](F& f) {
             // At the low speed, the three strays are expected to bring the connection speed back,
             // with the port left open and no notice.
             heard(f);
             f.port.setBaudRate(kLowSpeedBaud);
         },
         [](F&) { return Bytes{0x41, 0x42, 0x43}; }, {}, nothing, true, {},
         [](F& f) { EXPECT_EQ(f.port.baudRate(), kConnectionBaud); }},
        {"StraysBetweenFramesStillAddUp", none,
         [](F& f) {
             // One stray before the frame and two after it make three. The count is not reset by
             // the frame between them, which is still handed on.
             return join({Bytes{0x41}, f.plainFrame(CrcMode::None, {1}), Bytes{0x42}, Bytes{0x43}});
         },
         {{1}}, nullptr, false, {Notice::UnknownDevice}},
        {"TwoStraysAreNotYetADecision", heard, [](F&) { return Bytes{0x41, 0x42}; }, {}, nothing, true, {},
         [](F& f) { EXPECT_EQ(f.link.state.strayByteCount, 2); }},
        {"TailOfAFrameCutByTheOpenIsNoStray", none,
         [=](F& f) { return join({cutOffer(f), offer(f)}); }, {{0, 6, 6}}, nothing, true, {},
         [](F& f) { EXPECT_EQ(f.link.state.strayByteCount, 0); }},
        {"StraysBeforeTheFirstFrameAreCountedAtItsStx", none,
         [=](F& f) { return join({Bytes{0x41, 0x42, 0x43}, offer(f)}); }, {}, nullptr, false,
         {Notice::UnknownDevice}},
        {"StraysAfterACutFrameCount", none,
         [=](F& f) { return join({cutOffer(f), Bytes{0x41, 0x42, 0x43}, offer(f)}); }, {}, nullptr, false,
         {Notice::UnknownDevice}},
        {"StraysBeforeACutFrameLongerThanAnyFrameCount", none,
         [=](F& f) { return join({Bytes(3, 0x41), Bytes(kMaxRawFrame, 0x42), cutOffer(f), offer(f)}); }, {},
         nullptr, false, {Notice::UnknownDevice}},
        {"OneStrayBeforeTheFirstFrameIsNoDecisionYet", none,
         [=](F& f) { return join({Bytes{0x41}, offer(f), Bytes{0x42}}); }, {{0, 6, 6}}, nothing, true, {},
         [](F& f) { EXPECT_EQ(f.link.state.strayByteCount, 2); }},
        {"GoodDataFrameIsAcknowledgedAndHandedOn", linked,
         [](F& f) { return f.cardData(0, 1, {24, 11, 0x02}); }, {{24, 11, 0x02}}, ackOf(1), true,
         {},
         [](F& f) {
             // The accepted frame's number 1 becomes the last received number and the peer header
             // byte, and the ACK pause timer starts.
             EXPECT_EQ(f.link.state.lastRxSequence, 1);
             EXPECT_EQ(f.link.state.peerHeaderByte, 1);
             EXPECT_TRUE(f.link.timers.AckPause->enabled());
         }},
        {"RepeatedGoodFrameIsAcknowledgedAndHandedOnAgain", linked,
         [](F& f) { return join({f.cardData(0, 1, {7}), f.cardData(0, 1, {7})}); },
         {{7}, {7}}, [=](F& f) { return join({ackOf(1)(f), ackOf(1)(f)}); }},
        {"DamagedDataFrameIsRefused", linked, [](F& f) { return spoiled(f.cardData(0, 1, {7})); },
         {}, nakOf(1), true, {}, [](F& f) { EXPECT_TRUE(f.link.timers.AckPause->enabled()); }},
        {"DamagedRepeatOfTheAcceptedFrameGetsNoAnswer", linked,
         [](F& f) { return spoiled(f.cardData(0, 0, {7})); }, {}, nothing},
        {"FrameForAnotherSequenceIsDroppedEvenWithAGoodCheck", linked,
         [](F& f) { return f.cardData(1, 1, {7}); }, {}, nothing},
        {"AckToAPeerNumberedAboveOneCarriesZero", linked,
         [](F& f) { return f.cardData(0, 2, {7}); }, {{7}}, ackOf(0), true, {},
         [](F& f) { EXPECT_EQ(f.link.state.peerHeaderByte, 0); }},
        {"ShortCrcFrameIsDropped", linked, [](F&) { return Bytes{0x02, 0xC6, 0x01, 0x03}; }, {}, nothing},
        {"UnnumberedFrameInNumberedModeSwitchesToNoCheck", linked,
         [](F& f) { return f.plainFrame(CrcMode::None, {5}); }, {{5}}, nothing, true, {},
         [](F& f) {
             // A plain frame arriving while numbered leaves both CRC and sequencing off, yet its
             // message is still handed on.
             EXPECT_EQ(f.link.state.crcMode, CrcMode::None);
             EXPECT_FALSE(f.link.state.sequencedMode);
         }},
        {"FirstCrcFrameIsJudgedInTheOldModeTheNextIsChecked", none,
         [](F& f) {
             return join({f.plainFrame(CrcMode::Crc16, {0, 6, 6}), f.plainFrame(CrcMode::Crc16, {1})});
         },
         {{0, 6, 6}, {1}},
         [](F& f) {
             // Only one answer is expected: an unnumbered CRC-16 ACK to the second frame. The
             // first frame, judged in the old unchecked mode, gets none.
             return buildFrame(f.link.state.crcTable, {CrcMode::Crc16, false, FrameKind::Ack, 0, 0, {}});
         }},
        {"MessagesTooShortForTheirTypeAreNotHandedOn", none,
         [](F& f) {
             // Of these four, only {4} is handed on. The other three are too short for the type in
             // their first byte.
             return join({f.plainFrame(CrcMode::None, {0, 6}), f.plainFrame(CrcMode::None, {23}),
                          f.plainFrame(CrcMode::None, {24}), f.plainFrame(CrcMode::None, {4})});
         },
         {{4}}, nothing},
        {"MessageEndsBeforeTheCheckBytes", linked, [](F& f) { return f.cardData(0, 1, {23, 11}); }, {{23, 11}}, ackOf(1)},
        {"CrcFrameWithoutAMessageIsAcknowledgedButNotHandedOn", none,
         [](F& f) {
             // The second frame carries no message. written is null, so the bytes the program
             // answers with are not compared.
             return join({f.plainFrame(CrcMode::Crc16, {1}), f.plainFrame(CrcMode::Crc16, {})});
         },
         {{1}}, nullptr},
        {"TypeBytesC0AndC1LeaveTheMode", none,
         [](F&) { return Bytes{0x02, 0xC0, 0x05, 0x03, 0x02, 0xC1, 0x05, 0x03}; }, {{5}, {5}}, nothing, true,
         {}, [](F& f) { EXPECT_EQ(f.link.state.crcMode, CrcMode::None); }},
        {"UnnumberedNakRepeatsTheLastNumberedMessageUnnumbered",
         [](F& f) {
             // Unnumbered CRC-16 with {21, 0} kept as the last data sent. The unnumbered NAK makes
             // the program resend it as a plain CRC-16 frame without starting the retransmit
             // timer.
             LinkState& state = f.link.state;
             state.crcMode = CrcMode::Crc16;
             state.sequencedMode = false;
             state.txSequence = 0;
             state.lastTxData = {21, 0};
         },
         [=](F& f) { return nakOf(0)(f); }, {},
         [](F& f) { return f.plainFrame(CrcMode::Crc16, {21, 0}); }, true, {},
         [](F& f) { EXPECT_FALSE(f.link.timers.RetranTimer->enabled()); }},
        {"AckOfTheFrameOutEndsItsWait",
         [linked](F& f) {
             // Leaves the program's frame 0 waiting for its ACK with the retransmit timer running,
             // so the ACK can be seen to end both.
             linked(f);
             f.link.state.ackReceived = false;
             f.link.timers.RetranTimer->setEnabled(true);
         },
         ackOf(0), {}, nothing, true, {},
         [](F& f) {
             EXPECT_TRUE(f.link.state.ackReceived);
             EXPECT_FALSE(f.link.timers.RetranTimer->enabled());
         }},
        {"AckOfAnotherFrameIsIgnored",
         [linked](F& f) {
             // The ACK numbered 1 does not match the frame out, numbered 0, so ackReceived must
             // stay false.
             linked(f);
             f.link.state.ackReceived = false;
         },
         ackOf(1), {}, nothing, true, {}, [](F& f) { EXPECT_FALSE(f.link.state.ackReceived); }},
    };
}

TEST_P(ReceiverTest, HandlesTheStream) {
    const auto [index, how] = GetParam();
    const std::vector<Row> all = rows();
    // The index comes from Range over the same rows(), so it is always in bounds.
    const Row& row = all[static_cast<std::size_t>(index)];
    SCOPED_TRACE(row.name);
    row.setup(*this);
    const Bytes input = row.input(*this);
    // Built before feeding, so builders that read link state see the state after setup, not what
    // the stream changes.
    const Bytes expectedWritten = row.written ? row.written(*this) : Bytes{};
    feed(input, how);
    EXPECT_EQ(handed, row.handed);
    if (row.written) {
        // Comparing as hex makes a mismatch readable in the failure message.
        EXPECT_EQ(hex(rawWritten), hex(expectedWritten));
    }
    EXPECT_EQ(port.isOpen(), row.portOpen);
    EXPECT_EQ(notices, row.notices);
    if (row.check) row.check(*this);
}

// Joins the row name and the feed name. The feeds array is indexed by the enum's value, so its
// order must follow Feed's enumerators.
std::string streamName(const ::testing::TestParamInfo<std::tuple<int, Feed>>& info) {
    static const char* const feeds[] = {"Whole", "Single", "Chunks"};
    const auto [index, how] = info.param;
    return std::string(ReceiverTest::rows()[static_cast<std::size_t>(index)].name) + "_" + feeds[static_cast<int>(how)];
}

// Combine yields every row under each of the three feeds; the row count is taken when the suite is
// instantiated.
INSTANTIATE_TEST_SUITE_P(Streams, ReceiverTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(ReceiverTest::rows().size())),
                                            ::testing::Values(Feed::Whole, Feed::Single, Feed::RandomChunks)),
                         streamName);

class CutFrameTest : public LinkFixture {};

// Whatever frame of the card's the open cuts, and wherever: its tail is no stray, and the
// card's next offer is taken as if the port had opened between frames. The link state
// carries over from case to case, so a stray counted anywhere would add up.
TEST_F(CutFrameTest, ATailOfEveryFrameOfTheCardsCutAtEveryByteIsForgotten) {
    // A card message of kLongestCardMessage bytes, all 0x10 after the leading 24 and 3, gives the
    // longest frame the card sends.
    const Bytes image = [] {
        Bytes bytes(kLongestCardMessage, 0x10);  // every byte escaped: the longest frame
        bytes[0] = 24;
        bytes[1] = 3;
        return bytes;
    }();
    const std::vector<std::pair<const char*, Bytes>> frames = {
        {"link-mode offer", plainFrame(CrcMode::None, {0, 6, 6})},
        {"serial-number request", cardData(0, 0, {1})},
        {"serial number", cardData(0, 1, {2, 0x5A, 0x34, 0x31, 0x00, 0x2A})},
        {"identity request", cardData(1, 0, {3})},
        {"identity", cardData(1, 1, {4, 'Z', '4', '1', '0', 0, 0, 0, 0, 0, 0})},
        {"ACK", cardAck(1)},
        {"NAK", cardNak(0)},
        {"setup-version answer", cardData(0, 1, {23, 3})},
        {"setup image", cardData(0, 0, image)},
        {"flash-write result", cardData(1, 0, {25, 0})},
    };
    const Bytes offer = plainFrame(CrcMode::None, {0, 6, 6});
    for (const auto& [name, frame] : frames) {
        // Cuts run from 1 to size − 1, so each case drops at least one byte of the frame and keeps
        // at least one.
        for (std::size_t cut = 1; cut < frame.size(); ++cut) {
            SCOPED_TRACE(std::string(name) + " cut after byte " + std::to_string(cut));
            // Each case begins with a reset and a fresh open, the way a real connection starts.
            resetOnSyn(link.state);
            connectionOpened(link.state);
            // Clearing keeps the comparison to the messages handed on in this case.
            handed.clear();
            deliver(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(cut), frame.end()));
            clock.processEvents();
            deliver(offer);
            clock.processEvents();
            // ASSERT stops at the first bad cut, so the trace names the frame and byte that
            // failed.
            ASSERT_EQ(handed, (std::vector<Bytes>{{0, 6, 6}}));
            ASSERT_TRUE(port.isOpen());
            ASSERT_EQ(link.state.strayByteCount, 0);
        }
    }
    // Checked across all cases: the card was never reported as unknown, so no message box was
    // shown.
    EXPECT_TRUE(boxes.shown.empty());
}

class ReceiverNestingTest : public LinkFixture {};

TEST_F(ReceiverNestingTest, FramesArrivingDuringAHandlersWaitAreReadThereAndNoneIsCut) {
    resetOnSyn(link.state);
    // The handler of the first message waits; the rest of the burst is read by the wait
    // (the port raises no new receive event meanwhile) and comes out whole, in order.
    onMessage = [this](const Bytes& message) {
        // The condition is never true, so the wait lasts its full 200 ms. The bytes delivered
        // meanwhile are read inside it.
        if (message == Bytes{1}) pumpUntil(link, [] { return false; }, platform::Millis{200});
    };
    // The burst ends inside a frame (STX, C4, 05). The next delivery's 09 and ETX finish it as {5,
    // 9}.
    const Bytes burst = join({plainFrame(CrcMode::None, {1}), Bytes{0x02, 0xC4, 0x05}});
    deliver(burst);
    clock.processEvents();
    deliver(join({Bytes{0x09, 0x03}, plainFrame(CrcMode::None, {3})}));
    // Advancing 500 ms lets the 200 ms wait run out and the rest of the bytes be read.
    clock.advance(platform::Millis{500});
    EXPECT_EQ(handed, (std::vector<Bytes>{{1}, {5, 9}, {3}}));
}

TEST_F(ReceiverNestingTest, BytesThatArriveUnderAMessageBoxAreReadAfterIt) {
    resetOnSyn(link.state);
    onMessage = [this](const Bytes& message) {
        if (message != Bytes{1}) return;
        // Delivers frame {2} while the box is up. It must be handed on after the handler of {1}
        // returns.
        boxes.whileShown = [this] { deliver(plainFrame(CrcMode::None, {2})); };
        boxes.show("busy", platform::MessageIcon::Information, platform::MessageButtons::Ok, platform::kProgramTitle);
    };
    deliver(plainFrame(CrcMode::None, {1}));
    clock.processEvents();
    EXPECT_EQ(handed, (std::vector<Bytes>{{1}, {2}}));
}

TEST_F(ReceiverNestingTest, BytesComingInJustAfterAWaitsReadAreReadByThatWait) {
    resetOnSyn(link.state);
    // The handler of the first message waits for the second. One byte of it is there; the
    // rest comes in just as the wait's read has emptied the port, so that the port then
    // holds more than before the read: the wait must still read it, at once.
    const Bytes second = plainFrame(CrcMode::None, {2});
    bool waited = false;
    platform::Millis waitedFor{0};
    onMessage = [&](const Bytes& message) {
        if (message != Bytes{1}) return;
        deliver(Bytes(second.begin(), second.begin() + 1));
        bool emptied = false;
        bool cameIn = false;
        // The first report of an empty port marks the read as done. The next report delivers the
        // rest of the frame, once only.
        port.onBytesAvailable = [&](std::size_t waiting) {
            if (cameIn) return;
            if (emptied) {
                cameIn = true;
                deliver(Bytes(second.begin() + 1, second.end()));
            } else if (waiting == 0) {
                emptied = true;
            }
        };
        const platform::Millis start = clock.now();
        // The wait ends once both messages are handed on. The 5000 ms limit exists only so a
        // failure ends.
        waited = pumpUntil(link, [&] { return handed.size() == 2; }, platform::Millis{5000});
        waitedFor = clock.now() - start;
        port.onBytesAvailable = nullptr;
    };
    deliver(plainFrame(CrcMode::None, {1}));
    clock.processEvents();
    EXPECT_TRUE(waited);
    // Under 100 ms shows the late bytes were read at once, not at a later poll.
    EXPECT_LT(waitedFor, platform::Millis{100});
    EXPECT_EQ(handed, (std::vector<Bytes>{{1}, {2}}));
}

TEST_F(ReceiverNestingTest, APortThatFailsUnderAReadIsClosedAndTheWaitDoesNotSpin) {
    resetOnSyn(link.state);
    deliver(plainFrame(CrcMode::None, {1}));
    // The port fails with frame {1} still unread, so reading it must close the port rather than
    // hand it on.
    port.vanish();
    const long passesBefore = clock.passes();
    EXPECT_FALSE(pumpUntil(link, [] { return false; }, platform::Millis{5000}));
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(handed.empty());
    // Fewer than ten clock passes shows the wait gave up when the port closed, not at its 5000 ms
    // limit.
    EXPECT_LT(clock.passes() - passesBefore, 10);
}

TEST_F(ReceiverNestingTest, StrayCountStartsAfreshWithEachConnection) {
    resetOnSyn(link.state);
    link.state.awaitingFirstFrame = false;
    // Two strays: one more on the same connection would make three.
    deliver({0x41, 0x42});
    clock.processEvents();
    EXPECT_EQ(link.state.strayByteCount, 2);
    // After the new open, the third stray must not complete a count of three: the port stays open
    // and no message box is shown.
    connectionOpened(link.state);
    deliver({0x43});
    clock.processEvents();
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace panelsmith::link
