// Sending on the virtual clock: acknowledgements, repeats after NAKs and silent seconds,
// the give-up, the keep-alive count, pacing, and the outcome every caller gets.
#include <optional>

#include "link/connection.h"
#include "link/link.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "link_fixture.h"

namespace panelsmith::link {
namespace {

using platform::Millis;
using testing::hex;

class TransmitterTest : public testing::LinkFixture {
public:
    /// The card's answers to the program's data frames, in order; after the script ends it
    /// acknowledges (or stays silent when `silentAfterScript`).
    enum class Answer { Ack, Nak, Silent };
    void script(std::vector<Answer> answers, bool silentAfterScript = false) {
        m_answers = std::move(answers);
        onFrame = [this, silentAfterScript](const testing::SeenFrame& frame) {
            if (frame.type() != kTypeSeqCrc16) return;
            const std::uint8_t seq = frame.unstuffed[2];
            const Answer answer = m_next < m_answers.size() ? m_answers[m_next++]
                                  : silentAfterScript    ? Answer::Silent
                                                         : Answer::Ack;
            if (answer == Answer::Ack) deliver(cardAck(seq));
            if (answer == Answer::Nak) deliver(cardNak(seq));
        };
    }
    static std::vector<Answer> naks(int count) { return std::vector<Answer>(static_cast<std::size_t>(count), Answer::Nak); }

    SendOutcome send(const Bytes& message) { return SendFrame(link, message, SendKind::NewData); }

    /// The time `bytes` bytes take on the line at the connection speed, in whole
    /// milliseconds of the virtual clock.
    static Millis lineTime(std::size_t bytes) {
        return std::chrono::ceil<Millis>(platform::wireTime(bytes, kConnectionBaud));
    }
    /// How long a close takes on an idle line: its SYN crosses, then the margin.
    static Millis closeTime() {
        return std::chrono::ceil<Millis>(platform::wireTime(1, kConnectionBaud) + kLineSettleMargin);
    }

    /// The card sends a whole frame that answers nothing of the program's (an ACK of
    /// sequence 1 while the program's frame is number 0) every second: the card is heard,
    /// whatever else it does.
    void keepLineAlive() {
        m_alive = clock.create(Millis{1000}, [this] { deliver(cardAck(1)); });
        m_alive->setEnabled(true);
    }

