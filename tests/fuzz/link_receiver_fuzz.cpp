// Fuzzes the receive side of the card link: any bytes from the card, on the platform
// fakes, with no window. The first two bytes pick the set-up; the rest is the card's side
// of a conversation, in pieces that arrive at moments of virtual time while the link
// waits, repeats and times out as it would on a real line.
//
//   byte 0, bit 0     0: the link's own card dialogue takes the messages (handshake,
//                        transfers); 1: a recorder takes them (the frame layers alone)
//   byte 0, bit 1     when only listening: the link starts up (sequenced CRC-16, card
//                        identified), else at the start of the handshake
//   byte 0, bits 3-2  what the program does meanwhile: 1 a retrieve (Get Configuration),
//                        2 a send, else it only listens
//   byte 0, bit 4     the window is laid out for the dual-input card (else single-input)
//   byte 0, bit 5     the card on the line is of the other card type than the window's
//   byte 0, bit 6     the setup side will not hand out its image at a send (it has told
//                        the operator why)
//   byte 0, bit 7     the setup side cannot show the card's image (it has told the
//                        operator why)
//   byte 1, bits 6-0  the port vanishes in place of this piece (counted from 1); 0: never
//   byte 1, bit 7     ...and the system closes it, as the platform does on a device
//                        error; else reads and writes fail while it still counts as open
//   then pieces       a delay in milliseconds after the piece before (the first: after
//                        the start; 16 bits, high byte first), a length, and that many of
//                        the card's bytes
//
// After a transfer, whatever the card did, the program must be back where an operator
// can go on: the port closed, the transfer commands enabled, exactly one outcome told,
// and the window's card type as before unless the card's image was shown. Nothing may be
// told afterwards. A transfer that asked the card for its answer (the image, or the
// setup version of a send) and never had it waits no longer than the silence limit after
// the request or the last frame that carried that answer (or a minute without moving
// forward), whatever else the card says, and is not given up before.
// PANELSMITH_FUZZ_TRACE=1 prints what an input made the link do.

#include <algorithm>
#include <chrono>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "fakes/fakes.h"
#include "fuzz_check.h"
#include "link/link.h"
#include "link/crc.h"
#include "link/framer.h"
#include "link/link_state.h"
#include "link/quiet_sides.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "setup/card_type.h"
#include "setup/image_shapes.h"

namespace panelsmith::fuzz {
namespace {

using setup::CardType;

/// The set-up bytes before the pieces.
constexpr std::size_t kSetUpBytes = 2;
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
constexpr std::uint8_t kDualLayoutBit = 0x10;
constexpr std::uint8_t kOtherCardBit = 0x20;
constexpr std::uint8_t kImageWithheldBit = 0x40;
constexpr std::uint8_t kImageNotShownBit = 0x80;
constexpr std::uint8_t kVanishPieceMask = 0x7F;
constexpr std::uint8_t kSystemClosesBit = 0x80;
constexpr std::uint8_t kSetupImageType = 24;
constexpr std::uint8_t kSetupVersionType = 23;
constexpr std::uint8_t kImageRequest = 21;
constexpr std::uint8_t kSendAnnouncement = 22;

/// The sizes a card sends its image in, by card type and setup version, as the card's
/// documentation gives them (not taken from the program's format table, which is what
/// is checked). A version above a card type's newest comes in the newest's size.
struct CardImageSize {
    CardType cardType;
    int version;
    std::size_t size;
};
constexpr std::array<CardImageSize, 4> kCardImageSizes = {{
    {CardType::SingleInput, 10, 191},
    {CardType::SingleInput, 11, 143},
    {CardType::DualInput, 2, 347},
    {CardType::DualInput, 3, 348},
}};

/// The documented size of `cardType`'s image in `version`; nullopt below its oldest.
std::optional<std::size_t> documentedSize(CardType cardType, int version) {
    std::optional<std::size_t> size;
    for (const CardImageSize& row : kCardImageSizes)
        if (row.cardType == cardType && row.version <= version) size = row.size;
    return size;
}

int newestVersion(CardType cardType) {
    int newest = 0;
    for (const CardImageSize& row : kCardImageSizes)
        if (row.cardType == cardType) newest = std::max(newest, row.version);
    return newest;
}

/// With PANELSMITH_FUZZ_TRACE set, every box and every call of the setup side is printed,
/// to read back what a crashing input made the link do.
bool tracing() {
    static const bool on = std::getenv("PANELSMITH_FUZZ_TRACE") != nullptr;
    return on;
}

void trace(const char* text) {
    if (tracing()) std::fputs(text, stderr);
}

template <typename... Args>
void trace(const char* format, Args... args) {
    if (tracing()) std::fprintf(stderr, format, args...);  // NOLINT: the callers' literals
}

/// The operator: keeps the boxes shown and the commands' state.
class CountingOperator final : public link::OperatorSide {
public:
    void showStatus(link::Status) override {}
    void notify(link::Notice notice) override {
        trace("box %d\n", static_cast<int>(notice));
        notices.push_back(notice);
    }
    void enableCommands(bool enabled) override {
        trace("commands %s\n", enabled ? "enabled" : "disabled");
        commandsEnabled = enabled;
    }
    int choosePort(const link::ComPortChoice&) override { return 1; }

