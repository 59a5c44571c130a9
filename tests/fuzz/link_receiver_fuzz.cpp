// Fuzzes the receive side of the card link: any bytes from the card, on the platform
// fakes, with no window. The first byte picks the set-up; the rest is the card's side of
// a conversation, in pieces that arrive at moments of virtual time while the link waits,
// repeats and times out as it would on a real line.
//
//   byte 0, bit 0     0: the link's own card dialogue takes the messages (handshake,
//                        transfers); 1: a recorder takes them (the frame layers alone)
//   byte 0, bit 1     when only listening: the link starts up (sequenced CRC-16, card
//                        identified), else at the start of the handshake
//   byte 0, bits 3-2  what the program does meanwhile: 1 a retrieve (Get Configuration),
//                        2 a send, else it only listens
//   then pieces       a delay in milliseconds after the piece before (the first: after
//                        the start; 16 bits, high byte first), a length, and that many of
//                        the card's bytes

#include <algorithm>
#include <cstdio>
#include <string>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "fakes/fakes.h"
#include "fuzz_check.h"
#include "link/link.h"
#include "link/link_state.h"
#include "link/quiet_sides.h"
#include "link/receiver.h"
#include "setup/image_shapes.h"

namespace panelsmith::fuzz {
namespace {

/// A piece's delay (two bytes) and length (one byte).
constexpr std::size_t kPieceHeader = 3;
constexpr int kBitsPerByte = 8;
/// After the last piece: long enough for every watchdog of the link to have fired.
constexpr platform::Millis kQuietAfterwards{2 * link::kBaudChangeWaitInterval};
constexpr std::uint8_t kRecorderBit = 0x01;
constexpr std::uint8_t kLinkUpBit = 0x02;
constexpr int kActionShift = 2;
constexpr std::uint8_t kActionMask = 0x03;
constexpr std::uint8_t kRetrieve = 1;
constexpr std::uint8_t kSend = 2;

/// A setup side that takes whatever the link reports and has an image to send.
class AnySetup final : public link::testing::QuietSetup {
public:
    bool prepareSend() override { return true; }
    std::optional<link::OutgoingImage> imageToSend() override { return link::OutgoingImage{image()}; }
    bool imageReceived(const link::ReceivedImage& received) override {
        // The link promises an image of a known size, of the card type it checked against.
        FUZZ_CHECK(!received.bytes.empty());
        FUZZ_CHECK(received.bytes.size() == setup::imageSize(received.cardType, received.bytes[1]));
        return true;
    }

private:
    static std::vector<std::uint8_t> image() {
        std::vector<std::uint8_t> bytes(setup::layoutSize(setup::CardType::SingleInput), 0);
        bytes[0] = setup::kSetupImageType;
        bytes[1] = static_cast<std::uint8_t>(setup::versionRange(setup::CardType::SingleInput).newest);
        return bytes;
    }
};

/// Every message handed on must be long enough for what its type's handling reads.
class CheckingRecorder final : public link::MessageSink {
public:
    void takeMessage(std::span<const std::uint8_t> message) override {
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(message.size() >= link::minimumMessageLength(message[0]));
    }
};

struct LinkOnFakes {
    explicit LinkOnFakes(bool recorder) {
        const link::LinkServices services{port, clock, clock, clock, settings};
        theLink = recorder ? std::make_unique<link::Link>(services, operatorSide, setupSide, recorded)
                           : std::make_unique<link::Link>(services, operatorSide, setupSide);
    }

    fakes::VirtualClock clock;
    fakes::MemorySettings settings;
    fakes::FakeSerialPort port{clock};
    link::testing::QuietOperator operatorSide;
    AnySetup setupSide;
    CheckingRecorder recorded;
    std::unique_ptr<link::Link> theLink;
};

}  // namespace
}  // namespace panelsmith::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace panelsmith;
    using namespace panelsmith::fuzz;
    if (size == 0) return 0;
    const std::uint8_t setUp = data[0];
    const std::span<const std::uint8_t> pieces(data + 1, size - 1);

    LinkOnFakes host((setUp & kRecorderBit) != 0);
    link::Link& theLink = *host.theLink;

    // The card: a timer that delivers each piece when its delay after the piece before
    // is over.
    std::size_t next = 0;
    std::unique_ptr<platform::Timer> card;
    const auto armNext = [&] {
        card->setEnabled(false);
        if (next + kPieceHeader > pieces.size()) return;
        card->setInterval(platform::Millis{pieces[next] << kBitsPerByte | pieces[next + 1]});
        card->setEnabled(true);
    };
    card = host.clock.create(platform::Millis{0}, [&] {
        const std::size_t start = next + kPieceHeader;
        const std::size_t end = std::min(start + pieces[next + 2], pieces.size());
        host.port.deliver(pieces.subspan(start, end - start));
        next = end;
        armNext();
    });
    armNext();

    switch ((setUp >> kActionShift) & kActionMask) {
        case kRetrieve: link::GetClicked(theLink); break;
        case kSend: link::SendConfiguration(theLink); break;
        default:
            host.port.open("/dev/ttyS0", link::kConnectionBaud);
            theLink.state.comSettings = "9600,N,8,2";
            link::connectionOpened(theLink.state);
            if (setUp & kLinkUpBit) link::testing::bringLinkUp(theLink.state);
            while (card->enabled()) host.clock.advance(card->interval());
            break;
    }
    card->setEnabled(false);
    host.clock.advance(kQuietAfterwards);
    theLink.stopTimers();
    return 0;
}