    /// Runs `action` once, `after` from now.
    void at(Millis after, std::function<void()> action) {
        m_timer = clock.create(after, [this, action] {
            m_timer->setEnabled(false);
            action();
        });
        m_timer->setEnabled(true);
    }

private:
    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    std::unique_ptr<platform::Timer> m_timer;
    std::unique_ptr<platform::Timer> m_alive;
};

/// A fresh program for each row of a table.
struct Fresh : TransmitterTest {
    void TestBody() override {}
};

TEST_F(TransmitterTest, AcknowledgedFirstTime) {
    linkUp();
    link.state.peerHeaderByte = 1;
    script({Answer::Ack});
    EXPECT_EQ(send({21, 0}), SendOutcome::Acknowledged);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(hex(seen[0].wire), "02 C2 01 00 15 00 7F AA 03");
    EXPECT_TRUE(link.state.ackReceived);
    EXPECT_FALSE(link.timers.RetranTimer->enabled());
    EXPECT_EQ(link.state.lastTxData, (Bytes{21, 0}));
    EXPECT_EQ(clock.now(), Millis{0});
}

TEST_F(TransmitterTest, NaksRepeatTheSameFrameUntilAcknowledged) {
    for (int k : {1, 3, 25, 26}) {
        SCOPED_TRACE(k);
        Fresh t;
        t.linkUp();
        t.script(naks(k));
        EXPECT_EQ(t.send({22}), SendOutcome::Acknowledged);
        ASSERT_EQ(t.dataFrames().size(), static_cast<std::size_t>(k + 1));
        for (const auto& frame : t.dataFrames()) EXPECT_EQ(frame.wire, t.seen[0].wire);
        EXPECT_EQ(t.link.state.retryCount, 0);
        EXPECT_TRUE(t.boxes.shown.empty());
    }
}

TEST_F(TransmitterTest, AfterNaksASilentSecondRepeatsOrGivesUp) {
    struct Row {
        int naks;
        SendOutcome outcome;
        std::size_t frames;  // the first, one per NAK, and one after the silent second if any
    };
    for (const Row& row : {Row{25, SendOutcome::Acknowledged, 27}, Row{26, SendOutcome::GivenUp, 27}}) {
        SCOPED_TRACE(row.naks);
        Fresh t;
        t.linkUp();
        t.link.timers.timeComCon->setEnabled(true);
        std::vector<Answer> answers = naks(row.naks);
        answers.push_back(Answer::Silent);
        t.script(answers);
        Millis boxAt{0};
        t.boxes.whileShown = [&t, &boxAt] { boxAt = t.clock.now(); };
        EXPECT_EQ(t.send({22}), row.outcome);
        ASSERT_EQ(t.dataFrames().size(), row.frames);
        // The first frame and one repeat per NAK went out at time 0, each NAK saying the
        // card had all of the frame before: the silent second counts from the moment the
        // last repeat alone had left the line.
        const Millis silentSecondEnds = lineTime(t.seen[0].wire.size()) + kRetransmitInterval;
        if (row.outcome == SendOutcome::GivenUp) {
            // The close lets its SYN cross the line before the box.
            EXPECT_EQ(boxAt, silentSecondEnds + closeTime());
            EXPECT_EQ(t.notices, std::vector<Notice>{Notice::DataNotTransmitted});
            EXPECT_FALSE(t.port.isOpen());
            EXPECT_FALSE(t.link.timers.RetranTimer->enabled());
            EXPECT_FALSE(t.link.timers.timeComCon->enabled());
        } else {
            EXPECT_EQ(t.dataFrames().back().at, silentSecondEnds);
            EXPECT_TRUE(t.boxes.shown.empty());
        }
    }
}

TEST_F(TransmitterTest, ANakStormGivesUpWithoutRecursion) {
    linkUp();
    onFrame = [this](const testing::SeenFrame& frame) {
        if (frame.type() == kTypeSeqCrc16) deliver(cardNak(frame.unstuffed[2]));
    };
    EXPECT_EQ(send({22}), SendOutcome::GivenUp);
    EXPECT_EQ(dataFrames().size(), static_cast<std::size_t>(kMaxNaks + 1));
    EXPECT_EQ(notices, std::vector<Notice>{Notice::DataNotTransmitted});
    // No wait of its own: time passed only for the close, which let its SYN cross the
    // line (the last NAK said the card had all of the repeats).
    EXPECT_EQ(clock.now(), std::chrono::ceil<Millis>(platform::wireTime(1, kConnectionBaud) + kLineSettleMargin));
}

TEST_F(TransmitterTest, KeepAliveCountAtTheEndOfASilentSecond) {
    struct Row {
        int ticks;
        bool givesUp;
    };
    for (const Row& row : {Row{9, false}, Row{10, true}}) {
        SCOPED_TRACE(row.ticks);
        Fresh t;
        t.linkUp();
        t.link.state.retryTickCount = row.ticks;
        t.script({Answer::Silent});
        EXPECT_EQ(t.send({22}), row.givesUp ? SendOutcome::GivenUp : SendOutcome::Acknowledged);
        EXPECT_EQ(t.dataFrames().size(), row.givesUp ? 1u : 2u);
        EXPECT_EQ(t.link.state.retryTickCount, row.givesUp ? 0 : row.ticks);
    }
}

TEST_F(TransmitterTest, SilenceRepeatsEverySecondThroughTheKeepAliveTickUntilTheRepeatLimit) {
    // A card that keeps the line alive (a byte every second that means nothing) but
    // answers nothing. The keep-alive's tick at 10 s waits for the frame out, and the
    // timer does not tick again while that tick runs: the keep-alive count stays at one,
    // and the repeat limit ends the wait, as it does without a keep-alive.
    linkUp();
    keepLineAlive();
    script({}, true);
    link.timers.timeComCon->setEnabled(true);
    clock.advance(Millis{500});
    int keepAliveTicks = -1;
    boxes.whileShown = [this, &keepAliveTicks] { keepAliveTicks = link.state.retryTickCount; };
    EXPECT_EQ(send({21, 0}), SendOutcome::GivenUp);
    // The request went out a second after each time it had left the line; the
    // keep-alive waited behind it and never went.
    const auto frames = dataFrames();
    for (const auto& frame : frames) EXPECT_EQ(frame.wire, frames[0].wire);
    const Millis period = lineTime(frames[0].wire.size()) + kRetransmitInterval;
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].at - frames[i - 1].at, period);
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(kMaxUnansweredRepeats + 1));
    EXPECT_EQ(frames.back().at, Millis{500} + period * static_cast<long>(kMaxUnansweredRepeats));
    EXPECT_EQ(keepAliveTicks, 1);
    EXPECT_EQ(notices, std::vector<Notice>{Notice::DataNotTransmitted});
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.state.retryTickCount, 0);
}

