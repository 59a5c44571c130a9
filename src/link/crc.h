#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace panelsmith::link {

/// The CRC-16 table of the card's frames.
using CrcTable = std::array<std::uint32_t, 256>;

/// Start value of the running CRC-16 of a frame.
inline constexpr std::uint32_t kCrcStart = 0xFFFF;

/// The CRC-16 table for polynomial 0x1021, most significant bit first: entry i is i
/// shifted through the register eight times, keeping the low 16 bits.
CrcTable crc16Table();

/// One step of the card's CRC-16: the register's high byte selects the table entry and
/// the byte enters at the low end. No zero bytes are appended and there is no final
/// Xor, so this is not CRC-16/CCITT-FALSE. Returns the new 16-bit register value.
std::uint32_t UpdateCrc(const CrcTable& table, std::uint32_t crc, std::uint8_t byte);

/// The CRC-16 of `bytes` from the start value 0xFFFF.
std::uint16_t crc16(const CrcTable& table, std::span<const std::uint8_t> bytes);

/// The 8-bit check: the sum of the type byte and `bytes`, modulo 256, Xor 0xFF.
std::uint8_t sum8Check(std::uint8_t typeByte, std::span<const std::uint8_t> bytes);

}  // namespace panelsmith::link
