#pragma once

// The program without its window: start-up without the splash and the shown window, and
// the Utilities page's restore for a card whose type is known only once it answers.

namespace panelsmith::app {

class Program;

/// Start-up for a run without a window: the state's start values, the slider tables and
/// the layout of the stored card type with its defaults, as Main leaves them, but no
/// splash, no port probe and no setting written. The pages stay hidden until a setup
/// is loaded (retrieved, opened or restored).
void startUnattended(Program& program);

/// The factory defaults of the current card type become TransSetup and the window's
/// setup, with the pages shown. False when the window could not take them.
bool showDefaultsOfCurrentCard(Program& program);

/// Sends the window's setup as a restore of the factory defaults (the journal names it
/// so); returns when the send has ended.
void sendAsRestore(Program& program);

/// Restores the card on the line to the factory defaults of its own type (the type its
/// model name names in the handshake; a card that names neither model gets those of the
/// stored card type): the restore of the Utilities page once its question was answered
/// Yes, with the defaults laid out again for the card when it names the other type.
/// Returns when the send has ended; its boxes tell how.
void sendCardDefaults(Program& program);

}  // namespace panelsmith::app