TEST_F(TransmitterTest, SilenceWithoutKeepAliveEndsAfterTheRepeatLimit) {
    linkUp();
    keepLineAlive();
    script({}, true);
    EXPECT_EQ(send({21, 0}), SendOutcome::GivenUp);
    EXPECT_EQ(dataFrames().size(), static_cast<std::size_t>(kMaxUnansweredRepeats + 1));
    EXPECT_EQ(notices, std::vector<Notice>{Notice::DataNotTransmitted});
}

TEST_F(TransmitterTest, ACardSilentForTheLimitIsGivenUp) {
    // Heard last at 0 ms; the repeats go on until the card has been silent for the
    // limit, and not a moment longer, whatever keep-alive the connection runs and
    // whether or not the card has identified itself.
    for (const bool keepAlive : {false, true})
    for (const bool identified : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "keep-alive " << keepAlive << ", identified " << identified);
        Fresh t;
        t.linkUp();
        t.link.state.cardConnected = identified;
        t.script({}, true);
        if (keepAlive) t.link.timers.timeComCon->setEnabled(true);
        t.deliver({0x41});  // a byte of the card's
        t.clock.advance(Millis{500});
        Millis boxAt{0};
        t.boxes.whileShown = [&t, &boxAt] { boxAt = t.clock.now(); };
        EXPECT_EQ(t.send({21, 0}), SendOutcome::GivenUp);
        EXPECT_EQ(t.link.state.lastHeard, Millis{0});
        EXPECT_EQ(boxAt, kCardSilenceLimit + closeTime());
        EXPECT_EQ(t.notices, std::vector<Notice>{Notice::DataNotTransmitted});
        EXPECT_FALSE(t.port.isOpen());
    }
}

TEST_F(TransmitterTest, TheRepeatWaitsForTheFrameToLeaveTheLine) {
    // At 1200 baud the 150-byte frame of a 143-byte image takes 1.375 s on the line; the
    // card answers 20 ms after it had all of it. No repeat may go out before that answer.
    linkUp();
    port.setBaudRate(kLowSpeedBaud);
    const Bytes image(143, 0);
    onFrame = [this](const testing::SeenFrame& frame) {
        if (frame.type() != kTypeSeqCrc16) return;
        const std::uint8_t seq = frame.unstuffed[2];
        const Millis heard = std::chrono::ceil<Millis>(platform::wireTime(frame.wire.size(), kLowSpeedBaud));
        at(heard + Millis{20}, [this, seq] { deliver(cardAck(seq)); });
    };
    EXPECT_EQ(send(image), SendOutcome::Acknowledged);
    EXPECT_EQ(dataFrames().size(), 1u);
    EXPECT_EQ(rawWritten.size(), 150u);
    EXPECT_EQ(clock.now(), Millis{1375 + 20});
}

TEST_F(TransmitterTest, AnAnswerThatCrossesARepeatLeavesTheRepeatOnTheLine) {
    // The card's acknowledgement of the image comes late (a loaded device server held it),
    // just after the program has sent the image again: it is the first copy's, and the
    // repeat still takes its 1.375 s on the line. The close's SYN goes out behind it, and
    // the port closes only once both have crossed; a close that took the line for free
    // would cut the SYN, and the card would keep its speed.
    linkUp();
    port.setBaudRate(kLowSpeedBaud);
    const Bytes image(143, 0);
    const Millis imageTime = std::chrono::ceil<Millis>(platform::wireTime(150, kLowSpeedBaud));
    std::optional<Millis> repeatAt;
    onFrame = [&](const testing::SeenFrame& frame) {
        if (frame.type() != kTypeSeqCrc16) return;
        if (dataFrames().size() == 2) {
            repeatAt = clock.now();
            deliver(cardAck(frame.unstuffed[2]));
        }
    };
    EXPECT_EQ(send(image), SendOutcome::Acknowledged);
    ASSERT_TRUE(repeatAt.has_value());
    EXPECT_EQ(dataFrames().size(), 2u);
    EXPECT_GT(lineBusyFor(link), imageTime - Millis{10});

    std::optional<Millis> closedAt;
    port.onPortEvent = [&](const std::string& event) {
        if (event == "close") closedAt = clock.now();
    };
    CloseConnection(link, CloseReason::Normal);
    ASSERT_TRUE(closedAt.has_value());
    EXPECT_EQ(rawWritten.back(), kSyn);
    const Millis synTime = std::chrono::ceil<Millis>(platform::wireTime(1, kLowSpeedBaud));
    EXPECT_GE(*closedAt, *repeatAt + imageTime + synTime);
    EXPECT_LE(*closedAt, *repeatAt + imageTime + synTime + std::chrono::ceil<Millis>(kLineSettleMargin) + Millis{2});
}

