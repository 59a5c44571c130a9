#pragma once

// One transfer as the journal records it.

#include <cstdint>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "link/session.h"

namespace panelsmith::app {

/// How a transfer ended, as the journal says it.
/// Verified: a send whose read-back held every setting as sent. Unconfirmed: a send
/// stopped once its image had left whole, so the card may have taken the setup.
enum class JournalOutcome : std::uint8_t { Done, Failed, Stopped, Verified, Unconfirmed };

/// One transfer as the journal records it.
struct JournalEntry {
    link::TransferKind kind = link::TransferKind::None;
    /// What the line calls the transfer where its kind would mislead.
    JournalKind named = JournalKind::AsTransferred;
    std::string port;
    std::string device;
    link::CardIdentity card;
    std::string file;
    JournalOutcome outcome = JournalOutcome::Failed;
    /// The boxes shown during the transfer, in order.
    std::vector<std::string> boxes;
};

}  // namespace panelsmith::app
