/*
 * Builds the card link around its services and wires it to the platform. Each timer is created
 * with a callback that calls one of the link's tick functions. The serial port's receive event
 * runs OnComm until the destructor clears it. Messages the receiver accepts reach ProcessMessage
 * through the link's own Dialogue unless the caller supplies another sink. tellFailure and
 * outcomeTold share the flag that gives a transfer exactly one outcome shown to the operator.
 */
#include "link/link.h"

namespace panelsmith::link {

// This form passes the link's own Dialogue member as the sink, which forwards each message to
// ProcessMessage.
Link::Link(LinkServices services, OperatorSide& operatorSide, SetupSide& setupSide)
    : Link(services, operatorSide, setupSide, m_dialogue) {}

Link::Link(LinkServices services, OperatorSide& operatorSide, SetupSide& setupSide, MessageSink& messages)
    : svc(services), operatorSide(operatorSide), setupSide(setupSide), m_messages(&messages) {
    auto make = [this](platform::Millis interval, void (*tick)(Link&)) {
        return svc.timers.create(interval, [this, tick] { tick(*this); });
    };
    timers.timeComCon = make(kConnectionWatchdogInterval, &timeComCon_Timer);
    timers.RetranTimer = make(kRetransmitInterval, &RetranTimer_Timer);
    timers.AckPause = make(kAckPauseInterval, &AckPause_Timer);
    timers.tSendRec = make(kTransferWatchdogInterval, &tSendRec_Timer);
    timers.tmrBaudChange = make(kBaudChangeWaitInterval, &tmrBaudChange_Timer);
    // Its interval follows the line's speed; each held run sets it.
    timers.openingRunTimer = make(kRetransmitInterval, &openingRunTimer_Timer);
    // The start state: no connection, nothing received, the fixed messages and the
    // CRC table ready before any frame.
    InitMessageConstants(state);
    BuildCrcTable(state);
    // The receive callback is set after the fixed messages and the CRC table are filled, so the
    // first receive pass finds them ready.
    svc.serial.onReadyRead = [this] { OnComm(*this); };
}

// Clearing the callback keeps the port from calling OnComm on a link that no longer exists.
Link::~Link() { svc.serial.onReadyRead = nullptr; }

void Link::stopTimers() {
    // The timers stay owned by LinkTimers; the list only borrows their pointers.
    for (auto* timer : {timers.timeComCon.get(), timers.RetranTimer.get(), timers.AckPause.get(),
                        timers.tSendRec.get(), timers.tmrBaudChange.get(),
                        timers.openingRunTimer.get()})
        timer->setEnabled(false);
}

bool shuttingDown(const Link& link) { return link.svc.events.shuttingDown(); }

void tellFailure(Link& link, Notice notice) {
    TransferState& transfer = link.session.transfer;
    // Inside a transfer, only the first notice is shown: a second failure after outcomeTold is set
    // stays silent. Outside a transfer, every notice is shown.
    if (transfer.kind != TransferKind::None) {
        if (transfer.outcomeTold) return;
        transfer.outcomeTold = true;
    }
    link.operatorSide.notify(notice);
}

void outcomeTold(Link& link) {
    if (link.session.transfer.kind != TransferKind::None) link.session.transfer.outcomeTold = true;
}

void Link::Dialogue::takeMessage(std::span<const std::uint8_t> message) { ProcessMessage(m_link, message); }

}  // namespace panelsmith::link
