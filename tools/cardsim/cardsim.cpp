// The card's side of the dialogue:
//
//   Offering    --offers [0,6,6] unnumbered every offerInterval-- (with offerCutAtOpen:
//               only while the program's port is open, the first from the cut byte on)
//               --program answers [0,6,6]--> AwaitSerial, numbered CRC-16, sends [1]
//                                            (or its own serial number [2,...])
//   AwaitSerial --program's serial number [2,...]--> AwaitAppId, sends [3]
//   AwaitAppId  --program's [4,"QRLSET",...] then [3]--> Identified, sends [4, model name]
//   Identified  --identity acknowledged--> QRL card: AwaitSpeed, sends [2, serial] after
//                                          serialDelay;  SID card: Ready
//   AwaitSpeed  --[25,4,176]--> acknowledges at 9600, then Ready at 1200 baud
//   Identified, AwaitSpeed, Ready:
//               [21,0] -> the image [24,...];  [22] -> [23, version];
//               [24,...] -> [25, result] after flashResultDelay;  [2,...] keep-alive: ACK only
//   any stage   --the program's SYN (its close), or a reboot fault--> Offering at 9600
//
// Every numbered data frame of the program is acknowledged (a repeat of the last one is
// acknowledged again but not acted on) or refused when its check fails. The card's own
// data frames go out one at a time and are repeated on a NAK or after repeatInterval.
#include "cardsim/cardsim.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "link/crc.h"
#include "platform/serial_port.h"

namespace panelsmith::cardsim {

namespace {

using link::buildFrame;
using link::CrcMode;
using link::FrameKind;

// reset always returns the line to kHighSpeed, and only an exact kSpeedChange in AwaitSpeed moves
// it to kLowSpeed.
constexpr int kHighSpeed = 9600;
constexpr int kLowSpeed = 1200;
// In Offering, only a message equal to these three bytes in full moves the card on. offerFrame
// also sends them.
constexpr std::array<std::uint8_t, 3> kLinkModeOffer = {0, 6, 6};
// Compared in full with std::equal, so a [25,...] message of any other length or content leaves
// the speed unchanged.
constexpr std::array<std::uint8_t, 3> kSpeedChange = {25, 4, 176};
// Sent for the StrayBefore fault and, with straysAtOpen, at each opening of the program's port.
constexpr std::array<std::uint8_t, 3> kStrayBytes = {0x41, 0x42, 0x43};
// Written into byte 1 of a version or image message by the WrongVersion fault.
constexpr std::uint8_t kOldVersion = 1;
// XORed into the low byte of the check by the Corrupt fault, so the frame's check no longer
// matches.
constexpr std::uint8_t kSpoil = 0x5A;

// Message types of the dialogue.
constexpr std::uint8_t kLinkMode = 0;
constexpr std::uint8_t kSerialRequest = 1;
constexpr std::uint8_t kSerialNumber = 2;
constexpr std::uint8_t kAppIdRequest = 3;
constexpr std::uint8_t kIdentity = 4;
constexpr std::uint8_t kGetConfig = 21;
constexpr std::uint8_t kSendConfig = 22;
constexpr std::uint8_t kSetupVersion = 23;
constexpr std::uint8_t kSetupImage = 24;
// A single type serves both directions: the program's speed change [25,4,176] and the card's flash
// result [25, result].
constexpr std::uint8_t kSpeedOrResult = 25;
/// A message the program does nothing with: what a chattering card sends.
constexpr std::uint8_t kChatter = 26;

// One row of the text-to-kind table that parseFault searches by exact match on name.
struct FaultName {
    std::string_view name;
    FaultKind kind;
};
// The array's declared size must equal the number of rows. A name that is not listed makes
// parseFault return nullopt.
constexpr std::array<FaultName, 13> kFaultNames = {{
    {"nak", FaultKind::Nak},
    {"dropack", FaultKind::DropAck},
    {"ignore", FaultKind::Ignore},
    {"withhold", FaultKind::Withhold},
    {"corrupt", FaultKind::Corrupt},
    {"wrongseq", FaultKind::WrongSequence},
    {"wrongversion", FaultKind::WrongVersion},
    {"syn", FaultKind::SynBefore},
    {"stray", FaultKind::StrayBefore},
    {"vanish", FaultKind::VanishBefore},
    {"quiet", FaultKind::QuietBefore},
    {"cut", FaultKind::CutShort},
    {"reboot", FaultKind::Reboot},
}};

/// A message for the transcript: the first bytes in decimal, "..." after 12.
std::string messageText(std::span<const std::uint8_t> message) {
    // Example: a 14-byte message shows its first 12 values, then " ... (14 bytes)", all inside the
    // brackets.
    std::string out = "[";
    const std::size_t shown = std::min<std::size_t>(message.size(), 12);
    for (std::size_t i = 0; i < shown; ++i) out += (i ? " " : "") + std::to_string(message[i]);
    if (shown < message.size()) out += " ... (" + std::to_string(message.size()) + " bytes)";
    return out + "]";
}

// Every model other than Sid takes the QRL path: own serial number after identity, then the speed
// change.
bool isQrl(CardModel model) { return model != CardModel::Sid; }

}  // namespace

// Each byte becomes two uppercase hex digits, with a space before every byte but the first, so
// {0x02, 0xAB} gives "02 AB". The buffer of 4 fits space, two digits and the terminator.
std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string out;
    char buffer[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%02X", i ? " " : "", bytes[i]);
        out += buffer;
    }
    return out;
}

