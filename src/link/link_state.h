#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace panelsmith::link {

/// Check mode of the frames.
enum class CrcMode : std::uint8_t { Unset, None, Sum8, Crc16 };

/// Port state of the connection; 4 = port closed.
inline constexpr int kComStateClosed = 4;

/// All of the link's state, one record for the program's lifetime. The link's parts
/// read and write the fields in place.
struct LinkState {
    // Link mode and sequence numbers.
    CrcMode crcMode = CrcMode::Unset;
    bool sequencedMode = false;
    std::uint8_t txSequence = 0;
    std::uint8_t peerHeaderByte = 0;
    int lastRxSequence = 0;

    // Acknowledgement and repeats.
    bool ackReceived = false;
    int retryCount = 0;
    int retryTickCount = 0;
    bool sendInProgress = false;
    std::vector<std::uint8_t> lastTxData;

    // Receiver.
    bool inFrame = false;
    std::vector<std::uint8_t> rxFrame{0};
    int rxFrameLength = 0;
    int strayByteCount = 0;
    std::vector<std::uint8_t> unstuffedFrame;
    std::vector<std::uint8_t> rxMessage;

    // Transmitter working values.
    std::vector<std::uint8_t> txFrame;
    std::vector<std::uint8_t> txStuffed;
    std::vector<std::uint8_t> txStuffed2;
    std::uint32_t crcValue = 0;
    std::array<std::uint32_t, 256> crcTable{};

    // Connection and dialogue.
    bool ackModeActive = false;
    bool linkHandshakeDone = false;
    bool cardConnected = false;
    bool cardIsQrl = false;
    bool serialNumberReceived = false;
    int comTimeoutTicks = 0;
    bool transferOk = false;
    std::string comSettings;
    bool refreshingComPorts = false;
    int comState = 0;

    // The fixed outgoing messages, filled once at start-up.
    std::vector<std::uint8_t> serialNumberMessage;
    std::vector<std::uint8_t> appIdMessage;
    std::vector<std::uint8_t> type3Message;
    std::vector<std::uint8_t> getConfigMessage;
    std::vector<std::uint8_t> sendConfigMessage;
    std::vector<std::uint8_t> baudRateMessage;
    std::vector<std::uint8_t> type23Message;
};

}  // namespace panelsmith::link
