#include "link/crc.h"

namespace panelsmith::link {

namespace {
constexpr std::uint32_t kPolynomial = 0x1021;
}

std::array<std::uint32_t, 256> crc16Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) ? ((crc << 1) ^ kPolynomial) & 0xFFFFu : (crc << 1) & 0xFFFFu;
        table[i] = crc;
    }
    return table;
}

void BuildCrcTable(LinkState& link) { link.crcTable = crc16Table(); }

}  // namespace panelsmith::link