// The name is zero-padded to 10 bytes: "Z411QRL-PX" fills all 10, while the 7-character names
// leave 3 trailing zeros.
std::array<std::uint8_t, 10> modelName(CardModel model) {
    std::string_view text = model == CardModel::Z411 ? "Z411QRL-PX" : model == CardModel::Sid ? "Z410SID" : "Z410QRL";
    std::array<std::uint8_t, 10> name{};
    std::copy(text.begin(), text.end(), name.begin());
    return name;
}

// Used by the constructor when the options leave the image empty or the setup version negative.
int currentSetupVersion(CardModel model) { return model == CardModel::Z411 ? 3 : 11; }

// The image is zero-filled apart from its type at byte 0 and its version at byte 1. Its size
// depends on model and version: Z411 gives 347 for version 2 and 348 otherwise, other models give
// 191 for version 10 and 143 otherwise.
Bytes defaultImage(CardModel model, int version) {
    std::size_t size = 143;
    if (model == CardModel::Z411) size = version == 2 ? 347 : 348;
    else if (version == 10) size = 191;
    Bytes image(size, 0);
    image[0] = kSetupImage;
    image[1] = static_cast<std::uint8_t>(version);
    return image;
}

// Parses "kind:type" or "kind:type:count". For example "nak:24:2" strikes twice on messages of
// type 24. A type of "any" leaves messageType at its default, and an omitted count keeps the
// default count.
std::optional<Fault> parseFault(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        // Splits on every colon. A trailing colon therefore yields an empty last part, which the
        // digit check below rejects.
        const auto colon = text.find(':');
        parts.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    const auto name = std::find_if(kFaultNames.begin(), kFaultNames.end(), [&](const FaultName& n) { return n.name == parts[0]; });
    if (name == kFaultNames.end()) return std::nullopt;
    Fault fault{name->kind};
    // Every character must be consumed, so "24x" or an empty field fails. A signed count such as
    // "-1" is accepted.
    auto number = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc{} && end == digits.data() + digits.size();
    };
    if (parts[1] != "any") {
        int type = 0;
        if (!number(parts[1], type) || type < 0 || type > 254) return std::nullopt;
        fault.messageType = static_cast<std::uint8_t>(type);
    }
    if (parts.size() == 3 && !number(parts[2], fault.count)) return std::nullopt;
    return fault;
}

// m_nextOffer starts at now, so the first poll in Offering sends an offer at once.
Card::Card(CardOptions options, const platform::Clock& clock)
    : m_options(std::move(options)), m_clock(clock), m_table(link::crc16Table()) {
    if (m_options.image.empty()) m_options.image = defaultImage(m_options.model, currentSetupVersion(m_options.model));
    if (m_options.setupVersion < 0) m_options.setupVersion = currentSetupVersion(m_options.model);
    m_nextOffer = m_clock.now();
}

// The time is right-aligned in 9 columns, followed by the direction and the hex bytes. The note
// follows after "  ; ", or stands alone for entries that carry no bytes.
std::string Card::formatEntry(const TranscriptEntry& entry) {
    char head[48];
    std::snprintf(head, sizeof head, "%9lld ms  %s  ", static_cast<long long>(entry.at.count()),
                  entry.direction == Direction::ToCard ? "program>card" : "card>program");
    std::string line = head + hexOf(entry.bytes);
    if (!entry.note.empty()) line += (entry.bytes.empty() ? "" : "  ; ") + entry.note;
    return line;
}

void Card::record(Direction direction, std::span<const std::uint8_t> bytes, std::string note) {
    m_transcript.push_back({m_clock.now(), direction, Bytes(bytes.begin(), bytes.end()), std::move(note)});
    if (onTranscript) onTranscript(m_transcript.back());
}

