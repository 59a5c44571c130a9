/*
 * Builds the card's frames and takes them apart again. On the send side, buildFrame picks the type
 * byte with frameTypeByte, computes the check over the type byte and covered bytes, and escapes
 * the body and check runs with StuffBytes. On the receive side, FrameAssembler::feed collects the
 * raw bytes between STX and ETX. The caller then unescapes them with unstuffBytes, classifies the
 * type byte with linkModeOfType and verifies the check with crcMatches. The assembler's only state
 * is its collection state, buffer and counters.
 */
#include "link/framer.h"

#include <algorithm>
#include <array>

namespace panelsmith::link {

namespace {

// The set includes STX, ETX, 0x06, SYN and the escape byte itself, so none of these appears raw in
// a stuffed run. Every escaped value Xor 0xA0 lands outside the set, so an escaped byte never
// needs escaping again.
constexpr std::array<std::uint8_t, 8> kEscaped = {0x02, 0x03, 0x06, 0x0A, 0x0D, 0x10, 0x16, 0x18};

/// Type byte -> link mode, the rows the receive side switches on.
struct TypeModeRow {
    std::uint8_t type;
    LinkMode mode;
};
// Only 0xC2 selects sequenced mode. 0x04 and 0xC4 both select no check.
constexpr std::array<TypeModeRow, 5> kTypeModes = {{
    {kTypeOldNone, {CrcMode::None, false}},
    {kTypeSeqCrc16, {CrcMode::Crc16, true}},
    {kTypeNone, {CrcMode::None, false}},
    {kTypeSum8, {CrcMode::Sum8, false}},
    {kTypeCrc16, {CrcMode::Crc16, false}},
}};

}  // namespace

bool NeedsEscape(std::uint8_t byte) { return std::find(kEscaped.begin(), kEscaped.end(), byte) != kEscaped.end(); }

Bytes StuffBytes(std::span<const std::uint8_t> bytes) {
    Bytes out;
    // Reserving for the worst case, every byte escaped, means the loop never reallocates.
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        if (NeedsEscape(byte)) {
            out.push_back(kEscape);
            // For example, 0x02 goes out as 0x10, 0xA2.
            out.push_back(byte ^ kEscapeXor);
        } else {
            out.push_back(byte);
        }
    }
    out.shrink_to_fit();
    return out;
}

std::optional<Bytes> unstuffBytes(std::span<const std::uint8_t> raw) {
    Bytes out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != kEscape) {
            out.push_back(raw[i]);
            continue;
        }
        if (i + 1 == raw.size()) return std::nullopt;
        // The byte after an escape is not checked against kEscaped: any value is taken Xor 0xA0.
        out.push_back(raw[++i] ^ kEscapeXor);
    }
    return out;
}

std::uint8_t frameTypeByte(CrcMode mode, bool sequenced, FrameKind kind) {
    switch (mode) {
        case CrcMode::None: return sequenced ? kTypeSeqNone : kTypeNone;
        case CrcMode::Sum8: return sequenced ? kTypeSeqSum8 : kTypeSum8;
        case CrcMode::Crc16:
            if (!sequenced) return kTypeCrc16;
            // Only sequenced CRC-16 mode gives ACK and NAK their own type bytes. In the other
            // modes the kind does not change the type byte.
            switch (kind) {
                case FrameKind::Data: return kTypeSeqCrc16;
                case FrameKind::Ack: return kTypeAck;
                case FrameKind::Nak: return kTypeNak;
            }
            // Reached only for a kind value outside the three enumerators.
            return kTypeSeqCrc16;
        case CrcMode::Unset: break;
    }
    return kTypeUnset;
}