    std::vector<link::Notice> notices;
    bool commandsEnabled = true;
};

/// The window's setup as far as the link sees it: the card type it is laid out for, the
/// card type of the card talked to (the model name), an image to send, and whether it
/// showed the card's image. Each box it shows is an outcome, and it counts them.
class FuzzSetup final : public link::SetupSide {
public:
    FuzzSetup(CardType layout, CardType card, bool imageWithheld, bool imageNotShown)
        : layout(layout), current(layout), m_card(card), m_imageWithheld(imageWithheld),
          m_imageNotShown(imageNotShown) {}

    CardType currentCardType() override { return current; }
    CardType layoutCardType() override { return layout; }
    void setCurrentCardType(CardType cardType) override {
        // A cleared model name falls back to the window's card type.
        current = cardType == CardType::None ? layout : cardType;
    }
    void restoreLayoutCardType() override { current = layout; }
    void cardIdentified(std::span<const std::uint8_t> modelName) override {
        trace("cardIdentified %zu bytes\n", modelName.size());
        current = modelName.empty() ? layout : m_card;
    }
    bool prepareSend() override { return true; }
    void versionAnswered(CardType cardType, int version) override {
        trace("versionAnswered card type %d version %d\n", static_cast<int>(cardType), version);
        FUZZ_CHECK(cardType == current);
        FUZZ_CHECK(documentedSize(cardType, version).has_value() && version <= newestVersion(cardType));
        m_answered = version;
        answerTaken = true;
    }
    std::optional<link::OutgoingImage> imageToSend() override {
        trace("imageToSend%s\n", m_imageWithheld ? " withheld" : "");
        if (m_imageWithheld) {
            ++outcomes;
            return std::nullopt;
        }
        // Built for the window's card type in the version the card answered.
        FUZZ_CHECK(m_answered.has_value());
        const std::size_t size = documentedSize(layout, *m_answered).value_or(0);
        FUZZ_CHECK(size > 1);
        std::vector<std::uint8_t> bytes(size, 0);
        bytes[0] = kSetupImageType;
        bytes[1] = static_cast<std::uint8_t>(*m_answered);
        m_imageOut = true;
        return link::OutgoingImage{bytes};
    }
    void sendFinished(bool oldFirmware, bool) override {
        trace("sendFinished old firmware %d\n", oldFirmware ? 1 : 0);
        ++outcomes;
    }
    void flashWriteResult(std::uint8_t result) override {
        trace("flashWriteResult %d\n", result);
        // The card reports a flash write only for an image the program sent.
        FUZZ_CHECK(m_imageOut);
    }
    bool imageReceived(const link::ReceivedImage& received) override {
        trace("imageReceived %zu bytes\n", received.bytes.size());
        // An image of the card type talked to, in the size its version comes in.
        FUZZ_CHECK(received.cardType == current);
        FUZZ_CHECK(received.bytes.size() > 1);
        const int version = received.bytes[1];
        FUZZ_CHECK(documentedSize(received.cardType, version) == received.bytes.size());
        FUZZ_CHECK(received.oldFirmware == (version < newestVersion(received.cardType)));
        ++outcomes;
        answerTaken = true;
        if (m_imageNotShown) return false;
        imageShown = true;
        layout = received.cardType;
        return true;
    }
    void imageRefused() override {
        trace("imageRefused\n");
        ++outcomes;
        answerTaken = true;
    }