// With pacedLine, m_lineFreeAt moves on from the later of now and the previous free time, by the
// wire time rounded up to whole milliseconds. Back-to-back sends therefore stack up on the line.
// The transcript is written before output is called.
void Card::send(std::span<const std::uint8_t> bytes, std::string note) {
    if (m_options.pacedLine)
        m_lineFreeAt = std::max(m_lineFreeAt, m_clock.now()) +
                       std::chrono::ceil<Millis>(platform::wireTime(bytes.size(), m_baud));
    record(Direction::ToProgram, bytes, std::move(note));
    if (output) output(bytes);
}

// Setting the same speed records nothing and calls no callback, so reset notes a speed change only
// when there is one.
void Card::setBaud(int baud) {
    if (m_baud == baud) return;
    m_baud = baud;
    record(Direction::ToProgram, {}, "line now at " + std::to_string(baud) + " baud");
    if (onBaudChange) onBaudChange(baud);
}

// Returns every dialogue field to its start: both sequence numbers, all pending output, and
// timers. m_programSeq of -1 means no program frame yet, so the next numbered frame cannot count
// as a repeat. m_silent and m_vanished are left as they are. The next offer waits a full
// offerInterval.
void Card::reset(const char* why) {
    m_stage = Stage::Offering;
    m_nextSeq = 0;
    m_programSeq = -1;
    m_outgoing.reset();
    m_queue.clear();
    m_delayed.clear();
    m_appIdSeen = false;
    m_crossingImage.reset();
    m_nextChatter.reset();
    m_staleAnswer.reset();
    m_nextOffer = m_clock.now() + m_options.offerInterval;
    record(Direction::ToCard, {}, why);
    setBaud(kHighSpeed);
}

// Takes the first fault of this kind whose type matches or is any, and whose count is not zero. A
// positive count is used up one per strike. A negative count strikes every time, and zero never.
// At most one fault is consumed per call.
bool Card::strikes(FaultKind kind, std::uint8_t messageType) {
    for (Fault& fault : m_options.faults) {
        if (fault.kind != kind || fault.count == 0) continue;
        if (fault.messageType != kAnyMessage && fault.messageType != messageType) continue;
        if (fault.count > 0) --fault.count;
        return true;
    }
    return false;
}

// A silent card, unless vanished, only records SYNs. When gone() holds or there are no bytes,
// nothing happens. Bytes at a baud other than the card's are recorded as noise and never reach the
// assembler, so they cannot start or end a frame.
void Card::fromProgram(std::span<const std::uint8_t> bytes, int programBaud) {
    if (m_silent && !m_vanished) {
        // Silent, not deaf to the transcript: when the program gave up shows.
        for (std::uint8_t byte : bytes) {
            if (byte != link::kSyn) continue;
            record(Direction::ToCard, std::array<std::uint8_t, 1>{byte},
                   "SYN: the program closes the connection (the card, silent, does nothing)");
            ++m_closes;
        }
        return;
    }
    if (gone() || bytes.empty()) return;
    if (programBaud != m_baud) {
        record(Direction::ToCard, bytes,
               "noise: program at " + std::to_string(programBaud) + " baud, card at " + std::to_string(m_baud));
        return;
    }
    for (std::uint8_t byte : bytes) {
        // A held image is queued once it is due, at the first STX of the program's next frame,
        // before that frame is parsed. The image is thus on the line while the program's frame is
        // arriving.
        if (byte == link::kStx && m_crossingImage && m_clock.now() >= m_crossingImage->due) {
            Bytes image = std::move(m_crossingImage->message);
            m_crossingImage.reset();
            record(Direction::ToProgram, {}, "the image starts as the program's frame comes in (option)");
            queue(std::move(image));
        }
        // Each STX restarts m_wire, so the transcript shows only the bytes of the current frame.
        if (byte == link::kStx) {
            m_wire.clear();
            m_imageBeganNoted = false;
        }
        m_wire.push_back(byte);
        noteImageBegins();
        link::FrameAssembler::Result result = m_assembler.feed(byte);
        switch (result.event) {
            case link::FrameAssembler::Event::Frame: {
                // handleFrame and handleProgramData read the frame's bytes from m_wireOfFrame, so
                // they are saved there before m_wire is reused.
                const Bytes frameWire = m_wire;
                m_wire.clear();
                m_wireOfFrame = frameWire;
                handleFrame(result.frame);
                break;
            }
            case link::FrameAssembler::Event::Syn:
                record(Direction::ToCard, std::array<std::uint8_t, 1>{link::kSyn}, "SYN: the program closes the connection");
                ++m_closes;
                if (onProgramClose) onProgramClose();
                // The callback runs before reset, while the card's state still shows the stage at
                // the close.
                reset("link reset");
                break;
            case link::FrameAssembler::Event::Stray:
                record(Direction::ToCard, std::array<std::uint8_t, 1>{byte}, "byte outside a frame");
                m_wire.clear();
                break;
            case link::FrameAssembler::Event::Overflow:
                record(Direction::ToCard, {}, "overlong frame dropped");
                m_wire.clear();
                break;
            case link::FrameAssembler::Event::None:
                // Bytes the assembler consumes between frames without an event are not kept for
                // the next frame's record.
                if (!m_assembler.inFrame()) m_wire.clear();
                break;
        }
    }
}

