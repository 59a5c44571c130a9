// Retrieve and send against the simulated card on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/current_card.h"
#include "app/layout.h"
#include "app/dispatch.h"
#include "app/startup.h"
#include "app/texts.h"
#include "dialogue_fixture.h"
#include "link/connection.h"
#include "link/transmitter.h"
#include "formats/dual/dual_input.h"
#include "formats/single11/format11.h"
#include "window/defaults.h"
#include "window/layout.h"

namespace panelsmith::link::testing {
namespace {

constexpr int kProbeSlider = window::names::FineAdjustLevel1.index;

struct TransfersTest : DialogueTest {
    /// A format-11 image that differs from the window's defaults in one slider.
    Bytes editedImage(int& value) {
        window::Slider& slider = p.form.sld(kProbeSlider);
        const int before = slider.value();
        value = before == slider.max() ? slider.min() : slider.max();
        slider.setValue(value);
        Bytes image = formats::single11::buildImage(p.form);
        slider.setValue(before);
        return image;
    }
};

TEST_F(TransfersTest, RetrieveFollowsTheHandshakeAndShowsTheImage) {
    int value = 0;
    const Bytes image = editedImage(value);
    plug(cardWith([&](CardOptions& o) { o.image = image; }));

    GetClicked(p.link);

    EXPECT_EQ(boxes(), std::vector<std::string>{"QRL card configuration retrieved."}) << transcript();
    EXPECT_EQ(p.form.sld(kProbeSlider).value(), value);
    EXPECT_EQ(p.state.transSetup, image);
    EXPECT_TRUE(p.state.fileIsQrl);
    // The program's side of the handshake, then the request.
    const std::vector<Bytes> expected = {
        {0, 6, 6},
        p.link.state.serialNumberMessage,
        p.link.state.appIdMessage,
        {3},
        {25, 4, 176},
        {21, 0},
    };
    EXPECT_EQ(card().programMessages(), expected) << transcript();
    EXPECT_EQ(card().closes(), 1);
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_EQ(p.form.statusPanel(2), "");
    EXPECT_TRUE(commandsEnabled());
    EXPECT_FALSE(p.link.timers.timeComCon->enabled());
    EXPECT_FALSE(p.link.timers.tSendRec->enabled());
    EXPECT_EQ(p.state.cardName, app::kZ410Name);
}

TEST_F(TransfersTest, RetrieveShowsItsTextWhileItRuns) {
    plug();
    std::string during;
    platform.messageBox.whileShown = [&] { during = p.form.statusPanel(2); };
    p.form.setStatusPanel(2, "");
    GetClicked(p.link);
    // The text stays until the image has been handled; the retrieved box comes before
    // the text is cleared.
    EXPECT_EQ(during, app::text::kRetrieving);
}

TEST_F(TransfersTest, SendBuildsTheImageAndReportsTheCardsResult) {
    // On an instant line the card's result comes before the send's own close (on a real
    // line the close is quicker than the card's flash write).
    cardsim::Card& c = plug({}, cardsim::testing::Line::Instant);
    p.form.sld(kProbeSlider).setValue(p.form.sld(kProbeSlider).max());
    const Bytes expected = formats::single11::buildImage(p.form);

    SendConfiguration(p.link);

    ASSERT_TRUE(c.receivedImage().has_value()) << transcript();
    EXPECT_EQ(*c.receivedImage(), expected);
    EXPECT_EQ(sent(22).size(), 1u);
    // The flash-write result arrives before the send's own close.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"untitled Transferred.", "QRL card configuration sent."}));
    EXPECT_EQ(platform.messageBox.shown[1].icon, platform::MessageIcon::Information);
    EXPECT_EQ(c.closes(), 1);
    EXPECT_TRUE(commandsEnabled());
    EXPECT_FALSE(p.link.timers.tSendRec->enabled());
    EXPECT_EQ(p.form.statusPanel(2), "");
}

TEST_F(TransfersTest, RestoreFactoryDefaultsShowsAndSendsTheDefaultImage) {
    cardsim::Card& c = plug();
    window::Slider& slider = p.form.sld(kProbeSlider);
    const int defaultValue = slider.value();
    slider.setValue(defaultValue == slider.max() ? slider.min() : slider.max());

    p.form.operatorClickCommand(window::names::RestoreDefaultsButton);  // "Restore factory defaults", answered Yes

    EXPECT_EQ(slider.value(), defaultValue);
    ASSERT_TRUE(c.receivedImage().has_value()) << transcript();
    // What goes out is the window's image of the defaults, which is the default image
    // with the colour codes the builder always writes.
    EXPECT_EQ(*c.receivedImage(), formats::single11::buildImage(p.form));
    const auto defaults = window::singleInputDefaults();
    EXPECT_EQ(c.receivedImage()->size(), defaults.size());
    ASSERT_FALSE(boxes().empty()) << transcript();
    EXPECT_EQ(boxes().front(), "Restore QRL card to default settings?  Current settings in QRL Panelsmith will be lost.");
    EXPECT_EQ(boxes().back(), "QRL card configuration sent.");
}

TEST_F(TransfersTest, SendWithoutTheFlashResultBeforeTheCloseJustSaysSent) {
    plug(cardWith([](CardOptions& o) { o.flashResultDelay = Millis{500}; }));
    SendConfiguration(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{"QRL card configuration sent."}) << transcript();
}

struct FlashCase {
    std::uint8_t result;
    const char* box;  // nullptr: none
};
void PrintTo(const FlashCase& c, std::ostream* os) { *os << "result " << static_cast<int>(c.result); }
struct FlashResultTest : TransfersTest, ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashResultTest, ReportsTheFlashWrite) {
    const FlashCase& c = GetParam();
    p.state.fileName = "studio";
    // The result must come before the send's own close: an instant line.
    plug(cardWith([&](CardOptions& o) { o.flashResult = c.result; }), cardsim::testing::Line::Instant);
    SendConfiguration(p.link);
    std::vector<std::string> expected;
    if (c.box) expected.push_back(c.box);
    expected.push_back("QRL card configuration sent.");
    ASSERT_EQ(boxes(), expected) << transcript();
    if (c.box) {
        EXPECT_EQ(platform.messageBox.shown[0].icon, platform::MessageIcon::Exclamation);
    }
    // The result closed the connection, before the send's own close.
    EXPECT_EQ(p.link.session.lastCloseReason, CloseReason::TransferResult);
    EXPECT_FALSE(platform.serial.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Results, FlashResultTest,
                         ::testing::Values(FlashCase{0, "studio Transferred."},
                                           FlashCase{1, "Hardware Memory Error. Error 01."},
                                           FlashCase{2, "Error writing studio to flash. Error 02."},
                                           FlashCase{3, "Error Closing studio Error 03."}, FlashCase{4, nullptr}),
                         [](const auto& info) {
                             return "Result" + std::to_string(info.param.result) + (info.param.box ? "" : "Silent");
                         });

// ---- The verdict on the card's setup-version answer ----

struct VerdictCase {
    const char* name;
    CardModel model;
    int layout;   // the card type the window shows
    int version;  // the card's answer
    std::vector<std::string> verdictBoxes;
    int z410, z411;  // setup versions after the verdict
    bool refused;
};
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

struct VerdictTest : TransfersTest, ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, SetsTheVersionOrRefuses) {
    const VerdictCase& c = GetParam();
    if (c.layout == 2) {
        app::SetCurrentCardType(p, setup::CardType::DualInput);
        app::UpdateMenuCardTypeCheckboxes(p);
        app::ChangeGUIType(p, setup::CardType::DualInput);
    }
    plug(cardWith([&](CardOptions& o) {
        o.model = c.model;
        o.setupVersion = c.version;
    }));

