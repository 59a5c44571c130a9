#pragma once

namespace panelsmith::app {

class Program;

/// Transfer > Get Configuration (and the toolbar's "get"): the retrieve.
void GetClicked(Program& program);
/// Transfer > Send Configuration (and the toolbar's "send"): the send.
void SendConfiguration(Program& program);
/// A click on an item of the Com Port menu: COM1, COM2 (choosing the port unless its
/// item is checked already) or Refresh (probing the ports again).
void mnuOptionsComPortContents_Click(Program& program, int index);
/// A click on an item of the (hidden) Speed menu: moves the check and stores the choice;
/// the line speed does not change.
void mnuOptionsSpeedContents_Click(Program& program, int index);

}  // namespace panelsmith::app
