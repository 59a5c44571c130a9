#pragma once

// What a run without a window shows of a transfer under way: the progress line (how
// much of the setup has crossed the line and what is left) and, when asked, each stage
// of the dialogue with the card as it is reached.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/timer.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::cli {

/// How much of the setup image has crossed the line, and the time the rest takes at the
/// line's speed: "45% (280 of 620 bytes), 2.1 s left". Empty while no image crosses
/// (before the card has accepted, while it thinks, after the last byte).
class SetupCrossing {
public:
    /// Looked at again and again during a run (each look at `now`, later than the last).
    std::string text(const app::Program& program, platform::Millis now);
};

/// The stages of the dialogue with the card that a transfer has reached, each told once:
/// the connection opened, the card named itself and its serial number, it accepted a
/// send, the setup went out or came in, the card acknowledged it and told its flash
/// write, the connection closed.
class DialogueStages {
public:
    /// The stages reached since the last call, in order, each as a short sentence.
    std::vector<std::string> reached(const app::Program& program);

private:
    unsigned m_told = 0;
    bool m_inTransfer = false;
};

}  // namespace panelsmith::cli