    SendConfiguration(p.link);

    // The verdict's own boxes come first; what follows depends on the image codec.
    const std::vector<std::string> shown = boxes();
    ASSERT_GE(shown.size(), c.verdictBoxes.size()) << transcript();
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(c.verdictBoxes.size())),
              c.verdictBoxes);
    EXPECT_EQ(p.state.setupVersionZ410, c.z410);
    EXPECT_EQ(p.state.setupVersionZ411, c.z411);
    if (c.refused) {
        EXPECT_FALSE(card().receivedImage().has_value());
        EXPECT_EQ(shown.size(), c.verdictBoxes.size());
    }
    // A refusal ends the send at once, not after the answer wait.
    if (c.refused) {
        EXPECT_LT(now(), Millis{4000} + kCardSilenceLimit);
    }
    EXPECT_EQ(p.state.cardName, c.layout == 2 ? app::kZ411Name : app::kZ410Name);
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(commandsEnabled());
}

const std::string kNewerSetup = "Card setup newer than card firmware.  Please upgrade card firmware.";
const std::string kNewerFirmware = "Card firmware is newer than card setup.  Contact Ombrix to upgrade Panelsmith.";

INSTANTIATE_TEST_SUITE_P(
    Table, VerdictTest,
    ::testing::Values(
        VerdictCase{"Z410Answers9", CardModel::Z410, 1, 9, {kNewerSetup}, 11, 3, true},
        VerdictCase{"Z410Answers9UnderDualLayout", CardModel::Z410, 2, 9, {kNewerSetup, app::text::kNotSentZ411Only}, 11, 3,
                    true},
        VerdictCase{"Z410Answers10", CardModel::Z410, 1, 10, {}, 10, 3, false},
        VerdictCase{"Z410Answers11", CardModel::Z410, 1, 11, {}, 11, 3, false},
        VerdictCase{"Z410Answers12", CardModel::Z410, 1, 12, {kNewerFirmware}, 11, 3, false},
        VerdictCase{"Z411Answers1", CardModel::Z411, 2, 1, {kNewerSetup}, 11, 3, true},
        VerdictCase{"Z411Answers1UnderSingleLayout", CardModel::Z411, 1, 1, {kNewerSetup, app::text::kNotSentZ410Only}, 11,
                    3, true},
        VerdictCase{"Z411Answers2", CardModel::Z411, 2, 2, {}, 11, 2, false},
        VerdictCase{"Z411Answers3", CardModel::Z411, 2, 3, {}, 11, 3, false},
        VerdictCase{"Z411Answers4", CardModel::Z411, 2, 4, {kNewerFirmware}, 11, 3, false},
        // Accepted, but the window shows the other card's settings: nothing is sent.
        VerdictCase{"Z411AcceptedUnderSingleLayout", CardModel::Z411, 1, 3, {app::text::kNotSentZ410Only}, 11, 3, true},
        VerdictCase{"Z410AcceptedUnderDualLayout", CardModel::Z410, 2, 11, {app::text::kNotSentZ411Only}, 11, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransfersTest, SendOfCurrentFirmwareGoesOutInFormat11) {
    plug(cardWith([](CardOptions& o) { o.setupVersion = 11; }));
    p.state.setupVersionZ410 = 11;
    SendConfiguration(p.link);
    ASSERT_TRUE(card().receivedImage().has_value());
    EXPECT_EQ(card().receivedImage()->size(), 143u);
    EXPECT_EQ((*card().receivedImage())[1], 11);
}

TEST_F(TransfersTest, ASecondSendWaitsForItsOwnAnswer) {
    plug(cardWith([](CardOptions& o) { o.setupVersion = 9; }));
    SendConfiguration(p.link);
    ASSERT_EQ(boxes(), std::vector<std::string>{kNewerSetup});
    platform.messageBox.shown.clear();
    // The next card withholds its answer: the refusal of the first does not count.
    plug(withFault(FaultKind::Withhold, 23));
    const Millis start = now();
    SendConfiguration(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kDataNotTransmitted}) << transcript();
    EXPECT_GE(now() - start, kCardSilenceLimit);
    EXPECT_FALSE(card().receivedImage().has_value());
}


// A box the card's answer brings up (the version warning on a send, the outcome of a
// retrieve) may stay open for as long as the operator reads it; the card has answered,
// so however long that is, the transfer goes on to its own end and tells nothing more.
TEST_F(TransfersTest, AnAnswerBoxLeftOpenLongerThanTheCardsSilenceLimitDoesNotEndTheTransfer) {
    struct Row {
        const char* name;
        CardModel model;
        int layout;
        int setupVersion;
        bool send;
        std::vector<std::string> boxes;
    };
    const Row rows[] = {
        {"SendToANewerSingleInputCard", CardModel::Z410, 1, 12, true, {kNewerFirmware, app::text::kSent}},
        {"SendToANewerDualInputCard", CardModel::Z411, 2, 4, true, {kNewerFirmware, app::text::kSent}},
        {"RetrieveFromASingleInputCard", CardModel::Z410, 1, 11, false, {app::text::kRetrieved}},
        {"RetrieveFromADualInputCard", CardModel::Z411, 2, 3, false, {app::text::kRetrieved}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform.messageBox.shown.clear();
        if (row.layout == 2 && app::GetCurrentCardType(p) != setup::CardType::DualInput) {
            app::SetCurrentCardType(p, setup::CardType::DualInput);
            app::UpdateMenuCardTypeCheckboxes(p);
            app::ChangeGUIType(p, setup::CardType::DualInput);
        }
        plug(cardWith([&](CardOptions& o) {
            o.model = row.model;
            o.setupVersion = row.setupVersion;
            if (row.model == CardModel::Z411) {
                const auto image = window::dualInputDefaults();
                o.image.assign(image.begin(), image.end());
            }
        }));
        platform.messageBox.whileShown = [this] { platform.clock.advance(kCardSilenceLimit * 2); };

        if (row.send) {
            SendConfiguration(p.link);
        } else {
            GetClicked(p.link);
        }

        EXPECT_EQ(boxes(), row.boxes) << transcript();
        EXPECT_EQ(card().receivedImage().has_value(), row.send) << transcript();
        EXPECT_FALSE(platform.serial.isOpen());
        EXPECT_TRUE(commandsEnabled());
    }
}

// ---- Bytes held back at the opening ----

// Bytes before any frame may be the tail of a frame the opening cut; once they have
// lasted longer than any frame of the card's could, they are strays, whether or not
// another byte comes. A device that says three bytes and falls silent is told at once.
TEST_F(TransfersTest, StrayBytesAtTheOpeningThenSilenceAreAnotherDeviceAtOnce) {
    struct Row {
        const char* bytes;
        const char* box;  // nullptr: the watchdog's, ten seconds on
    };
    for (const Row& row : {Row{"ABC", app::text::kUnknownDevice}, Row{"AB", nullptr}}) {
        SCOPED_TRACE(row.bytes);
        platform.messageBox.shown.clear();
        std::optional<Millis> openedAt;
        platform.serial.onPortEvent = [&](const std::string& event) {
            if (event.starts_with("open /dev/card")) openedAt = now();
        };
        bool said = false;
        auto device = platform.clock.create(Millis{20}, [&] {
            if (said || !openedAt || !platform.serial.isOpen() || now() < *openedAt + Millis{20}) return;
            said = true;
            const std::string text = row.bytes;
            platform.serial.deliver(Bytes(text.begin(), text.end()));
        });
        device->setEnabled(true);

        GetClicked(p.link);

        ASSERT_TRUE(openedAt.has_value());
        EXPECT_FALSE(platform.serial.isOpen());
        EXPECT_TRUE(commandsEnabled());
        if (!row.box) {
            // Two strays decide nothing: the card that never spoke is the watchdog's.
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_TRUE(boxes().front().starts_with("Not an Ombrix QRL card")) << boxes().front();
            continue;
        }
        EXPECT_EQ(boxes(), std::vector<std::string>{row.box});
        EXPECT_LT(now() - *openedAt, Millis{1000});
        platform.serial.onPortEvent = nullptr;
    }
}

// ---- The card's silence, and nothing sent over its frames ----

/// What the line saw, from the program's side: when the request went out, and every
/// write of the program made while a frame of the card's was crossing.
struct LineWatch {
    std::optional<Millis> requestAt;
    /// When the image of a send first went out.
    std::optional<Millis> imageOutAt;
    int writesOverCardFrames = 0;
    bool cardFrameOpen = false;
};

/// The dual-input format the card's default answer to a send announces.
constexpr int kDualVersion = 3;

/// How the card treats the program's request (the image request, or the send
/// announcement).
enum class Answer : std::uint8_t {
    Image,           ///< sends its image after the delay
    ImageCrossing,   ///< sends its image after the delay, as the program's next keep-alive
                     ///< comes in: the program drops it for its sequence, the card repeats it
    Silent,          ///< says nothing more
    Babbles,         ///< says nothing more, while the line carries bytes that never end a frame
    OnlyAcknowledges,///< acknowledges every keep-alive, never answers
    Chatters,        ///< sends a message of no meaning every 5 s, never the answer
    Reboots,         ///< acknowledges the request, then restarts and offers its link mode
                     ///< (a SID card: its offers come at the speed the program is at)
    NeverCatchesUp,  ///< sends its image for ever with a sequence the program is not at
    StaleCopies,     ///< answers only with copies numbered with the sequence the program
                     ///< just left, one due every 19 s, sent with the next keep-alive
    ChattersAfterTheVerdict,  ///< answers the send announcement, then neither acknowledges
                              ///< nor takes the image, and chatters every 5 s
};

struct SilenceCase {
    const char* name;
    Answer answer;
    CardModel model;
    bool send;  ///< the send announcement is the request, else the image request
    Millis imageDelay;
};
void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }

/// The card's answer: the image of a retrieve (its frames are long), or the verdict of a send.
bool answered(const SilenceCase& c) { return c.answer == Answer::Image || c.answer == Answer::ImageCrossing; }

struct SilenceTest : TransfersTest, ::testing::WithParamInterface<SilenceCase> {
    LineWatch watch;
    /// When each frame of the card's longer than an acknowledgement or a short message
    /// ended (its image, repeats included).
    std::vector<Millis> imageFramesEnded;
    std::size_t cardFrameBytes = 0;

    /// Watches the program's writes and the card's bytes as they arrive.
    void watchLine(const Bytes& request) {
        platform.serial.peer = [this, request](std::span<const std::uint8_t> bytes, int) {
            // The SYN of a close that gives up goes out whatever the line carries.
            const bool syn = bytes.size() == 1 && bytes[0] == kSyn;
            if (watch.cardFrameOpen && !syn) ++watch.writesOverCardFrames;
            // A frame is written whole: STX, the numbered frame, ETX.
            if (bytes.size() > 2 && !watch.requestAt) {
                const auto frame = unstuffBytes(bytes.subspan(1, bytes.size() - 2));
                if (frame && frame->size() >= request.size() + 5 &&
                    std::equal(request.begin(), request.end(), frame->begin() + 3))
                    watch.requestAt = now();
            }
            if (bytes.size() > 2 && !watch.imageOutAt) {
                const auto frame = unstuffBytes(bytes.subspan(1, bytes.size() - 2));
                if (frame && frame->size() > 5 && (*frame)[3] == 24) watch.imageOutAt = now();
            }
        };
        platform.serial.onDelivered = [this](std::span<const std::uint8_t> bytes) {
            constexpr std::size_t kLongFrame = 100;
            for (const std::uint8_t byte : bytes) {
                if (byte == kStx) {
                    watch.cardFrameOpen = true;
                    cardFrameBytes = 0;
                }
                ++cardFrameBytes;
                if (byte == kEtx) {
                    watch.cardFrameOpen = false;
                    if (cardFrameBytes > kLongFrame) imageFramesEnded.push_back(now());
                }
            }
        };
    }
};

/// A line that carries bytes at 1200 baud but never ends a frame: STX and a run of
/// text, again and again.
struct Babble {
    explicit Babble(fakes::FakeSerialPort& port, fakes::VirtualClock& clock) : port(port) {
        timer = clock.create(kTick, [this] {
            Bytes chunk(kChunk, 'A');
            if (chunks++ % kChunksPerFrame == 0) chunk.front() = kStx;
            this->port.deliver(chunk);
        });
    }
    static constexpr Millis kTick{92};  // ten bytes at 1200 baud
    static constexpr std::size_t kChunk = 10;
    static constexpr int kChunksPerFrame = 20;
    fakes::FakeSerialPort& port;
    std::unique_ptr<platform::Timer> timer;
    int chunks = 0;
};

// The card's answer alone holds the wait for it: whatever else the card does, the
// transfer ends no later than the silence limit after the request or the last frame
// of the answer (one dropped for its sequence counts: the card repeats it).
TEST_P(SilenceTest, TheCardIsHeardOutAndNothingCrossesItsFrames) {
    const SilenceCase& c = GetParam();
    const bool dual = c.model == CardModel::Z411;
    if (dual) {
        app::SetCurrentCardType(p, setup::CardType::DualInput);
        app::UpdateMenuCardTypeCheckboxes(p);
        app::ChangeGUIType(p, setup::CardType::DualInput);
    }
    const std::uint8_t requestType = c.send ? 22 : 21;
    const std::uint8_t answerType = c.send ? 23 : 24;
    watchLine(c.send ? Bytes{22} : Bytes{21, 0});
    plug(cardWith([&](CardOptions& o) {
        o.model = c.model;
        if (dual) {
            const setup::Built built = formats::dual::buildImage(p.form, {}, kDualVersion);
            o.image = built.image;
        }
        o.imageDelay = c.imageDelay;
        switch (c.answer) {
            case Answer::Image: break;
            case Answer::ImageCrossing: o.imageCrossesNextFrame = true; break;
            case Answer::Silent:
            case Answer::Babbles: o.faults.push_back(Fault{FaultKind::QuietBefore, answerType, 1}); break;
            case Answer::OnlyAcknowledges: o.faults.push_back(Fault{FaultKind::Withhold, answerType, 1}); break;
            case Answer::Chatters:
                o.faults.push_back(Fault{FaultKind::Withhold, answerType, 1});
                o.chatterInterval = Millis{5000};
                break;
            case Answer::Reboots: o.faults.push_back(Fault{FaultKind::Reboot, requestType, 1}); break;
            case Answer::NeverCatchesUp: o.faults.push_back(Fault{FaultKind::Withhold, answerType, 1}); break;
            case Answer::StaleCopies: o.staleAnswerInterval = Millis{19000}; break;
            case Answer::ChattersAfterTheVerdict:
                o.faults.push_back(Fault{FaultKind::Ignore, 24, -1});
                o.chatterInterval = Millis{5000};
                break;
        }
    }));
    Babble babble(platform.serial, platform.clock);
    // The babble starts once the card has gone quiet instead of answering; a card that
    // never catches up sends its image every two seconds, each time with the sequence
    // the program has just left (while its own line is idle).
    constexpr Millis kRepeatEvery{2000};
    Millis lastWrongImage{0};
    auto starter = platform.clock.create(Millis{100}, [&] {
        if (!watch.requestAt || now() <= *watch.requestAt + Millis{500}) return;
        if (c.answer == Answer::Babbles) babble.timer->setEnabled(true);
        if (c.answer == Answer::NeverCatchesUp && !watch.cardFrameOpen && now() >= lastWrongImage + kRepeatEvery) {
            lastWrongImage = now();
            const LinkState& s = p.link.state;
            platform.serial.deliver(buildFrame(s.crcTable, {CrcMode::Crc16, true, FrameKind::Data,
                                                            static_cast<std::uint8_t>(s.txSequence ^ 1), 1,
                                                            cardsim::defaultImage(c.model, 11)}));
        }
    });
    starter->setEnabled(true);

    if (c.send)
        SendConfiguration(p.link);
    else
        GetClicked(p.link);
    const Millis ended = now();

    ASSERT_TRUE(watch.requestAt.has_value()) << transcript();
    if (answered(c)) {
        // The image was handed on: the setup side's word on it is the only box (the
        // window's own default image is one it cannot show).
        ASSERT_EQ(boxes().size(), 1u) << transcript();
        EXPECT_NE(boxes().front(), app::text::kDataNotTransmitted) << transcript();
        EXPECT_NE(boxes().front(), app::text::kPortUnexpectedlyClosed);
        EXPECT_EQ(sent(21).size(), 1u);
        if (c.answer == Answer::Image) {
            // The image went out once: nothing the program sent made the card repeat it.
            EXPECT_EQ(card().repeatsSent(), 0) << transcript();
        } else {
            // Dropped once for its sequence, taken at the card's repeat, which came after
            // the silence limit counted from the request.
            EXPECT_EQ(card().repeatsSent(), 1) << transcript();
            ASSERT_EQ(imageFramesEnded.size(), 2u) << transcript();
            EXPECT_GT(imageFramesEnded[1] - *watch.requestAt, kCardSilenceLimit) << transcript();
        }
    } else {
        EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kDataNotTransmitted}) << transcript();
        EXPECT_FALSE(card().receivedImage().has_value());
    }
    EXPECT_EQ(watch.writesOverCardFrames, 0) << transcript();

    // The last sign of the answer: the request, or the last frame of the answer that
    // still counts (copies dropped for their sequence count up to kMaxDroppedAnswers in a
    // row, then no more). And whatever the card sends, the transfer ends once it has not
    // moved forward for kTransferStallLimit: from its request, or from its image.
    Millis lastSign = *watch.requestAt;
    if (c.answer == Answer::NeverCatchesUp) {
        ASSERT_FALSE(imageFramesEnded.empty()) << transcript();
        lastSign = imageFramesEnded[std::min(imageFramesEnded.size(), static_cast<std::size_t>(kMaxDroppedAnswers)) - 1];
    }
    // Copies every 19 s keep the answer's own limit beyond the transfer's.
    if (c.answer == Answer::StaleCopies) lastSign = *watch.requestAt + kTransferStallLimit;
    Millis limit = std::min(lastSign + kCardSilenceLimit, *watch.requestAt + kTransferStallLimit);
    if (c.answer == Answer::ChattersAfterTheVerdict) {
        ASSERT_TRUE(watch.imageOutAt.has_value()) << transcript();
        limit = *watch.imageOutAt + kTransferStallLimit;
    }
    // The silence is counted from the request's acknowledgement (or the frame's end);
    // the close's SYN crosses before the port goes.
    constexpr Millis kAcknowledgedAndClosed{300};
    const Millis longestFrame = std::chrono::ceil<Millis>(platform::wireTime(kMaxRawFrame + 2, kLowSpeedBaud));
    if (!answered(c)) {
        EXPECT_GE(ended, limit - Millis{1000}) << transcript();
        // A frame arriving at the limit (a line that babbles, a long copy of the answer)
        // may end first, and the close lets a repeat of the program's image cross.
        const bool framesAtTheLimit = c.answer == Answer::Babbles || c.answer == Answer::NeverCatchesUp ||
                                      c.answer == Answer::StaleCopies || c.answer == Answer::ChattersAfterTheVerdict;
        const Millis frameLeftOpen = framesAtTheLimit ? longestFrame : Millis{0};
        EXPECT_LE(ended, limit + frameLeftOpen + kAcknowledgedAndClosed) << transcript();
    }
    EXPECT_FALSE(platform.serial.isOpen());
    EXPECT_TRUE(commandsEnabled());
}