Bytes buildFrame(const CrcTable& table, const FrameParts& parts) {
    const std::uint8_t type = frameTypeByte(parts.mode, parts.sequenced, parts.kind);
    const bool data = parts.kind == FrameKind::Data;

    // What the check covers after the type byte: header and message of a data frame; the
    // two raw bytes of a sequenced ACK or NAK (an unsequenced one covers its type alone).
    Bytes covered;
    if (parts.sequenced) {
        covered.push_back(parts.peerHeaderByte);
        covered.push_back(data ? parts.txSequence : std::uint8_t{0});
    }
    if (data) covered.insert(covered.end(), parts.message.begin(), parts.message.end());

    Bytes check;
    switch (parts.mode) {
        case CrcMode::Sum8: check.push_back(sum8Check(type, covered)); break;
        case CrcMode::Crc16: {
            // The register starts at kCrcStart with the type byte, so the check covers the type
            // byte as well, just as crcMatches runs crc16 over everything before the check bytes.
            std::uint32_t crc = UpdateCrc(table, kCrcStart, type);
            for (std::uint8_t byte : covered) crc = UpdateCrc(table, crc, byte);
            // High byte first: a register of 0x1234 goes out as 0x12, 0x34.
            check.push_back(static_cast<std::uint8_t>(crc >> 8));
            check.push_back(static_cast<std::uint8_t>(crc & 0xFF));
            break;
        }
        case CrcMode::None:
        case CrcMode::Unset: break;
    }

    Bytes frame{kStx, type};
    if (data) {
        const Bytes body = StuffBytes(covered);
        frame.insert(frame.end(), body.begin(), body.end());
    } else {
        frame.push_back(parts.peerHeaderByte);
        frame.push_back(0x00);
    }
    // StuffBytes works byte by byte, so stuffing the check separately gives the same bytes as
    // stuffing body and check as one run.
    const Bytes stuffedCheck = StuffBytes(check);
    frame.insert(frame.end(), stuffedCheck.begin(), stuffedCheck.end());
    frame.push_back(kEtx);
    return frame;
}

std::optional<LinkMode> linkModeOfType(std::uint8_t typeByte) {
    for (const TypeModeRow& row : kTypeModes)
        if (row.type == typeByte) return row.mode;
    return std::nullopt;
}

std::size_t checkByteCount(CrcMode mode) {
    switch (mode) {
        case CrcMode::Crc16: return 2;
        case CrcMode::Sum8: return 1;
        case CrcMode::None:
        case CrcMode::Unset: break;
    }
    return 0;
}

bool crcMatches(const CrcTable& table, std::span<const std::uint8_t> unstuffed) {
    // Three bytes is the least that holds a type byte and two check bytes.
    if (unstuffed.size() < 3) return false;
    const std::size_t n = unstuffed.size();
    const unsigned expected = (unsigned{unstuffed[n - 2]} << 8) | unstuffed[n - 1];
    return crc16(table, unstuffed.first(n - 2)) == expected;
}

FrameAssembler::Result FrameAssembler::feed(std::uint8_t byte) {
    // A raw 0x06 is dropped in every state, even inside a frame, and is never collected. A 0x06
    // inside a frame's data always travels escaped.
    if (byte == kAckByte) return {};
    if (byte == kSyn) {
        ++m_counters.syns;
        return {Event::Syn, {}};
    }
    if (byte == kStx) {
        // Only an STX that cuts into Collecting counts as dropped. From Discarding, collection
        // simply restarts.
        if (m_state == State::Collecting) ++m_counters.dropped;
        m_frame.clear();
        m_state = State::Collecting;
        return {};
    }
    switch (m_state) {
        case State::Idle:
            if (byte == kEtx) return {};
            ++m_counters.strays;
            return {Event::Stray, {}};
        case State::Discarding:
            if (byte == kEtx) m_state = State::Idle;
            return {};
        case State::Collecting:
            if (byte == kEtx) {
                // m_frame is reassigned after the move because a moved-from vector's contents are
                // unspecified.
                Result result{Event::Frame, std::move(m_frame)};
                m_frame = {};
                m_state = State::Idle;
                ++m_counters.frames;
                return result;
            }
            // The check comes before the push: a frame may hold exactly kMaxRawFrame bytes, and
            // the next non-ETX byte overflows it.
            if (m_frame.size() >= kMaxRawFrame) {
                m_frame = {};
                m_state = State::Discarding;
                ++m_counters.overflows;
                return {Event::Overflow, {}};
            }
            m_frame.push_back(byte);
            return {};
    }
    return {};
}

void FrameAssembler::reset() {
    // The counters are left as they are.
    m_frame = {};
    m_state = State::Idle;
}

}  // namespace panelsmith::link
