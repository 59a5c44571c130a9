/*
 * Computes the card's two frame checks: a table-driven CRC-16 over polynomial 0x1021 and an 8-bit
 * sum. crc16Table builds the table once; UpdateCrc advances the register one byte at a time
 * through it, and crc16 runs it over a whole span from kCrcStart.
 */
#include "link/crc.h"

namespace panelsmith::link {

namespace {
constexpr std::uint32_t kPolynomial = 0x1021;
constexpr std::uint32_t kLow16 = 0xFFFF;
constexpr std::uint32_t kTopBit = 0x8000;
constexpr std::uint8_t kSum8Xor = 0xFF;
}  // namespace

CrcTable crc16Table() {
    CrcTable table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint32_t crc = i << 8;
        // Each of the eight steps shifts the register left and, if the bit shifted out was set,
        // Xors in the polynomial. For i = 1: 0x0100 reaches 0x8000 after seven steps, and the
        // eighth gives (0x10000 ^ 0x1021) & 0xFFFF = 0x1021.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & kTopBit) ? ((crc << 1) ^ kPolynomial) & kLow16 : (crc << 1) & kLow16;
        table[i] = crc;
    }
    return table;
}

std::uint32_t UpdateCrc(const CrcTable& table, std::uint32_t crc, std::uint8_t byte) {
    const std::uint32_t high = (crc >> 8) & 0xFF;
    // The outgoing high byte picks the table entry, the low byte moves up, and the new byte fills
    // the low end. The mask keeps the result within 16 bits.
    return ((((crc & 0xFF) << 8) | byte) ^ table[high]) & kLow16;
}

std::uint16_t crc16(const CrcTable& table, std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = kCrcStart;
    for (std::uint8_t byte : bytes) crc = UpdateCrc(table, crc, byte);
    return static_cast<std::uint16_t>(crc);
}

std::uint8_t sum8Check(std::uint8_t typeByte, std::span<const std::uint8_t> bytes) {
    unsigned sum = typeByte;
    for (std::uint8_t byte : bytes) sum += byte;
    // The sum is kept in an unsigned int and reduced only at the end. Type 0xC5 with the byte 0x40
    // sums to 0x105; 0x05 ^ 0xFF = 0xFA.
    return static_cast<std::uint8_t>((sum & 0xFF) ^ kSum8Xor);
}

}  // namespace panelsmith::link
