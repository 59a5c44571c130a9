// Conversations the receiver's fuzzer found to break a rule of the link, replayed on the
// platform fakes byte for byte as the card sent them, so that each stays fixed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "fakes/fakes.h"
#include "link/link.h"
#include "link/quiet_sides.h"
#include "link/transfers.h"
#include "link/transmitter.h"

namespace panelsmith::link::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Millis;

/// The card's bytes and when they arrive, counted from the start of the transfer.
struct CardBytes {
    Millis at;
    Bytes bytes;
};

/// An operator who keeps every notice and the commands' state.
class KeepingOperator final : public QuietOperator {
public:
    void notify(Notice notice) override { notices.push_back(notice); }
    void enableCommands(bool enabled) override { commandsEnabled = enabled; }
    std::vector<Notice> notices;
    bool commandsEnabled = true;
};

/// A single-input setup that sends an image of the size the card's version comes in,
/// and counts the transfer's own closing notices.
class SendingSetup final : public QuietSetup {
public:
    bool prepareSend() override { return true; }
    void versionAnswered(setup::CardType, int version) override { m_version = version; }
    std::optional<OutgoingImage> imageToSend() override {
        constexpr std::size_t kFormat11Size = 143;
        constexpr std::uint8_t kImageType = 24;
        Bytes bytes(kFormat11Size, 0);
        bytes[0] = kImageType;
        bytes[1] = static_cast<std::uint8_t>(m_version);
        return OutgoingImage{bytes};
    }
    void sendFinished(bool, bool) override { ++finished; }
    int finished = 0;

private:
    int m_version = 0;
};

struct FuzzFindingsTest : ::testing::Test {
    // The card's line is Com 1's.
    FuzzFindingsTest() {
        settings.write(platform::kPortsGroup, "COM1", kCom1);
        devices.listed = {fakes::usbAdapter(kCom1)};
    }
    /// Plays `card` on the line while the send runs, then lets every timer of the link
    /// run out.
    void sendWhileCardSays(const std::vector<CardBytes>& card) {
        std::size_t next = 0;
        std::unique_ptr<platform::Timer> cardTimer;
        const auto armNext = [&] {
            cardTimer->setEnabled(false);
            if (next == card.size()) return;
            cardTimer->setInterval(card[next].at - clock.now());
            cardTimer->setEnabled(true);
        };
        cardTimer = clock.create(Millis{0}, [&] {
            port.deliver(card[next].bytes);
            ++next;
            armNext();
        });
        armNext();
        SendConfiguration(theLink);
        endedAt = clock.now();
        cardTimer->setEnabled(false);
        clock.advance(kQuietAfterwards);
        theLink.stopTimers();
    }

    static constexpr Millis kQuietAfterwards{60000};
    /// When the send returned.
    Millis endedAt{0};
    fakes::VirtualClock clock;
    // Com 1's device as the test's own list has it: never a device of this machine.
    static constexpr const char* kCom1 = "/dev/ttyUSB0";
    fakes::MemorySettings settings;
    fakes::FakeSerialDeviceList devices;
    fakes::FakeSerialPort port{clock};
    KeepingOperator operatorSide;
    SendingSetup setupSide;
    Link theLink{{port, clock, clock, clock, settings, &devices}, operatorSide, setupSide};
};

// A SID card that asks for the application id without ever exchanging serial numbers,
// answers the version before the announcement, and never acknowledges the announcement:
// the watchdog's first tick tells "not an Ombrix card" and closes the port. That is the
// send's outcome; the send must not add "Data could not be transmitted." after it.
TEST_F(FuzzFindingsTest, SendClosedByTheWatchdogTellsOneOutcome) {
    const std::vector<CardBytes> card = {
        {Millis{1000}, {0x02, 0xc4, 0x00, 0x10, 0xa6, 0x10, 0xa6, 0x03}},  // offer [0, 6, 6]
        {Millis{1020}, {0x02, 0xc2, 0x00, 0x00, 0x63, 0xf4, 0xf7, 0x03}},  // [99], ignored
        {Millis{1021}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},        // ack
        {Millis{1041}, {0x02, 0xc2, 0x00, 0x01, 0x10, 0xa3, 0xf5, 0xf5, 0x03}},  // [3]
        {Millis{1042}, {0x02, 0x42, 0x09, 0x00, 0xa5, 0x1a, 0x03}},
        {Millis{1043}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},
        // [4, "Z410SID"]
        {Millis{1063}, {0x02, 0xc2, 0x00, 0x00, 0x04, 0x5a, 0x34, 0x31, 0x30, 0x53, 0x49, 0x44, 0x00, 0x00, 0x00,
                        0x4c, 0xcc, 0x03}},
        {Millis{1114}, {0x02, 0x42, 0x01, 0x00, 0xa5, 0x1a, 0x03}},
        {Millis{1134}, {0x02, 0xc2, 0x01, 0x01, 0x17, 0x0b, 0x6d, 0x80, 0x03}},  // [23, 11]
        {Millis{1185}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},
        {Millis{1186}, {0x02, 0xc2, 0x00, 0x00, 0x19, 0x00, 0x40, 0x9b, 0x03}},  // [25, 0]
    };
    sendWhileCardSays(card);

    EXPECT_EQ(operatorSide.notices, std::vector<Notice>{Notice::NotAnOmbrixCard});
    EXPECT_EQ(setupSide.finished, 0);
    EXPECT_TRUE(operatorSide.commandsEnabled);
    EXPECT_FALSE(port.isOpen());
}

