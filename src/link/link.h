#pragma once

#include <string_view>

namespace panelsmith::app {
class Program;
}

namespace panelsmith::link {

/// Close reasons of CloseConnection; 7 is the normal end.
inline constexpr int kCloseNormal = 7;

/// Probes COM1 and COM2, builds the Com Port menu and chooses the port; opens no
/// connection and shows no message.
void com_start(app::Program& program);
/// The Get Configuration command.
void GetClicked(app::Program& program);
/// The send transfer; returns when the transfer has ended.
void SendConfiguration(app::Program& program);
/// Ends the connection (if any) for `reason`, enables the transfer-sensitive commands
/// and resets the link state.
void CloseConnection(app::Program& program, int reason);
/// A click on an item of the Com Port menu.
void mnuOptionsComPortContents_Click(app::Program& program, int index);
/// A click on an item of the (hidden) Speed menu.
void mnuOptionsSpeedContents_Click(app::Program& program, int index);
/// The serial port's receive event.
void OnComm(app::Program& program);

// Ticks of the link's timers.
void timeComCon_Timer(app::Program& program);
void RetranTimer_Timer(app::Program& program);
void AckPause_Timer(app::Program& program);
void tSendRec_Timer(app::Program& program);
void tmrBaudChange_Timer(app::Program& program);

}  // namespace panelsmith::link