// On a paced line, notes once per frame the moment the unstuffed head (frame type, two sequence
// bytes, message type) reads as a numbered CRC-16 frame of kSetupImage. It gives up once the wire
// holds more than 9 bytes. Example: STX, type, seq, seq, 24 are 5 bytes, and the head unstuffs to
// 4.
void Card::noteImageBegins() {
    // The type, both sequence bytes and the message's type, each perhaps escaped.
    constexpr std::size_t kLongestHead = 1 + 2 * 4;
    // Only a line that takes the frame's time tells anything by it.
    if (!m_options.pacedLine || m_imageBeganNoted || !m_assembler.inFrame() || m_wire.size() > kLongestHead) return;
    // Skips the STX. Until the head is complete, unstuffing fails or gives fewer than 4 bytes and
    // nothing is noted.
    const std::optional<Bytes> head = link::unstuffBytes(std::span(m_wire).subspan(1));
    if (!head || head->size() != 4 || (*head)[0] != link::kTypeSeqCrc16 || (*head)[3] != kSetupImage) return;
    m_imageBeganNoted = true;
    record(Direction::ToCard, {}, "the program's image begins to arrive");
}

// Records injected noise and drops any partial frame, so the program's frame that was broken into
// never counts.
void Card::garbled(std::span<const std::uint8_t> bytes, std::string why) {
    if (gone() || bytes.empty()) return;
    record(Direction::ToCard, bytes, "noise: " + why);
    // Whatever frame was being received is broken off.
    m_assembler.reset();
    m_wire.clear();
}

// Dispatches on the first unstuffed byte, the frame type. CRC-16 frames are checked here, while
// Sum8 and unchecked types go straight on with 1 or 0 check bytes to strip.
void Card::handleFrame(const Bytes& raw) {
    const Bytes wire = m_wireOfFrame;
    const std::optional<Bytes> unstuffed = link::unstuffBytes(raw);
    if (!unstuffed || unstuffed->empty()) {
        record(Direction::ToCard, wire, "malformed frame");
        return;
    }
    const Bytes& u = *unstuffed;
    switch (u[0]) {
        case link::kTypeAck:
        case link::kTypeNak: {
            const bool ack = u[0] == link::kTypeAck;
            if (!link::crcMatches(m_table, u)) {
                record(Direction::ToCard, wire, std::string(ack ? "ACK" : "NAK") + " with a bad check, ignored");
                return;
            }
            const std::uint8_t seq = u[1];
            // An ACK or NAK for any sequence other than the frame out is recorded and otherwise
            // ignored.
            const bool mine = m_outgoing && m_outgoing->seq == seq;
            record(Direction::ToCard, wire,
                   std::string(ack ? "ACK " : "NAK ") + std::to_string(seq) + (mine ? "" : " (not of the frame out)"));
            if (!mine) return;
            // A NAK repeats at once and resets the wait, but does not add to repeats, so NAKs
            // never bring maxRepeats closer.
            if (!ack) {
                ++m_repeatsSent;
                writeOutstanding(true);
                return;
            }
            const Bytes acknowledged = m_outgoing->message;
            m_outgoing.reset();
            // The ACK of the identity moves the stage on. A QRL card sends its own serial number
            // through m_delayed, so poll releases it after serialDelay.
            if (acknowledged[0] == kIdentity && m_stage == Stage::Identified) {
                if (isQrl(m_options.model)) {
                    m_stage = Stage::AwaitSpeed;
                    Bytes serial = {kSerialNumber};
                    serial.insert(serial.end(), m_options.serialNumber.begin(), m_options.serialNumber.end());
                    m_delayed.push_back({m_clock.now() + m_options.serialDelay, serial});
                } else {
                    m_stage = Stage::Ready;
                }
            }
            // The card's next queued message can go out only now that the slot is free.
            sendNext();
            return;
        }
        case link::kTypeSeqCrc16:
            if (!link::crcMatches(m_table, u)) {
                record(Direction::ToCard, wire, "data frame with a bad check");
                // The NAK carries u[2], the program's own sequence, when the frame is long enough
                // to hold it, and 0 otherwise.
                nakProgram(u.size() > 2 ? u[2] : 0);
                return;
            }
            handleProgramData(u, true, 2);
            return;
        case link::kTypeCrc16:
            if (!link::crcMatches(m_table, u)) {
                record(Direction::ToCard, wire, "unnumbered frame with a bad check, ignored");
                return;
            }
            handleProgramData(u, false, 2);
            return;
        case link::kTypeSum8: handleProgramData(u, false, 1); return;
        case link::kTypeNone:
        case link::kTypeOldNone:
        case link::kTypeUnset: handleProgramData(u, false, 0); return;
        default: record(Direction::ToCard, wire, "frame of unknown type, ignored"); return;
    }
}