// The same card, whose version answer comes after the announcement's acknowledgement:
// the image goes out and is repeated unacknowledged until, ten seconds on, one read
// brings stray bytes and, after the third of them, the image's acknowledgement. The
// strays end the connection with "Unknown device." and that is the send's outcome; an
// acknowledgement read after that close must not make it "sent" as well.
TEST_F(FuzzFindingsTest, AcknowledgementReadAfterTheStrayBytesCloseTellsNoSecondOutcome) {
    const std::vector<CardBytes> card = {
        {Millis{1000}, {0x02, 0xc4, 0x00, 0x10, 0xa6, 0x10, 0xa6, 0x03}},  // offer [0, 6, 6]
        {Millis{1020}, {0x02, 0xc2, 0x00, 0x00, 0x01, 0xf4, 0xf7, 0x03}},  // [1]
        {Millis{1021}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},
        {Millis{1041}, {0x02, 0xc2, 0x00, 0x01, 0x10, 0xa3, 0xf5, 0xf5, 0x03}},  // [3]
        {Millis{1042}, {0x02, 0x42, 0x01, 0x00, 0xa5, 0x1a, 0x03}},
        {Millis{1043}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},
        // [4, "Z410SID"]
        {Millis{1063}, {0x02, 0xc2, 0x00, 0x00, 0x04, 0x5a, 0x34, 0x31, 0x30, 0x53, 0x49, 0x44, 0x00, 0x00, 0x00,
                        0x4c, 0xcc, 0x03}},
        {Millis{1114}, {0x02, 0x42, 0x01, 0x00, 0xa5, 0x1a, 0x03}},             // ACK of [22]
        {Millis{1134}, {0x02, 0xc2, 0x01, 0x01, 0x17, 0x0b, 0x6d, 0x80, 0x03}},  // [23, 11]
        // Strays, an ACK 0, more strays, then the ACK of the image (sequence 1).
        {Millis{10606}, {0x07, 0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03, 0x00, 0x01, 0x09, 0x00, 0x01, 0x07,
                         0x02, 0x42, 0x01, 0x00, 0xa5, 0x1a, 0x03}},
    };
    sendWhileCardSays(card);

    EXPECT_EQ(operatorSide.notices, std::vector<Notice>{Notice::UnknownDevice});
    EXPECT_EQ(setupSide.finished, 0);
    EXPECT_TRUE(operatorSide.commandsEnabled);
    EXPECT_FALSE(port.isOpen());
}

// A QRL card acknowledges the announcement and never answers it. As the second
// keep-alive goes out it sends a scrap of a frame and starts one that never ends: the
// keep-alive's repeat, held back over that frame, waited for the card's silence limit
// counted from the scrap, 40 s into the send. The send's own limit, 20 s after the
// announcement (and one longest frame's line time for the frame begun before it), ends
// the keep-alive's wait too.
TEST_F(FuzzFindingsTest, AKeepAliveHeldOverAnEndlessFrameEndsAtTheSendsLimit) {
    const std::vector<CardBytes> card = {
        {Millis{1000}, {0x02, 0xc4, 0x00, 0x10, 0xa6, 0x10, 0xa6, 0x03}},        // offer [0, 6, 6]
        {Millis{1020}, {0x02, 0xc2, 0x00, 0x00, 0x01, 0xf4, 0xf7, 0x03}},        // [1]
        {Millis{1021}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},              // ACK
        {Millis{1041}, {0x02, 0xc2, 0x00, 0x01, 0x10, 0xa3, 0xf5, 0xf5, 0x03}},  // [3]
        {Millis{1042}, {0x02, 0x42, 0x01, 0x00, 0xa5, 0x1a, 0x03}},
        {Millis{1043}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},
        // [4, "Z410QRL"]
        {Millis{1063}, {0x02, 0xc2, 0x00, 0x00, 0x04, 0x5a, 0x34, 0x31, 0x30, 0x51, 0x52, 0x4c, 0x00, 0x00, 0x00,
                        0x9b, 0x9f, 0x03}},
        {Millis{1263}, {0x02, 0xc2, 0x00, 0x01, 0x10, 0xa2, 0x5a, 0x34, 0x31, 0x00, 0x2a, 0x3f, 0xbb, 0x03}},  // [2, ...]
        {Millis{1314}, {0x02, 0x42, 0x01, 0x00, 0xa5, 0x1a, 0x03}},  // ACK of the speed change
        {Millis{1315}, {0x02, 0x42, 0x00, 0x00, 0xa4, 0x1a, 0x03}},  // ACK of [22]
        {Millis{10006}, {0x02, 0x42, 0x01, 0x00, 0xa5, 0x1a, 0x03}},  // ACK of the first keep-alive
        {Millis{20007}, {0x02, 0x04, 0x00, 0x03, 0xe8, 0x08, 0x02}},  // a scrap, then a frame begun
    };
    sendWhileCardSays(card);

    EXPECT_EQ(operatorSide.notices, std::vector<Notice>{Notice::DataNotTransmitted});
    EXPECT_EQ(setupSide.finished, 0);
    EXPECT_TRUE(operatorSide.commandsEnabled);
    EXPECT_FALSE(port.isOpen());
    const Millis longestFrameAt1200 = std::chrono::ceil<Millis>(platform::wireTime(kMaxRawFrame + 2, kLowSpeedBaud));
    EXPECT_LE(endedAt, Millis{20007} + longestFrameAt1200 + Millis{500});
    EXPECT_GE(endedAt, Millis{1315} + kCardSilenceLimit);
}

}  // namespace
}  // namespace panelsmith::link::testing
