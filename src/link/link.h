#pragma once

// The card link: the protocol with the card over the serial port, from the frames to the
// transfers. It knows the platform services and the two sides the program implements
// (the operator's and the setup's), never the window.
//
//   serial bytes -> ReceiveBytes -> FrameAssembler -> ProcessReceivedFrame (checks, ACK/NAK)
//     -> MessageSink (ProcessMessage: handshake, transfers) -> OperatorSide, SetupSide
//   SendFrame -> buildFrame -> serial port; RetranTimer repeats, timeComCon keeps alive

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "link/link_state.h"
#include "link/operator_side.h"
#include "link/session.h"
#include "link/setup_side.h"
#include "platform/event_pump.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "platform/settings.h"
#include "platform/timer.h"

namespace panelsmith::link {

/// The platform services the link uses; the owner keeps them alive as long as the link.
struct LinkServices {
    platform::SerialPort& serial;
    platform::TimerFactory& timers;
    platform::Clock& clock;
    platform::EventPump& events;
    /// The port map: the device each port stands for (group "Ports").
    platform::Settings& settings;
    /// The serial devices the machine has, which Com ports the settings leave unmapped
    /// are chosen from and each Com port's device is looked at through; none: no device
    /// is listed, and a mapped device is looked at on the system itself.
    platform::SerialDeviceList* devices = nullptr;
};

/// Periods of the link's timers.
inline constexpr platform::Millis kConnectionWatchdogInterval{10000};
inline constexpr platform::Millis kRetransmitInterval{1000};
inline constexpr platform::Millis kAckPauseInterval{50};
inline constexpr platform::Millis kTransferWatchdogInterval{20000};
inline constexpr platform::Millis kBaudChangeWaitInterval{30000};
/// A card that stays silent this long while a frame of the program waits for its answer
/// is given up: the transfer watchdog's period.
inline constexpr platform::Millis kCardSilenceLimit = kTransferWatchdogInterval;
/// A transfer that waits on the card this long without moving forward (a new answer, an
/// acknowledgement of its request or image) is given up, whatever else the card keeps
/// sending. Three silence limits: an answer sent at the end of the first may cross the
/// program's keep-alive, be dropped for its sequence and come again at the end of the
/// second, and the third leaves room for the frames' time on the line at 1200 baud and
/// the request's repeats. Any longer and the operator, whose every command waits
/// meanwhile, would take the program for hung.
inline constexpr platform::Millis kTransferStallLimit = 3 * kCardSilenceLimit;

/// The link's timers, switched off until the link switches them on.
struct LinkTimers {
    /// Connection watchdog, and the keep-alive once serial numbers were exchanged.
    std::unique_ptr<platform::Timer> timeComCon;
    /// Repeats the frame out after a silent second.
    std::unique_ptr<platform::Timer> RetranTimer;
    /// The pause after the program's own ACK or NAK.
    std::unique_ptr<platform::Timer> AckPause;
    /// Transfer watchdog: enables the commands once nothing runs any more.
    std::unique_ptr<platform::Timer> tSendRec;
    /// The wait for a QRL card's serial number before the speed change.
    std::unique_ptr<platform::Timer> tmrBaudChange;
    /// Judges the bytes held back at the opening once they can no longer be the tail of
    /// a cut frame (one longest frame's line time after the first of them).
    std::unique_ptr<platform::Timer> openingRunTimer;
};

/// The layer above the frames: takes each message the receiver accepted. `message` is
/// the message type byte and its data, without header or check bytes; it stays valid
/// during the call, even when nested receive passes hand on further messages.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void takeMessage(std::span<const std::uint8_t> message) = 0;
};

/// The link to the card, one for the program's lifetime. It owns its state and its
/// timers and reads the serial port's receive event. The procedures below work on it;
/// nested handlers (receive passes and timer ticks inside waits) change its state
/// underneath a waiting caller.
class Link {
public:
    /// A link whose accepted messages go to the card dialogue (ProcessMessage).
    Link(LinkServices services, OperatorSide& operatorSide, SetupSide& setupSide);
    /// A link whose accepted messages go to `messages` instead (another dialogue on the
    /// same frame layers); `messages` must outlive the link.
    Link(LinkServices services, OperatorSide& operatorSide, SetupSide& setupSide, MessageSink& messages);
    /// Lets go of the serial port's receive event.
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    /// Switches every timer of the link off (at shut-down).
    void stopTimers();
    /// Where accepted messages go.
    MessageSink& messages() { return *m_messages; }