    CardType layout;
    CardType current;
    int outcomes = 0;
    bool imageShown = false;
    /// The card's answer to the transfer's request was taken (shown, refused, or the
    /// version of a send answered).
    bool answerTaken = false;

private:
    CardType m_card;
    bool m_imageWithheld;
    bool m_imageNotShown;
    std::optional<int> m_answered;
    bool m_imageOut = false;
};

/// Every message handed on must be long enough for what its type's handling reads.
class CheckingRecorder final : public link::MessageSink {
public:
    void takeMessage(std::span<const std::uint8_t> message) override {
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(message.size() >= link::minimumMessageLength(message[0]));
    }
};

/// The final outcomes among the operator's boxes. A transfer tells exactly one final
/// outcome: how it ended (its success through the setup side, or the one failure that
/// ended it). Boxes that are no final outcome: the warning that the card's firmware is
/// newer (the send goes on after it) and the box after a refused version that says why
/// this setup cannot go to this card at all (part of that refusal). The card's
/// flash-write result is its own report, not the send's: it comes through the setup side
/// and may stand beside the send's final notice.
int outcomesTold(const std::vector<link::Notice>& notices) {
    using link::Notice;
    int told = 0;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const Notice notice = notices[i];
        if (notice == Notice::FirmwareNewerThanSetup) continue;
        const bool mismatch = notice == Notice::NotSentZ410Only || notice == Notice::NotSentZ411Only;
        if (mismatch && i > 0 && notices[i - 1] == Notice::SetupNewerThanFirmware) continue;
        ++told;
    }
    return told;
}

/// What the line says of a transfer's wait for the card's answer (the image, or the
/// setup version of a send), from its bytes alone: when the program wrote its request
/// ([21, 0] or [22]) and its close (SYN), and what the card sent meanwhile: every frame
/// whose message has the answer's type (numbered or not, whatever its check or sequence),
/// its acknowledgements, and when each of its frames began and ended.
class AnswerWatch {
public:
    AnswerWatch(std::uint8_t request, std::uint8_t answer) : m_request(request), m_answer(answer) {}

    void programWrote(std::span<const std::uint8_t> bytes, platform::Millis now) {
        if (requestFirstAt && !closedAt && bytes.size() == 1 && bytes.front() == link::kSyn) closedAt = now;
        if (bytes.size() < 3 || bytes.front() != link::kStx || bytes.back() != link::kEtx) return;
        const std::optional<link::Bytes> u = link::unstuffBytes(bytes.subspan(1, bytes.size() - 2));
        if (!u) return;
        if (carries(*u, m_request)) {
            if (!requestFirstAt) requestFirstAt = now;
            requestAt = now;
            m_requestOut = true;
            requestNumbered = u->front() == link::kTypeSeqCrc16;
            if (u->size() > kSenderSequence) m_requestSequence = (*u)[kSenderSequence];
        } else if (u->size() > kNumberedMessage + kCheckBytes) {
            // Another data frame of the program's: what the card acknowledges now is not the request.
            m_requestOut = false;
        }
    }

