#pragma once

// The two transfers. Each runs in one call, one at a time:
//
//   retrieve: connect -> [21,0] -> wait for the image (20 s) -> image handled, closed
//   send:     build -> connect -> [22] -> wait for the verdict [23,v] (20 s)
//             -> build in the card's version -> [24,...] acknowledged -> closed -> notices
//
// The card's answers are handled by the message dispatcher, nested in the waits.

#include <cstdint>
#include <span>

#include "platform/timer.h"
#include "setup/card_type.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::link {

/// How long a transfer waits for the card's image or its setup-version answer: the
/// transfer watchdog's period.
inline constexpr platform::Millis kCardAnswerWaitLimit{20000};

/// Asks the card for its setup image and shows it; returns when the image has been
/// handled or the transfer gave up.
void RetrieveConfiguration(app::Program& program);
/// Reports the card's flash-write result r and closes the connection.
void ReportTransferResult(app::Program& program, std::uint8_t result);

/// The setup image the card sent (message type 24, whole message).
void receivedImage(app::Program& program, std::span<const std::uint8_t> message);
/// The card's answer to the send announcement: the setup version it takes.
void setupVersionAnswer(app::Program& program, std::uint8_t version);
/// The card's flash-write result.
void transferResult(app::Program& program, std::uint8_t result);

/// The card type the window is laid out for: dual-input when the input selector shows.
setup::CardType layoutCardType(app::Program& program);

}  // namespace panelsmith::link