TEST_F(TransmitterTest, KeepAliveSendsTheSerialNumberAndOnlyItsAcknowledgementClearsTheCount) {
    // Numbered, the card's acknowledgement clears the count. Unnumbered (the card fell
    // back to offering its link mode), nothing acknowledges the keep-alive: the ticks
    // count on, and the tenth gives the connection up.
    struct Row {
        bool numbered;
        int ticksBefore;
        SendOutcome outcome;
        std::uint8_t type;
        std::ptrdiff_t header;
        int ticksAfter;
    };
    for (const Row& row : {Row{true, 4, SendOutcome::Acknowledged, kTypeSeqCrc16, 3, 0},
                           Row{false, 4, SendOutcome::Written, kTypeCrc16, 1, 5},
                           Row{false, kMaxKeepAliveTicks, SendOutcome::GivenUp, kTypeCrc16, 1, 0}}) {
        SCOPED_TRACE(::testing::Message() << "numbered " << row.numbered << ", ticks " << row.ticksBefore);
        Fresh t;
        t.linkUp();
        t.link.state.sequencedMode = row.numbered;
        t.script({});
        t.link.state.retryTickCount = row.ticksBefore;
        EXPECT_EQ(sendKeepAlive(t.link), row.outcome);
        ASSERT_GE(t.seen.size(), 1u);
        ASSERT_EQ(t.seen[0].type(), row.type);
        const Bytes& frame = t.seen[0].unstuffed;
        EXPECT_EQ(Bytes(frame.begin() + row.header, frame.end() - 2), t.link.state.serialNumberMessage);
        EXPECT_EQ(t.link.state.retryTickCount, row.ticksAfter);
        const bool givenUp = row.outcome == SendOutcome::GivenUp;
        EXPECT_EQ(t.notices, givenUp ? std::vector<Notice>{Notice::DataNotTransmitted} : std::vector<Notice>{});
        EXPECT_EQ(t.port.isOpen(), !givenUp);
        if (!givenUp) {
            EXPECT_EQ(t.link.state.comTimeoutTicks, 1);
        }
    }
}

TEST_F(TransmitterTest, ANewMessageWaitsForThePauseAfterTheProgramsAck) {
    linkUp();
    link.state.txSequence = 0;
    script({});
    onMessage = [this](const Bytes&) { send({21, 0}); };
    deliver(cardData(0, 1, {1}));
    clock.processEvents();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type(), kTypeAck);
    EXPECT_EQ(seen[1].type(), kTypeSeqCrc16);
    EXPECT_EQ(seen[1].at - seen[0].at, Millis{50});
}

TEST_F(TransmitterTest, ANewMessageWaitsForTheFrameStillOut) {
    linkUp();
    // The card answers the request with a data frame at once and acknowledges the request
    // 300 ms later; the program's reply to the data frame waits for that acknowledgement.
    link.state.ackModeActive = false;  // so the card's data frame carries no acknowledgement
    onFrame = [this](const testing::SeenFrame& frame) {
        if (frame.type() != kTypeSeqCrc16) return;
        if (frame.unstuffed[3] != 21) {
            deliver(cardAck(frame.unstuffed[2]));
            return;
        }
        deliver(cardData(0, 1, {1}));
        at(Millis{300}, [this] { deliver(cardAck(0)); });
    };
    onMessage = [this](const Bytes&) { EXPECT_EQ(send({2, 1, 2, 3, 4, 5}), SendOutcome::Acknowledged); };
    EXPECT_EQ(send({21, 0}), SendOutcome::Acknowledged);
    const auto frames = dataFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].unstuffed[3], 21);
    EXPECT_EQ(frames[1].unstuffed[3], 2);
    EXPECT_EQ(frames[1].at, Millis{300});
    EXPECT_EQ(frames[1].unstuffed[2], 1);  // the next sequence number
}

TEST_F(TransmitterTest, BeforeTheIdentityNewMessagesAreNotPaced) {
    linkUp();
    link.state.cardConnected = false;
    link.state.ackModeActive = false;
    link.timers.AckPause->setEnabled(true);
    onFrame = [this](const testing::SeenFrame& frame) {
        if (frame.type() != kTypeSeqCrc16) return;
        if (frame.unstuffed[3] == 4) deliver(cardData(0, 1, {3}));  // answered later
    };
    onMessage = [this](const Bytes&) { EXPECT_EQ(send({3}), SendOutcome::Acknowledged); };
    at(Millis{200}, [this] { deliver(cardAck(link.state.txSequence)); });
    EXPECT_EQ(send({4, 'Q'}), SendOutcome::Acknowledged);
    const auto frames = dataFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].at, Millis{0});
    // Nothing was acknowledged in between, so both carry the same number.
    EXPECT_EQ(frames[0].unstuffed[2], frames[1].unstuffed[2]);
}

