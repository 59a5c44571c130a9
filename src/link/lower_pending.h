/*
 * Declares the frame-layer calls the dialogue relies on: sending a message as a frame of a given
 * kind and learning its outcome, reading waiting bytes, sending a keep-alive, waiting on events
 * until a condition holds or a time limit passes, and handing a received message on. It also gives
 * the numeric codes that say why a connection closed.
 */
#pragma once

// Stand-ins for the frame layer until it lands: the names and shapes the dialogue uses.

#include <cstdint>
#include <functional>
#include <span>

#include "platform/timer.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::link {

struct LinkState;

enum class SendKind : std::uint8_t { NewData = 0, Ack = 1, Nak = 2, Repeat = 3 };
enum class SendOutcome : std::uint8_t { Acknowledged, Written, GivenUp, PortClosed, Interrupted };

SendOutcome SendFrame(app::Program& program, std::span<const std::uint8_t> message, SendKind kind);
void ReceiveBytes(app::Program& program);
SendOutcome sendKeepAlive(app::Program& program);
bool pumpUntil(app::Program& program, const std::function<bool()>& done, platform::Millis limit);
void ProcessMessage(app::Program& program, std::span<const std::uint8_t> message);

inline constexpr int kCloseTransferResult = 1;
inline constexpr int kCloseGivenUp = 2;
inline constexpr int kCloseSynReceived = 4;
inline constexpr int kCloseUnknownDevice = 5;
inline constexpr int kCloseNoConnection = 6;
inline constexpr int kCloseCtsTimeout = 9;
inline constexpr int kClosePortNotOpen = 10;

}  // namespace panelsmith::link
