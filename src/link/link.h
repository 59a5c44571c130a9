#pragma once

#include <string_view>

namespace panelsmith::app {
class Program;
}

namespace panelsmith::link {

/// Close reasons of CloseConnection. The close does the same work for every reason;
/// the caller shows its own message after it.
inline constexpr int kCloseTransferResult = 1;  ///< the card reported its flash-write result
inline constexpr int kCloseGivenUp = 2;         ///< sending given up after too many repeats
inline constexpr int kCloseSynReceived = 4;     ///< the card sent a SYN during the connection
inline constexpr int kCloseUnknownDevice = 5;   ///< stray bytes: another device on the line
inline constexpr int kCloseNoConnection = 6;    ///< the card never identified itself
inline constexpr int kCloseNormal = 7;          ///< normal end
inline constexpr int kCloseCtsTimeout = 9;      ///< the port reported a CTS time-out
inline constexpr int kClosePortNotOpen = 10;    ///< a frame was to be sent on a closed port

/// Probes COM1 and COM2, builds the Com Port menu and chooses the port; opens no
/// connection and shows no message.
void com_start(app::Program& program);
/// The Get Configuration command.
void GetClicked(app::Program& program);
/// The send transfer; returns when the transfer has ended.
void SendConfiguration(app::Program& program);
/// Ends the connection (if any) for `reason`, enables the transfer-sensitive commands
/// and resets the link state (resetOnClose, which also tells a waiting sender that its
/// connection ended).
void CloseConnection(app::Program& program, int reason);
/// A click on an item of the Com Port menu.
void mnuOptionsComPortContents_Click(app::Program& program, int index);
/// A click on an item of the (hidden) Speed menu.
void mnuOptionsSpeedContents_Click(app::Program& program, int index);
/// The serial port's receive event: one receive pass (ReceiveBytes).
void OnComm(app::Program& program);

// Ticks of the link's timers.
/// Connection watchdog and, once the program's serial number went out, the keep-alive
/// (sendKeepAlive).
void timeComCon_Timer(app::Program& program);
/// One second without an answer to the frame out: repeats it, or gives the send up once
/// more than 25 NAKs, more than 9 keep-alive ticks or too many silent seconds passed.
void RetranTimer_Timer(app::Program& program);
/// The pause after the program's own ACK or NAK is over.
void AckPause_Timer(app::Program& program);
void tSendRec_Timer(app::Program& program);
void tmrBaudChange_Timer(app::Program& program);

}  // namespace panelsmith::link