// A numbered frame is type, two sequence bytes, message, check. For example u = {type, 0, 1, 21,
// 0, c1, c2} with checkBytes 2 gives message {21, 0} and seq 1. Unnumbered frames start their
// message at byte 1 and are acted on without acknowledgement.
void Card::handleProgramData(const Bytes& u, bool sequenced, std::size_t checkBytes) {
    const Bytes wire = m_wireOfFrame;
    const std::size_t start = sequenced ? 3 : 1;
    if (u.size() <= start + checkBytes) {
        record(Direction::ToCard, wire, "frame without a message");
        return;
    }
    const Bytes message(u.begin() + static_cast<std::ptrdiff_t>(start), u.end() - static_cast<std::ptrdiff_t>(checkBytes));
    if (!sequenced) {
        record(Direction::ToCard, wire, "unnumbered " + messageText(message));
        actOn(message);
        return;
    }
    const std::uint8_t seq = u[2];
    // A repeat needs both the same sequence and the same message. The same sequence with new
    // content counts as a new frame.
    const bool repeat = m_programSeq == seq && m_lastProgramMessage == message;
    record(Direction::ToCard, wire,
           "data " + std::to_string(u[1]) + "/" + std::to_string(seq) + " " + messageText(message) + (repeat ? " (repeat)" : ""));
    const std::uint8_t type = message[0];
    // Ignore is tried first, so a Nak fault on the same type is not used up that time. With no
    // answer at all, the program's frame stays unacknowledged.
    if (strikes(FaultKind::Ignore, type)) {
        record(Direction::ToProgram, {}, "no answer (fault)");
        return;
    }
    if (strikes(FaultKind::Nak, type)) {
        nakProgram(seq);
        return;
    }
    // A stale copy that has fallen due goes out now, ahead of the acknowledgement: the
    // program sends nothing new while this frame of its own waits to be acknowledged, so
    // it still stands at this frame's sequence when the copy has come in, however late
    // either side runs. A copy sent at any other moment could cross a frame of the
    // program's that moves it on to the very sequence the copy carries. Like any frame of
    // the card's, it waits while one of its own is out.
    if (!repeat && m_staleAnswer && m_clock.now() >= m_staleAnswer->due && !m_outgoing) sendStaleCopy(seq);
    // Under DropAck the message is still acted on. The program's repeat then matches as a repeat,
    // is acknowledged, and is not acted on twice.
    if (strikes(FaultKind::DropAck, type)) {
        record(Direction::ToProgram, {}, "ACK lost on the line (fault)");
    } else {
        ackProgram(seq);
    }
    if (repeat) return;
    // Reboot is only consulted for new frames, after their acknowledgement has gone out.
    if (strikes(FaultKind::Reboot, type)) {
        reset("the card restarts (fault)");
        return;
    }
    m_programSeq = seq;
    m_lastProgramMessage = message;
    actOn(message);
}