    LinkServices svc;
    OperatorSide& operatorSide;
    SetupSide& setupSide;
    LinkState state;
    Session session;
    LinkTimers timers;

private:
    class Dialogue : public MessageSink {
    public:
        explicit Dialogue(Link& link) : m_link(link) {}
        void takeMessage(std::span<const std::uint8_t> message) override;

    private:
        Link& m_link;
    };
    Dialogue m_dialogue{*this};
    MessageSink* m_messages;
};

/// Learns what COM1 and COM2 stand for without opening either (DetectComPorts) and has
/// the operator's side choose the port of the next connection; opens nothing and tells
/// the operator nothing.
void com_start(Link& link);
/// The Get Configuration command: the retrieve; returns when it has ended.
void GetClicked(Link& link);
/// The send transfer; returns when it has ended.
void SendConfiguration(Link& link);
/// Ends the connection (if any) for `reason`, enables the transfer-sensitive commands
/// and resets the link state (resetOnClose, which also tells a waiting sender that its
/// connection ended).
void CloseConnection(Link& link, CloseReason reason);
/// The serial port's receive event: one receive pass (ReceiveBytes).
void OnComm(Link& link);

// What the link's lower parts call of its higher ones (the receive pass, the port choice,
// the card dialogue, the operator's side of a transfer): declared with the link, so that
// each part includes only the parts below it.
/// One receive pass: reads every byte waiting at the port, one at a time, assembles
/// frames and hands each on, answers a SYN and decides on bytes outside frames. Frames
/// handed on may lead to waits that run nested passes; the pass then reads on with the
/// bytes that wait afterwards. Returns when none wait or the connection was closed.
void ReceiveBytes(Link& link);

/// Whether COMn looked usable at the last look (or a device server's port, not checked);
/// false for any number outside 1 to 4.
bool IsComPortAvailable(const Link& link, int port);
/// The device the chosen port stands for (settings group "Ports").
std::string chosenPortDevice(const Link& link);
/// Keeps the reason the chosen port gave for the open that just failed, for the box
/// that says no port is available.
void notePortNotOpened(Link& link);
/// Looks at the chosen port's device once more, without opening it, after the port
/// closed by itself under a transfer, and keeps why it cannot be used now (an adapter
/// pulled out is no longer there); no fault when nothing shows.
void notePortLost(Link& link);

/// Fills the link's fixed outgoing messages.
void InitMessageConstants(LinkState& link);
/// The card dialogue's handler of one message the receiver accepted (`message`: its
/// type byte and data, without header or check bytes; it stays valid during the call
/// even when nested passes receive further frames). A message too short for what its
/// type carries is ignored.
void ProcessMessage(Link& link, std::span<const std::uint8_t> message);

/// True once the program has begun to shut down: a transfer then stops where it is,
/// without telling the operator or the setup side anything.
bool shuttingDown(const Link& link);

/// Tells the operator why the running transfer failed (`notice`), unless the transfer
/// has had its outcome already: a transfer ends with exactly one. Outside a transfer the
/// notice is shown as it is.
void tellFailure(Link& link, Notice notice);
/// The running transfer has had its outcome (the setup side showed it).
void outcomeTold(Link& link);

// Ticks of the link's timers.
/// Connection watchdog and, once the program's serial number went out, the keep-alive
/// (sendKeepAlive).
void timeComCon_Timer(Link& link);
/// One second without an answer to the frame out: repeats it, or gives the send up once
/// more than 25 NAKs, more than 9 keep-alive ticks or too many silent seconds passed.
void RetranTimer_Timer(Link& link);
/// The pause after the program's own ACK or NAK is over.
void AckPause_Timer(Link& link);
/// Transfer watchdog: once neither a transfer nor a link timer runs, enables the
/// commands and stops; else starts a new period.
void tSendRec_Timer(Link& link);
/// The wait for the serial number is over.
void tmrBaudChange_Timer(Link& link);
/// The bytes held back since the opening have waited as long as a cut frame's tail
/// could take: they are strays after all (ReceiveBytes).
void openingRunTimer_Timer(Link& link);

}  // namespace panelsmith::link
