#pragma once

// The two transfers. Each runs in one call, one at a time:
//
//   retrieve: connect -> [21,0] -> wait for the image -> image handled, closed
//   send:     build -> connect -> [22] -> wait for the verdict [23,v]
//             -> build in the card's version -> [24,...] acknowledged -> closed -> notices
//
// The card's answers are handled by the message dispatcher, nested in the waits. A wait
// gives up once the card has been silent about the answer for 20 s, and a transfer once
// it has not moved forward (a new answer, an acknowledgement of its request or image)
// for a minute, whatever else the card sends meanwhile.

#include <cstdint>
#include <span>

#include "platform/timer.h"

namespace panelsmith::link {

class Link;

/// Asks the card for its setup image and hands it to the setup side; returns when the
/// image has been handled or the transfer gave up.
void RetrieveConfiguration(Link& link);
/// Closes the connection and hands the card's flash-write result to the setup side.
void ReportTransferResult(Link& link, std::uint8_t result);

/// The setup image the card sent (message type 24, whole message): taken when it came
/// in a checked frame with the size of its version, refused otherwise.
void receivedImage(Link& link, std::span<const std::uint8_t> message);
/// The card's answer to the send announcement: the setup version it takes, judged
/// against the versions of the current card type.
void setupVersionAnswer(Link& link, std::uint8_t version);
/// The card's flash-write result.
void transferResult(Link& link, std::uint8_t result);

}  // namespace panelsmith::link