TEST_F(TransmitterTest, SequenceNumbers) {
    // After start-up nothing was acknowledged: the first frame keeps 0. After a reset the
    // sequence is 1 with nothing out, so the first frame toggles it to 0, and so on.
    LinkState& state = link.state;
    state.crcMode = CrcMode::Crc16;
    state.sequencedMode = true;
    script({});
    send({1});
    resetOnClose(state);
    state.crcMode = CrcMode::Crc16;
    state.sequencedMode = true;
    send({2});
    send({3});
    const auto frames = dataFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].unstuffed[2], 0);
    EXPECT_EQ(frames[1].unstuffed[2], 0);
    EXPECT_EQ(frames[2].unstuffed[2], 1);
}

TEST_F(TransmitterTest, AcknowledgementCarriedByTheCardsDataFrame) {
    linkUp();
    onFrame = [this](const testing::SeenFrame& frame) {
        if (frame.type() == kTypeSeqCrc16) deliver(cardData(frame.unstuffed[2], 1, {23, 11}));
    };
    EXPECT_EQ(send({22}), SendOutcome::Acknowledged);
    EXPECT_EQ(handed, (std::vector<Bytes>{{23, 11}}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].type(), kTypeAck);
}

TEST_F(TransmitterTest, UnsequencedFramesAreWrittenOnceAndNotKept) {
    resetOnSyn(link.state);
    link.state.lastTxData = {9};
    EXPECT_EQ(send({0, 6, 6}), SendOutcome::Written);
    EXPECT_EQ(hex(rawWritten), "02 C4 00 10 A6 10 A6 03");
    EXPECT_EQ(link.state.lastTxData, Bytes{9});
    EXPECT_FALSE(link.timers.RetranTimer->enabled());
}

TEST_F(TransmitterTest, OutcomesWhenThePortIsGoneOrTheProgramEnds) {
    struct Row {
        const char* name;
        std::function<void(Fresh&)> arrange;
        SendOutcome outcome;
        std::size_t frames;
        Millis endsAt;
        bool resetsLink;
    };
    // The repeat after a silent second comes once the frame [22] has left the line.
    const Millis kFrameOnLine = lineTime(9);
    const Row rows[] = {
        {"port not open", [](Fresh& t) { t.port.close(); }, SendOutcome::PortClosed, 0, Millis{0}, true},
        // A port that fails under the write is closed as if it had closed by itself; the
        // connection watchdog reports it.
        {"port vanished", [](Fresh& t) { t.port.vanish(); }, SendOutcome::PortClosed, 0, Millis{0}, false},
        // The next repeat finds it closed and ends the connection.
        {"port closed by itself while waiting", [](Fresh& t) { t.at(Millis{300}, [&t] { t.port.close(); }); },
         SendOutcome::PortClosed, 1, kFrameOnLine + kRetransmitInterval, true},
        {"shut-down while waiting", [](Fresh& t) { t.at(Millis{300}, [&t] { t.clock.requestShutdown(); }); },
         SendOutcome::Interrupted, 1, Millis{300}, false},
        {"SYN reset while waiting",
         [](Fresh& t) {
             t.link.state.cardConnected = false;
             t.at(Millis{300}, [&t] { t.deliver({kSyn}); });
         },
         SendOutcome::Interrupted, 1, kFrameOnLine + kRetransmitInterval, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh t;
        t.linkUp();
        t.script({}, true);
        row.arrange(t);
        EXPECT_EQ(t.send({22}), row.outcome);
        EXPECT_EQ(t.dataFrames().size(), row.frames);
        EXPECT_EQ(t.clock.now(), row.endsAt);
        EXPECT_TRUE(t.boxes.shown.empty());
        if (row.outcome == SendOutcome::PortClosed) {
            EXPECT_FALSE(t.port.isOpen());
        }
        if (row.resetsLink) {
            // Closed with reason 10: the link starts afresh.
            EXPECT_TRUE(t.link.state.ackReceived);
            EXPECT_FALSE(t.link.state.sequencedMode);
        }
    }
}

}  // namespace
}  // namespace panelsmith::link