    void cardSent(std::span<const std::uint8_t> bytes, platform::Millis now, bool portOpen) {
        if (!portOpen) deliveredWhileClosed = true;
        for (const std::uint8_t byte : bytes) {
            const bool inFrameBefore = m_assembler.inFrame();
            const link::FrameAssembler::Result result = m_assembler.feed(byte);
            if (!inFrameBefore && m_assembler.inFrame()) m_frames.push_back({now, std::nullopt});
            if (inFrameBefore && !m_assembler.inFrame() && !m_frames.empty()) m_frames.back().end = now;
            switch (result.event) {
                case link::FrameAssembler::Event::Frame: heardFrame(result.frame, now); break;
                case link::FrameAssembler::Event::Syn:
                    lastHeard = now;
                    irregular = true;
                    break;
                case link::FrameAssembler::Event::Stray:
                case link::FrameAssembler::Event::Overflow: irregular = true; break;
                case link::FrameAssembler::Event::None: break;
            }
        }
    }

    /// `limit`, moved on as the link moves its limits while a frame of the card's begun
    /// before it is arriving: to one longest frame's line time (at the slower speed)
    /// after that frame's start.
    platform::Millis letFrameEnd(platform::Millis limit) const {
        const platform::Millis longest =
            std::chrono::ceil<platform::Millis>(platform::wireTime(link::kMaxRawFrame + 2, link::kLowSpeedBaud));
        for (const Frame& frame : m_frames)
            if (frame.begin < limit && (!frame.end || *frame.end > limit)) return std::max(limit, frame.begin + longest);
        return limit;
    }

    std::optional<platform::Millis> requestFirstAt;
    std::optional<platform::Millis> requestAt;
    std::optional<platform::Millis> closedAt;
    std::optional<platform::Millis> lastAnswer;
    /// The last frame of the card's that may have acknowledged the request (at the latest),
    /// and the first that surely did (its sequence, right after the request).
    std::optional<platform::Millis> lastWhileRequestOut;
    std::optional<platform::Millis> requestAcknowledgedAt;
    std::optional<platform::Millis> lastHeard;
    /// Numbered frames of the answer with a good check (copies the link dropped for their
    /// sequence, as the answer was not taken), and the last of them after the request.
    int answerCopies = 0;
    std::optional<platform::Millis> lastCheckedCopy;
    /// The card sent something that is no plain frame (strays, a SYN, an overlong frame)
    /// or a refusal, or bytes reached the port while it was closed: the line's bytes alone
    /// no longer tell when the link heard what.
    bool irregular = false;
    bool deliveredWhileClosed = false;
    /// The request went out numbered: every frame of the program's waits for its acknowledgement.
    bool requestNumbered = false;

private:
    static constexpr std::size_t kPlainMessage = 1;
    static constexpr std::size_t kReceiverSequence = 1;
    static constexpr std::size_t kSenderSequence = 2;
    static constexpr std::size_t kNumberedMessage = 3;
    static constexpr std::size_t kCheckBytes = 2;

    struct Frame {
        platform::Millis begin;
        std::optional<platform::Millis> end;
    };

    static bool carries(const link::Bytes& u, std::uint8_t type) {
        return (u.size() > kPlainMessage && u[kPlainMessage] == type) ||
               (u.size() > kNumberedMessage && u[kNumberedMessage] == type);
    }

