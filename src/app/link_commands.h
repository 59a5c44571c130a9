#pragma once

#include <cstdint>

#include "window/menu_names.h"

namespace panelsmith::link {
struct ComPortChoice;
}

namespace panelsmith::app {

class Program;

/// Transfer > Get Configuration (and the toolbar's Get): the retrieve.
void GetClicked(Program& program);
/// Transfer > Send Configuration (and the toolbar's Send): the send.
void SendConfiguration(Program& program);
/// Rebuilds the Com Port menu from the last probe (`ports.available`) and chooses the
/// port of the next connection: the one stored under "Comm" when it is usable, else the
/// first usable one, which is then stored. Returns the chosen port; 1 when none is usable.
int portreset(Program& program, const link::ComPortChoice& ports);
/// The Com port the operator chose, as stored under "Comm" (the port of the next
/// connection while it is usable); the link's own choice when none is stored.
int chosenComPort(const Program& program);
/// Chooses COM1 or COM2 (other numbers do nothing) for the next connection, checks its
/// item and stores it under "Comm"; nothing changes when `alreadyChecked`.
void SetComMenu(Program& program, std::uint8_t port, bool alreadyChecked);
/// A click on an item of the Com Port menu: COM1, COM2 (choosing the port unless its
/// item is checked already) or Refresh (probing the ports again).
void mnuOptionsComPortContents_Click(Program& program, window::MenuItem item);
/// A click on an item of the (hidden) Speed menu: moves the check and stores the choice;
/// the line speed does not change.
void mnuOptionsSpeedContents_Click(Program& program, window::MenuItem item);

}  // namespace panelsmith::app