// Every message reaching here is kept in m_programMessages, whether or not it changes anything. In
// Offering only the exact offer counts. sendsSerialFirst answers with the card's own serial number
// instead of a request.
void Card::actOn(const Bytes& message) {
    m_programMessages.push_back(message);
    const std::uint8_t type = message[0];
    if (m_stage == Stage::Offering) {
        if (!std::equal(message.begin(), message.end(), kLinkModeOffer.begin(), kLinkModeOffer.end())) return;
        m_stage = Stage::AwaitSerial;
        if (m_options.sendsSerialFirst) {
            Bytes serial = {kSerialNumber};
            serial.insert(serial.end(), m_options.serialNumber.begin(), m_options.serialNumber.end());
            answer(serial);
        } else {
            answer({kSerialRequest});
        }
        return;
    }
    const bool identified = m_stage == Stage::Identified || m_stage == Stage::AwaitSpeed || m_stage == Stage::Ready;
    switch (type) {
        case kSerialNumber:
            if (m_stage == Stage::AwaitSerial) {
                m_stage = Stage::AwaitAppId;
                answer({kAppIdRequest});
            }
            return;
        // The program's identity only arms the flag. The [3] that follows completes
        // identification, and a [3] before it is ignored.
        case kIdentity:
            if (m_stage == Stage::AwaitAppId) m_appIdSeen = true;
            return;
        case kAppIdRequest:
            if (m_stage == Stage::AwaitAppId && m_appIdSeen) {
                m_stage = Stage::Identified;
                Bytes identity = {kIdentity};
                const auto name = modelName(m_options.model);
                identity.insert(identity.end(), name.begin(), name.end());
                answer(identity);
            }
            return;
        case kSpeedOrResult:
            if (m_stage == Stage::AwaitSpeed &&
                std::equal(message.begin(), message.end(), kSpeedChange.begin(), kSpeedChange.end())) {
                m_stage = Stage::Ready;
                setBaud(kLowSpeed);
            }
            return;
        case kGetConfig:
            if (!identified) return;
            // With a positive staleAnswerInterval, the real answer is never sent. Only stale
            // copies go out, from handleProgramData.
            if (answersOnlyStale(m_options.image)) return;
            // The image is held until the first STX of the program's next frame after its due
            // time, rather than queued on a timer.
            if (m_options.imageCrossesNextFrame) {
                m_crossingImage = Delayed{m_clock.now() + m_options.replyDelay + m_options.imageDelay, m_options.image};
                return;
            }
            answer(m_options.image, m_options.imageDelay);
            return;
        case kSendConfig:
            if (!identified) return;
            if (answersOnlyStale({kSetupVersion, static_cast<std::uint8_t>(m_options.setupVersion)})) return;
            answer({kSetupVersion, static_cast<std::uint8_t>(m_options.setupVersion)});
            return;
        case kSetupImage:
            if (!identified) return;
            m_receivedImage = message;
            // The received image replaces the card's own only when keepsReceived is set and the
            // flash result is 0. storesAltered then overwrites one byte, if its offset falls
            // inside the message.
            if (m_options.keepsReceived && m_options.flashResult == 0) {
                m_options.image = message;
                if (m_options.storesAltered && m_options.storesAltered->offset < message.size()) {
                    m_options.image[m_options.storesAltered->offset] = m_options.storesAltered->value;
                    record(Direction::ToCard, {}, "stores byte " + std::to_string(m_options.storesAltered->offset) +
                                                      " otherwise than sent (option)");
                }
            }
            m_delayed.push_back({m_clock.now() + m_options.flashResultDelay, {kSpeedOrResult, m_options.flashResult}});
            // With no delay, poll releases the result at once instead of waiting for the caller's
            // next poll.
            if (m_options.flashResultDelay.count() == 0) poll();
            return;
        default: return;
    }
}

void Card::queue(Bytes message) {
    m_queue.push_back(std::move(message));
    sendNext();
}

// A total delay of zero or less queues the message at once. Otherwise poll queues it once due.
void Card::answer(Bytes message, Millis extraDelay) {
    const Millis delay = m_options.replyDelay + extraDelay;
    if (delay.count() <= 0) {
        queue(std::move(message));
        return;
    }
    m_delayed.push_back({m_clock.now() + delay, std::move(message)});
}

// Only one frame is out at a time. Faults are consulted in the order vanish, quiet, withhold, SYN,
// stray, wrong version. Withhold drops the message and moves on to the next. The card's sequence
// alternates 0, 1, 0 per new frame and does not change on repeats.
void Card::sendNext() {
    while (!m_outgoing && !m_queue.empty() && !gone()) {
        Bytes message = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        const std::uint8_t type = message[0];
        if (strikes(FaultKind::VanishBefore, type)) {
            m_vanished = true;
            record(Direction::ToProgram, {}, "the port vanishes (fault)");
            if (onVanish) onVanish();
            return;
        }
        if (strikes(FaultKind::QuietBefore, type)) {
            fallSilent("falls silent instead of sending " + messageText(message) + " (fault)");
            return;
        }
        if (strikes(FaultKind::Withhold, type)) {
            record(Direction::ToProgram, {}, "withholds " + messageText(message) + " (fault)");
            continue;
        }
        if (strikes(FaultKind::SynBefore, type)) send(std::array<std::uint8_t, 1>{link::kSyn}, "SYN (fault)");
        if (strikes(FaultKind::StrayBefore, type)) send(kStrayBytes, "stray bytes (fault)");
        // Only version and image messages longer than one byte can carry a wrong version.
        if ((type == kSetupVersion || type == kSetupImage) && message.size() > 1 &&
            strikes(FaultKind::WrongVersion, type))
            message[1] = kOldVersion;
        m_outgoing = Outgoing{std::move(message), m_nextSeq, 0, Millis{0}};
        m_nextSeq ^= 1;
        writeOutstanding(false);
    }
}