    void heardFrame(std::span<const std::uint8_t> raw, platform::Millis now) {
        // What comes after the close is not what the link heard before it.
        if (!closedAt) lastHeard = now;
        const std::optional<link::Bytes> u = link::unstuffBytes(raw);
        if (!u || u->empty()) {
            irregular = true;
            return;
        }
        if (carries(*u, m_answer)) lastAnswer = now;
        const bool checkedCopy = u->front() == link::kTypeSeqCrc16 && u->size() > kNumberedMessage + kCheckBytes &&
                                 (*u)[kNumberedMessage] == m_answer && link::crcMatches(link::crc16Table(), *u);
        if (checkedCopy) {
            ++answerCopies;
            if (requestFirstAt && !closedAt) lastCheckedCopy = now;
        }
        // Once the request is out, only numbered frames and acknowledgements leave the
        // link's mode as it was; a refusal repeats the request.
        const std::uint8_t type = u->front();
        if (type == link::kTypeNak || (requestFirstAt && type != link::kTypeSeqCrc16 && type != link::kTypeAck))
            irregular = true;
        if (!m_requestOut) return;
        lastWhileRequestOut = now;
        // The link takes a numbered frame carrying the request's sequence as its
        // acknowledgement before it checks it; an acknowledgement only once checked.
        const bool acknowledges =
            u->size() > kSenderSequence && (*u)[kReceiverSequence] == m_requestSequence &&
            (type == link::kTypeSeqCrc16 || (type == link::kTypeAck && link::crcMatches(link::crc16Table(), *u)));
        if (!requestAcknowledgedAt && !closedAt && acknowledges) requestAcknowledgedAt = now;
    }

    std::uint8_t m_request;
    std::uint8_t m_answer;
    bool m_requestOut = false;
    std::uint8_t m_requestSequence = 0;
    link::FrameAssembler m_assembler;
    std::vector<Frame> m_frames;
};

/// The rule the link keeps, stated here on its own, so that the link's constants are
/// what is checked: a card silent 20 s after the last sign of the answer is given up on,
/// and so is a transfer that has not moved forward for a minute.
constexpr platform::Millis kSilenceRule{20000};
constexpr platform::Millis kStallRule{60000};
/// A wait that ends at a timer's tick may come a moment after the limit the bytes give.
constexpr platform::Millis kTickSlack{100};
/// Stray bytes at another speed than the card's make the link let its own bytes cross
/// before it changes speed, reading nothing meanwhile: the frames that came meanwhile are
/// heard that much later (the line time of the longest frame the program may still have
/// on it, the settling margin, and the system's share).
const platform::Millis kStraySlack =
    std::chrono::ceil<platform::Millis>(platform::wireTime(link::kMaxRawFrame + 2, link::kLowSpeedBaud) +
                                        link::kLineSettleMargin) +
    platform::Millis{2000};
/// The longest frame of the card's on the line, at the slower speed.
const platform::Millis kLongestFrame =
    std::chrono::ceil<platform::Millis>(platform::wireTime(link::kMaxRawFrame + 2, link::kLowSpeedBaud));
/// How long before its first request a transfer may have begun to wait for the answer: a
/// frame out before it waits no longer than the answer's limit.
const platform::Millis kLongestWaitBeforeTheRequest = kSilenceRule + kLongestFrame;
/// Within this long of its first request a transfer cannot have been given up for not
/// moving forward.
const platform::Millis kBeforeAnyStall = kStallRule - kLongestWaitBeforeTheRequest;
/// Before this long after its first request nothing but the card's silence gives a
/// transfer up when the card refuses nothing (the keep-alive's count needs more).
constexpr platform::Millis kOnlySilenceGivesUp = (link::kMaxKeepAliveTicks - 1) * link::kConnectionWatchdogInterval;

/// The device of the card's line on the fake port.
constexpr const char* kCardLine = "/dev/ttyS0";

struct LinkOnFakes {
    LinkOnFakes(bool recorder, CardType layout, CardType card, bool imageWithheld, bool imageNotShown)
        : setupSide(layout, card, imageWithheld, imageNotShown) {
        // The card's line is Com 1's.
        settings.write(platform::kPortsGroup, "COM1", kCardLine);
        const link::LinkServices services{port, clock, clock, clock, settings};
        theLink = recorder ? std::make_unique<link::Link>(services, operatorSide, setupSide, recorded)
                           : std::make_unique<link::Link>(services, operatorSide, setupSide);
    }

