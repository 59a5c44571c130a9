#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/crc.h"
#include "setup/image_shapes.h"

namespace panelsmith::link {

using Bytes = std::vector<std::uint8_t>;

/// Check mode of the frames: none, the 8-bit check or the CRC-16. Unset is the start-up
/// value, before the first reset or classified frame.
enum class CrcMode : std::uint8_t { Unset, None, Sum8, Crc16 };

// Bytes with a meaning of their own on the line.
inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kAckByte = 0x06;
inline constexpr std::uint8_t kEscape = 0x10;
inline constexpr std::uint8_t kSyn = 0x16;
inline constexpr std::uint8_t kEscapeXor = 0xA0;

// Type bytes. Bits 1-0 name the check (0 none, 1 8-bit, 2 CRC-16), bit 2 is set when the
// frame has no sequence header, bits 7-6 are 11 data, 01 acknowledgement, 10 refusal.
inline constexpr std::uint8_t kTypeUnset = 0x00;
inline constexpr std::uint8_t kTypeOldNone = 0x04;
inline constexpr std::uint8_t kTypeSeqNone = 0xC0;
inline constexpr std::uint8_t kTypeSeqSum8 = 0xC1;
inline constexpr std::uint8_t kTypeSeqCrc16 = 0xC2;
inline constexpr std::uint8_t kTypeNone = 0xC4;
inline constexpr std::uint8_t kTypeSum8 = 0xC5;
inline constexpr std::uint8_t kTypeCrc16 = 0xC6;
inline constexpr std::uint8_t kTypeAck = 0x42;
inline constexpr std::uint8_t kTypeNak = 0x82;

/// The longest message the card sends: its largest setup image.
inline constexpr std::size_t kLongestCardMessage =
    std::ranges::max(setup::kImageShapes, {}, &setup::ImageShape::size).size;
/// What a numbered CRC-16 frame adds to its message: the type byte, two sequence bytes
/// and two check bytes.
inline constexpr std::size_t kFrameOverhead = 5;
/// A received frame never holds more raw bytes than this between STX and ETX: the
/// longest message in the longest frame, every byte escaped. A longer run is no frame of
/// the card's and is dropped, so a line that babbles cannot keep a frame open for longer
/// than this many bytes take to cross.
inline constexpr std::size_t kMaxRawFrame = 2 * (kLongestCardMessage + kFrameOverhead);

/// The card's escaping: True for the eight values that travel as 0x10, value Xor 0xA0.
bool NeedsEscape(std::uint8_t byte);

/// Escapes every byte of `bytes` in order; the result is exactly as long as it needs.
Bytes StuffBytes(std::span<const std::uint8_t> bytes);

/// Removes the escapes of a received frame (type byte included): 0x10 is dropped and the
/// byte after it taken Xor 0xA0. Returns nullopt when the frame ends in a lone escape.
std::optional<Bytes> unstuffBytes(std::span<const std::uint8_t> raw);

/// What a frame of the program carries.
enum class FrameKind : std::uint8_t { Data, Ack, Nak };

/// The type byte the program sends for a mode and kind (0x00 while the mode is unset).
std::uint8_t frameTypeByte(CrcMode mode, bool sequenced, FrameKind kind);

/// Everything a frame is built from. `peerHeaderByte` and `txSequence` are the two header
/// bytes of a sequenced frame; an ACK or NAK always carries `peerHeaderByte` and 0x00 raw.
struct FrameParts {
    CrcMode mode = CrcMode::None;
    bool sequenced = false;
    FrameKind kind = FrameKind::Data;
    std::uint8_t peerHeaderByte = 0;
    std::uint8_t txSequence = 0;
    /// The message (first byte its type); ignored for an ACK or NAK.
    std::span<const std::uint8_t> message;
};

/// The frame exactly as it goes on the line, STX to ETX: type byte, header and message
/// escaped as one run, the check bytes escaped as a second run.
Bytes buildFrame(const CrcTable& table, const FrameParts& parts);

/// The link mode a received type byte selects, or nullopt for a type byte that leaves
/// the mode alone (ACK, NAK, 0xC0, 0xC1 and every unlisted value).
struct LinkMode {
    CrcMode mode;
    bool sequenced;
};
std::optional<LinkMode> linkModeOfType(std::uint8_t typeByte);

/// Check bytes at the end of a frame in `mode`: 2, 1 or 0.
std::size_t checkByteCount(CrcMode mode);

/// True when the unescaped frame's last two bytes are the CRC-16 of the bytes before
/// them, high byte first. False for a frame shorter than three bytes.
bool crcMatches(const CrcTable& table, std::span<const std::uint8_t> unstuffed);

/// Byte-at-a-time frame assembler of the receive side.
///
///      Idle --STX--> Collecting --ETX--> Idle            (Frame: the raw bytes, handed out)
///      Idle --other--> Idle                               (Stray)
///      Idle --ETX--> Idle                                 (ignored: no frame is open)
///      Collecting --STX--> Collecting                     (the unfinished frame is dropped)
///      Collecting --byte beyond kMaxRawFrame--> Discarding (Overflow)
///      Discarding --STX--> Collecting, --ETX--> Idle, --other--> Discarding
///      any state: SYN -> Syn (state and collection kept); 0x06 -> ignored
///
/// The frame is moved out and the assembler back in Idle before `feed` returns, so a
/// caller may hand the frame on to code that feeds further bytes (nested receive passes).
class FrameAssembler {
public:
    enum class State : std::uint8_t { Idle, Collecting, Discarding };
    enum class Event : std::uint8_t { None, Frame, Syn, Stray, Overflow };
    struct Result {
        Event event = Event::None;
        /// The raw (still escaped) bytes between STX and ETX, for Event::Frame.
        Bytes frame;
    };
    struct Counters {
        unsigned long frames = 0;
        unsigned long overflows = 0;
        unsigned long dropped = 0;  ///< unfinished frames cut off by an STX
        unsigned long strays = 0;
        unsigned long syns = 0;
    };

    Result feed(std::uint8_t byte);
    /// Back to Idle, dropping any unfinished frame; counters are kept.
    void reset();
    State state() const { return m_state; }
    bool inFrame() const { return m_state == State::Collecting; }
    /// The raw bytes of the frame being collected so far (0 outside a frame).
    std::size_t collected() const { return inFrame() ? m_frame.size() : 0; }
    const Counters& counters() const { return m_counters; }

private:
    State m_state = State::Idle;
    Bytes m_frame;
    Counters m_counters;
};

}  // namespace panelsmith::link