// The receiver sequence is the program's last accepted sequence, or 0 before any. The sequence,
// check and cut faults apply only to the first sending, so repeats always go out as built.
void Card::writeOutstanding(bool repeat) {
    Outgoing& out = *m_outgoing;
    const std::uint8_t type = out.message[0];
    std::uint8_t receiverSeq = m_programSeq < 0 ? 0 : static_cast<std::uint8_t>(m_programSeq);
    std::string note = std::string(repeat ? "repeat " : "data ") + std::to_string(receiverSeq) + "/" +
                       std::to_string(out.seq) + " " + messageText(out.message);
    if (!repeat && strikes(FaultKind::WrongSequence, type)) {
        receiverSeq ^= 1;
        note += " with the wrong sequence (fault)";
    }
    Bytes frame = buildFrame(m_table, {CrcMode::Crc16, true, FrameKind::Data, receiverSeq, out.seq, out.message});
    // The frame is rebuilt by hand: the high check byte is kept, the low byte is XORed with
    // kSpoil, and body and check are escaped separately.
    if (!repeat && strikes(FaultKind::Corrupt, type)) {
        // Spoil the check before escaping, so the frame still parses.
        Bytes covered = {link::kTypeSeqCrc16, receiverSeq, out.seq};
        covered.insert(covered.end(), out.message.begin(), out.message.end());
        const std::uint16_t crc = link::crc16(m_table, covered);
        const Bytes check = {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>((crc & 0xFF) ^ kSpoil)};
        const Bytes body = link::StuffBytes(Bytes(covered.begin() + 1, covered.end()));
        const Bytes stuffedCheck = link::StuffBytes(check);
        frame = {link::kStx, link::kTypeSeqCrc16};
        frame.insert(frame.end(), body.begin(), body.end());
        frame.insert(frame.end(), stuffedCheck.begin(), stuffedCheck.end());
        frame.push_back(link::kEtx);
        note += " with a spoiled check (fault)";
    }
    if (!repeat && strikes(FaultKind::CutShort, type)) {
        // Keeps the first half, rounded down: a 21-byte frame is cut to 10.
        frame.resize(frame.size() / 2);
        send(frame, note + " cut short after " + std::to_string(frame.size()) + " bytes (fault)");
        fallSilent("falls silent in the middle of a frame (fault)");
        return;
    }
    send(frame, note);
    // The card waits for an answer from the moment its frame has left the line.
    out.due = std::max(m_clock.now(), m_lineFreeAt) + m_options.repeatInterval;
}

// Returning true tells the caller not to answer. Each call replaces any pending stale copy and
// restarts its timer.
bool Card::answersOnlyStale(Bytes message) {
    if (m_options.staleAnswerInterval.count() <= 0) return false;
    m_staleAnswer = Delayed{m_clock.now() + m_options.staleAnswerInterval, std::move(message)};
    return true;
}

// The copy carries the flip of the program's current sequence (program 1 gives stale 0) and the
// card's next own sequence. It is not made the outgoing frame, so it expects no acknowledgement
// and leaves m_nextSeq unchanged. It recurs every staleAnswerInterval while program frames arrive.
void Card::sendStaleCopy(std::uint8_t programSeq) {
    const std::uint8_t stale = programSeq ^ 1;
    send(buildFrame(m_table, {CrcMode::Crc16, true, FrameKind::Data, stale, m_nextSeq, m_staleAnswer->message}),
         "stale copy " + std::to_string(stale) + "/" + std::to_string(m_nextSeq) + " " +
             messageText(m_staleAnswer->message) + " (option)");
    m_staleAnswer->due = m_clock.now() + m_options.staleAnswerInterval;
}

// Everything pending is dropped: the outgoing frame, queued messages and delayed messages.
void Card::fallSilent(const std::string& why) {
    m_silent = true;
    m_outgoing.reset();
    m_queue.clear();
    m_delayed.clear();
    record(Direction::ToProgram, {}, why);
}

// Acts only on a change of state. A silent card still reacts when straysAtOpen is set.
void Card::programPort(bool open) {
    // A card with stray bytes falls silent after them, but says them at each opening.
    if (!watchesProgramPort() || m_vanished || (m_silent && !m_options.straysAtOpen) || open == m_programPortOpen)
        return;
    m_programPortOpen = open;
    if (!open) {
        record(Direction::ToCard, {}, "the program's port closed");
        return;
    }
    record(Direction::ToCard, {}, "the program's port opened");
    sayAtOpening(false);
}

