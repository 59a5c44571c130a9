#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/link.h"

namespace panelsmith::link {

/// More bytes outside frames than this in a row (since the last decision or SYN) mean
/// another device or another speed on the line.
inline constexpr int kMaxStrayBytes = 2;

/// Handles one received frame, `raw` the bytes between STX and ETX still escaped (the
/// caller keeps them). In CRC-16 mode it checks the frame, acts on the card's ACK or NAK,
/// acknowledges or refuses the card's data frames and drops frames with the wrong
/// sequence; in the other modes it hands every frame on unchecked. A malformed frame (a
/// lone trailing escape, too short for what its handling reads) is dropped.
void ProcessReceivedFrame(Link& link, std::span<const std::uint8_t> raw);

/// Hands on an accepted frame (unescaped): keeps it as RxMessage, lets its type byte set
/// the link mode, and passes its message, when it has one, to the link's message sink.
void HandleReceivedPacket(Link& link, std::vector<std::uint8_t> unstuffed);

/// The shortest message of `type` the card dialogue can act on: 3 for a link-mode offer
/// (two mode bytes), 2 for the setup-version answer, a setup image and the flash-write
/// result (one data byte), 1 for every other type. Shorter messages are not handed on.
std::size_t minimumMessageLength(std::uint8_t type);

/// True while bytes held back since the opening have lasted longer than the longest
/// frame of the card's takes to cross at the port's speed: they cannot be a cut frame's
/// tail any more.
bool openingRunOutlasted(const Link& link);

/// Sets the link mode from the type byte of RxMessage (unlisted type bytes leave it).
void ClassifyFrameType(LinkState& state);

}  // namespace panelsmith::link