    fakes::VirtualClock clock;
    fakes::MemorySettings settings;
    fakes::FakeSerialPort port{clock};
    CountingOperator operatorSide;
    FuzzSetup setupSide;
    CheckingRecorder recorded;
    std::unique_ptr<link::Link> theLink;
};

}  // namespace
}  // namespace panelsmith::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace panelsmith;
    using namespace panelsmith::fuzz;
    if (size < kSetUpBytes) return 0;
    const std::uint8_t setUp = data[0];
    const std::uint8_t vanishing = data[1];
    const std::span<const std::uint8_t> pieces(data + kSetUpBytes, size - kSetUpBytes);

    const CardType layout = (setUp & kDualLayoutBit) != 0 ? CardType::DualInput : CardType::SingleInput;
    const CardType other = layout == CardType::DualInput ? CardType::SingleInput : CardType::DualInput;
    const CardType card = (setUp & kOtherCardBit) != 0 ? other : layout;
    LinkOnFakes host((setUp & kRecorderBit) != 0, layout, card, (setUp & kImageWithheldBit) != 0,
                     (setUp & kImageNotShownBit) != 0);
    link::Link& theLink = *host.theLink;
    const std::uint8_t action = (setUp >> kActionShift) & kActionMask;
    AnswerWatch watch(action == kSend ? kSendAnnouncement : kImageRequest,
                      action == kSend ? kSetupVersionType : kSetupImageType);
    const auto bytes = [&](const char* who, std::span<const std::uint8_t> seen) {
        if (!tracing()) return;
        std::fprintf(stderr, "%6lld ms %s", static_cast<long long>(host.clock.now().count()), who);
        for (const std::uint8_t byte : seen) std::fprintf(stderr, " %02x", byte);
        std::fprintf(stderr, "\n");
    };
    if (tracing()) {
        host.port.onPortEvent = [&](const std::string& event) {
            std::fprintf(stderr, "%6lld ms port %s\n", static_cast<long long>(host.clock.now().count()),
                         event.c_str());
        };
    }
    host.port.onDelivered = [&](std::span<const std::uint8_t> seen) {
        bytes("card", seen);
        watch.cardSent(seen, host.clock.now(), host.port.isOpen());
    };
    host.port.peer = [&](std::span<const std::uint8_t> seen, int) {
        bytes("program", seen);
        watch.programWrote(seen, host.clock.now());
    };

    // The card: a timer that delivers each piece when its delay after the piece before
    // is over; the port vanishes in place of the chosen piece.
    const std::size_t vanishAt = vanishing & kVanishPieceMask;
    std::size_t next = 0;
    std::size_t pieceNumber = 0;
    std::unique_ptr<platform::Timer> cardTimer;
    const auto armNext = [&] {
        cardTimer->setEnabled(false);
        if (next + kPieceHeader > pieces.size()) return;
        cardTimer->setInterval(platform::Millis{pieces[next] << kBitsPerByte | pieces[next + 1]});
        cardTimer->setEnabled(true);
    };
    cardTimer = host.clock.create(platform::Millis{0}, [&] {
        const std::size_t start = next + kPieceHeader;
        const std::size_t end = std::min(start + pieces[next + 2], pieces.size());
        if (++pieceNumber == vanishAt) {
            host.port.vanish();
            if (vanishing & kSystemClosesBit) host.port.close();
        } else {
            host.port.deliver(pieces.subspan(start, end - start));
        }
        next = end;
        armNext();
    });
    armNext();

    switch (action) {
        case kRetrieve: link::GetClicked(theLink); break;
        case kSend: link::SendConfiguration(theLink); break;
        default:
            host.port.open(kCardLine, link::kConnectionBaud);
            theLink.state.comSettings = "9600,N,8,2";
            link::connectionOpened(theLink.state);
            if (setUp & kLinkUpBit) link::testing::bringLinkUp(theLink.state);
            while (cardTimer->enabled()) host.clock.advance(cardTimer->interval());
            break;
    }
    const bool transfer = action == kRetrieve || action == kSend;
    if (transfer) {
        // The transfer has ended: the operator can go on.
        FUZZ_CHECK(!host.port.isOpen());
        FUZZ_CHECK(host.operatorSide.commandsEnabled);
        FUZZ_CHECK(outcomesTold(host.operatorSide.notices) + host.setupSide.outcomes == 1);
        FUZZ_CHECK(host.setupSide.current == host.setupSide.layout);
        // A transfer that showed no image leaves the window as it was.
        if (!host.setupSide.imageShown) FUZZ_CHECK(host.setupSide.layout == layout);
        // A transfer whose answer never came waited for it, and for nothing else: it ended
        // by the silence limit after the request or the last frame of the answer, and a
        // minute after it last moved forward (its request, or the request acknowledged),
        // or once a frame of the card's begun before then had its line time.
        if (watch.requestAt && !host.setupSide.answerTaken) {
            const platform::Millis ended = watch.closedAt.value_or(host.clock.now());
            const platform::Millis lastSign = std::max(*watch.requestAt, watch.lastAnswer.value_or(*watch.requestAt));
            const platform::Millis movedAtTheLatest =
                std::max(*watch.requestFirstAt, watch.lastWhileRequestOut.value_or(*watch.requestFirstAt));
            const platform::Millis latest = std::min(watch.letFrameEnd(lastSign + kSilenceRule),
                                                     watch.letFrameEnd(movedAtTheLatest + kStallRule));
            trace("request %lld ms, last answer frame %lld ms, given up by %lld ms, ended %lld ms\n",
                  static_cast<long long>(watch.requestAt->count()), static_cast<long long>(lastSign.count()),
                  static_cast<long long>(latest.count()), static_cast<long long>(ended.count()));
            FUZZ_CHECK(ended <= latest + (watch.irregular ? kStraySlack : kTickSlack));
            // ...and was not given up before its limit: the card's silence, counted from its
            // last frame or from the request or the last copy of the answer, whichever is
            // earlier (the two limits that give a transfer up early), or a minute without
            // moving forward. Judged where the line
            // tells it plainly: a give-up, no refusal, nothing but whole frames.
            const bool givenUp = theLink.session.lastCloseReason == link::CloseReason::GivenUp;
            const bool plain = !watch.irregular && !watch.deliveredWhileClosed && watch.requestNumbered &&
                               (vanishing & kVanishPieceMask) == 0;
            if (givenUp && plain && watch.closedAt && *watch.closedAt - *watch.requestFirstAt < kOnlySilenceGivesUp) {
                // Copies of the answer count as its signs while there are no more of them
                // than the link counts.
                platform::Millis answerSign = *watch.requestAt;
                if (watch.answerCopies <= link::kMaxDroppedAnswers && watch.lastCheckedCopy)
                    answerSign = std::max(answerSign, *watch.lastCheckedCopy);
                const platform::Millis heard = watch.lastHeard.value_or(platform::Millis{0});
                platform::Millis earliest = std::min(heard, answerSign) + kSilenceRule;
                if (*watch.closedAt - *watch.requestFirstAt >= kBeforeAnyStall) {
                    // Its wait moved forward when the card acknowledged the request, else it
                    // began at most the answer's limit before the request went out.
                    const platform::Millis movedAtTheEarliest =
                        watch.requestAcknowledgedAt.value_or(*watch.requestFirstAt - kLongestWaitBeforeTheRequest);
                    earliest = std::min(earliest, movedAtTheEarliest + kStallRule);
                }
                FUZZ_CHECK(*watch.closedAt >= earliest);
            }
        }
    }
    const std::size_t boxes = host.operatorSide.notices.size();
    cardTimer->setEnabled(false);
    host.clock.advance(kQuietAfterwards);
    if (transfer) {
        // Nothing of the transfer comes back later.
        FUZZ_CHECK(host.operatorSide.notices.size() == boxes);
        FUZZ_CHECK(host.operatorSide.commandsEnabled);
        FUZZ_CHECK(!host.port.isOpen());
    }
    theLink.stopTimers();
    return 0;
}
