#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "setup/card_type.h"
#include "setup/image_shapes.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

/// The name the window's setup has before it is opened from or saved to a file.
inline constexpr const char* kUntitledName = "untitled";

/// What the journal calls a transfer where its own kind (get, send) would mislead.
enum class JournalKind : std::uint8_t {
    AsTransferred,  ///< a get or a send, as the transfer was
    Restore,        ///< a send of the factory defaults
    ReadBack,       ///< a retrieve that only reads the card's setup, saving nothing
};

using Bytes = std::vector<std::uint8_t>;

/// The program's module-level state, alive from start-up to exit.
struct ProgramState {
    /// The setup image; element 0 is 24, element 1 the version.
    Bytes transSetup;
    /// The 10-byte model name of the current card.
    std::array<std::uint8_t, 10> cardName{};
    int setupVersionZ410 = 0;
    int setupVersionZ411 = 0;
    /// The setup version the next image of `cardType` is built in.
    int& setupVersionOf(setup::CardType cardType) {
        return cardType == setup::CardType::DualInput ? setupVersionZ411 : setupVersionZ410;
    }
    /// Both card types build their newest setup version again.
    void buildNewestVersions() {
        setupVersionZ410 = setup::versionRange(setup::CardType::SingleInput).newest;
        setupVersionZ411 = setup::versionRange(setup::CardType::DualInput).newest;
    }
    std::string fileName;
    bool fileIsQrl = false;
    /// Set by the format-10 builder when it limited the video invalid duration.
    bool valueClampedAtSend = false;
    /// Look-up tables for slider labels and levels, built at start-up.
    window::LookupTables lookupTables;
    /// Start-up has finished: the transfer-sensitive commands may run.
    bool started = false;
    /// The send under way carries the factory defaults of whichever card type the card
    /// names when it identifies itself (sendCardDefaults).
    bool defaultsFollowCard = false;
    /// The boxes shown during the transfer under way, or while a line is held, for the
    /// journal's line.
    std::vector<std::string> transferBoxes;
    /// What the journal names for the next transfers instead of the window's own: the
    /// port as the operator gave it, and the file a retrieve is saved to (the command
    /// line sets them; empty: the Com port chosen, and the window's file).
    std::string journalPort;
    std::string journalFile;
    /// The text box whose text last lost characters the card cannot show (-1: none yet),
    /// for a caller that names the setting.
    int invalidCharacterIn = -1;
    /// What the journal calls the next transfers.
    JournalKind journalKind = JournalKind::AsTransferred;
    /// While set, the transfers that end are kept as one held line (the first transfer's,
    /// with the boxes of all) until releaseHeldJournal writes it: a command of several
    /// transfers (a send and its verifying read-back), or a transfer and what it is for
    /// (a get and its save), is one outcome.
    bool holdJournal = false;
};

}  // namespace panelsmith::app
