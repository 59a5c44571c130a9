#pragma once

// Every text the operator reads in a message box or the status bar, word for word, in
// one place: the layers below tell the program what happened and the program picks
// the text here.

namespace panelsmith::app::text {

// The card link and the transfers.

// Configuration files and the File commands.

// The window: commands, control events and the card type.

}  // namespace panelsmith::app::text