void Card::programInputFlushed() {
    if (!watchesProgramPort() || m_vanished || (m_silent && !m_options.straysAtOpen) || !m_programPortOpen) return;
    record(Direction::ToCard, {}, "the program emptied its input after the opening");
    sayAtOpening(true);
}

void Card::sayAtOpening(bool again) {
    const std::string when = again ? " again" : "";
    if (m_options.straysAtOpen) {
        send(kStrayBytes, "stray bytes as the port opens" + when + " (option)");
        if (!m_silent) fallSilent("says nothing more (option)");
        return;
    }
    if (m_stage != Stage::Offering) return;
    // The opening cuts the offer on the line: the program hears its tail only.
    const Bytes offer = offerFrame();
    // A cut at or past the frame's end is clamped, so nothing is sent. The offer timer restarts,
    // so the next full offer comes a whole interval later.
    const std::size_t from = std::min(*m_options.offerCutAtOpen, offer.size());
    send(std::span(offer).subspan(from),
         "link-mode offer [0 6 6] from byte " + std::to_string(from) + " (cut by the opening)" + when);
    m_nextOffer = m_clock.now() + m_options.offerInterval;
}

// The offer is unnumbered, has no check, and carries 0 for both sequences.
Bytes Card::offerFrame() const {
    return buildFrame(m_table, {CrcMode::None, false, FrameKind::Data, 0, 0, kLinkModeOffer});
}

// Acknowledges with the program's sequence and 0 as the card's own.
void Card::ackProgram(std::uint8_t seq) {
    send(buildFrame(m_table, {CrcMode::Crc16, true, FrameKind::Ack, seq, 0, {}}), "ACK " + std::to_string(seq));
}

void Card::nakProgram(std::uint8_t seq) {
    send(buildFrame(m_table, {CrcMode::Crc16, true, FrameKind::Nak, seq, 0, {}}), "NAK " + std::to_string(seq));
}

// Runs, in order: the offer timer, chatter, release of every due delayed message, then the repeat
// timer. A released message may take the free slot before the repeat check. With maxRepeats 3, the
// original and 3 repeats go out, and the card gives up at the next due time.
void Card::poll() {
    if (gone()) return;
    const Millis now = m_clock.now();
    if (offering() && now >= m_nextOffer) {
        m_nextOffer = now + m_options.offerInterval;
        if (strikes(FaultKind::Withhold, kLinkMode)) {
            record(Direction::ToProgram, {}, "withholds the link-mode offer (fault)");
        } else {
            send(offerFrame(), "link-mode offer [0 6 6]");
        }
    }
    if (m_options.chatterInterval.count() > 0 && m_stage == Stage::Ready) {
        // The first chatter is scheduled on the first poll in Ready and comes one interval later.
        if (!m_nextChatter) m_nextChatter = now + m_options.chatterInterval;
        if (now >= *m_nextChatter) {
            m_nextChatter = now + m_options.chatterInterval;
            queue({kChatter});
        }
    }
    for (std::size_t i = 0; i < m_delayed.size();) {
        if (m_delayed[i].due > now) {
            ++i;
            continue;
        }
        Bytes message = std::move(m_delayed[i].message);
        // After an erase, i stays put, so the element that moved into place i is checked next.
        m_delayed.erase(m_delayed.begin() + static_cast<std::ptrdiff_t>(i));
        queue(std::move(message));
    }
    if (m_outgoing && now >= m_outgoing->due) {
        if (m_outgoing->repeats >= m_options.maxRepeats) {
            record(Direction::ToProgram, {}, "gives up " + messageText(m_outgoing->message));
            m_outgoing.reset();
            sendNext();
        } else {
            ++m_outgoing->repeats;
            ++m_repeatsSent;
            writeOutstanding(true);
        }
    }
}

std::optional<Millis> Card::nextDue() const {
    if (gone()) return std::nullopt;
    std::optional<Millis> due;
    // Keeps the earliest time seen. The crossing image and the stale copy are left out, because
    // program bytes release them, not time.
    auto consider = [&due](Millis at) {
        if (!due || at < *due) due = at;
    };
    if (offering()) consider(m_nextOffer);
    if (m_options.chatterInterval.count() > 0 && m_stage == Stage::Ready)
        consider(m_nextChatter.value_or(m_clock.now()));
    for (const Delayed& delayed : m_delayed) consider(delayed.due);
    if (m_outgoing) consider(m_outgoing->due);
    return due;
}

}  // namespace panelsmith::cardsim