// A card that answers only with copies numbered with the sequence the program has just
// left, whose copy falls due while the keep-alive that moves the program on is still
// crossing the line to it: the card has not heard that frame yet. The copy must still be
// one the program drops, and the retrieve ends as given up, never with the copy taken
// for the image.
TEST_F(TransfersTest, StaleCopiesStayStaleWhenTheKeepAliveCrossesThem) {
    // When the card hears the request and the keep-alive after it, and how long that
    // keep-alive takes on the line: from a card that never answers.
    plug(withFault(FaultKind::Withhold, 24));
    GetClicked(p.link);
    std::optional<Millis> requestHeard;
    std::optional<Millis> keepAliveHeard;
    std::size_t keepAliveBytes = 0;
    for (const cardsim::TranscriptEntry& entry : card().transcript()) {
        if (entry.direction != cardsim::Direction::ToCard || entry.bytes.size() < 3) continue;
        const auto frame = unstuffBytes(std::span(entry.bytes).subspan(1, entry.bytes.size() - 2));
        if (!frame || frame->size() < 6 || (*frame)[0] != kTypeSeqCrc16) continue;
        if (!requestHeard && (*frame)[3] == 21) {
            requestHeard = entry.at;
        } else if (requestHeard && (*frame)[3] == 2) {
            keepAliveHeard = entry.at;
            keepAliveBytes = entry.bytes.size();
            break;
        }
    }
    ASSERT_TRUE(requestHeard && keepAliveHeard) << transcript();
    const Millis onLine = std::chrono::floor<Millis>(platform::wireTime(keepAliveBytes, kLowSpeedBaud));

    // The copy falls due just after the keep-alive was written, half-way across, and
    // just before the card hears it.
    for (const Millis beforeHeard : {onLine - Millis{5}, onLine / 2, Millis{5}}) {
        SCOPED_TRACE("copy due " + std::to_string(beforeHeard.count()) + " ms before the keep-alive is heard");
        platform.messageBox.shown.clear();
        plug(cardWith([&](CardOptions& o) { o.staleAnswerInterval = *keepAliveHeard - *requestHeard - beforeHeard; }));
        GetClicked(p.link);
        const auto copies = std::count_if(card().transcript().begin(), card().transcript().end(),
                                          [](const auto& entry) { return entry.note.starts_with("stale copy"); });
        EXPECT_GE(copies, 3) << transcript();
        EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kDataNotTransmitted}) << transcript();
        EXPECT_FALSE(platform.serial.isOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilenceTest,
    ::testing::Values(
        SilenceCase{"ImageAtOnce", Answer::Image, CardModel::Z411, false, Millis{0}},
        // The 10 s keep-alive falls due while the image crosses, or just before it starts.
        SilenceCase{"ImageAfterNineSeconds", Answer::Image, CardModel::Z411, false, Millis{9000}},
        SilenceCase{"ImageAfterTenSeconds", Answer::Image, CardModel::Z411, false, Millis{9900}},
        // Two keep-alives acknowledged meanwhile; the image still crosses at 20 s.
        SilenceCase{"ImageAfterNineteenSeconds", Answer::Image, CardModel::Z411, false, Millis{19000}},
        SilenceCase{"ImageAfterNineteenSecondsSingleInput", Answer::Image, CardModel::Z410, false, Millis{19000}},
        // The image starts as the keep-alive at about 18 s comes in.
        SilenceCase{"ImageCrossingTheKeepAlive", Answer::ImageCrossing, CardModel::Z411, false, Millis{15000}},
        SilenceCase{"ImageCrossingTheKeepAliveSingleInput", Answer::ImageCrossing, CardModel::Z410, false,
                    Millis{15000}},
        SilenceCase{"SilentCard", Answer::Silent, CardModel::Z411, false, Millis{0}},
        SilenceCase{"LineThatNeverEndsAFrame", Answer::Babbles, CardModel::Z411, false, Millis{0}},
        SilenceCase{"CardThatOnlyAcknowledges", Answer::OnlyAcknowledges, CardModel::Z411, false, Millis{0}},
        SilenceCase{"CardThatChatters", Answer::Chatters, CardModel::Z410, false, Millis{0}},
        SilenceCase{"CardThatRebootsAfterTheRequest", Answer::Reboots, CardModel::Sid, false, Millis{0}},
        SilenceCase{"CardThatRebootsAfterTheSendAnnouncement", Answer::Reboots, CardModel::Sid, true, Millis{0}},
        SilenceCase{"SendToACardThatOnlyAcknowledges", Answer::OnlyAcknowledges, CardModel::Z410, true, Millis{0}},
        SilenceCase{"SendToACardThatChatters", Answer::Chatters, CardModel::Z410, true, Millis{0}},
        SilenceCase{"CardThatNeverCatchesUpWithTheSequence", Answer::NeverCatchesUp, CardModel::Z410, false,
                    Millis{0}},
        // Each copy of the answer, dropped for its sequence, moves the answer's limit on:
        // the transfer still ends a minute after its request.
        SilenceCase{"StaleCopiesEveryNineteenSeconds", Answer::StaleCopies, CardModel::Z411, false, Millis{0}},
        SilenceCase{"StaleCopiesEveryNineteenSecondsSingleInput", Answer::StaleCopies, CardModel::Z410, false,
                    Millis{0}},
        SilenceCase{"SendToACardWithStaleVerdicts", Answer::StaleCopies, CardModel::Z410, true, Millis{0}},
        // The chatter keeps the card heard while the image is repeated unanswered.
        SilenceCase{"SendToACardThatChattersAfterTheVerdict", Answer::ChattersAfterTheVerdict, CardModel::Z411,
                    true, Millis{0}},
        SilenceCase{"SendToACardThatChattersAfterTheVerdictSingleInput", Answer::ChattersAfterTheVerdict,
                    CardModel::Z410, true, Millis{0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panelsmith::link::testing
