#include "link/connection.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "link/framer.h"
#include "link/link.h"
#include "link/pump.h"
#include "link/transmitter.h"
#include "platform/network_port.h"

namespace panelsmith::link {

namespace {

/// The watchdog count starts here and gives up above kWatchdogGiveUp.
constexpr int kWatchdogStart = 2;

using Micros = std::chrono::microseconds;

/// A send stopped (File > Exit, shut-down) with its image on the way: what has not left
/// is thrown away, so that the card hears a frame cut short, whose check fails, and keeps
/// its setup. The transfer notes which it was: cut only where the port proves bytes of
/// the image never left (its own buffer, the system's queue before the flush); else the
/// card may have taken the setup (the image left whole, or crossed a line the port could
/// not see the end of, as a pty's or a device server's; the card acknowledged it; an
/// earlier copy may have crossed whole).
void stopImageOnItsWay(Link& link) {
    TransferState& transfer = link.session.transfer;
    // Once the card has told its flash write's result, the send has its outcome.
    if (transfer.kind != TransferKind::Send || transfer.imageCopies == 0 ||
        transfer.stoppedImage != StoppedImage::None || transfer.flashResultReported)
        return;
    // An image the card acknowledged is the card's, its flash write still to come: the
    // send's own close needs no word, a stop says the card may have taken it. What the
    // port holds now is the close's, which must cross whole.
    if (!transfer.imageDelivered.empty()) {
        if (shuttingDown(link)) transfer.stoppedImage = StoppedImage::MayBeTaken;
        return;
    }
    platform::SerialPort& serial = link.svc.serial;
    // What the port proves it threw away was written last, and the program writes
    // nothing behind the image before the card answers it (a keep-alive waits for the
    // frame out): those bytes are the image's.
    const std::size_t thrown = serial.isOpen() ? serial.discardOutput() : 0;
    const bool cut = transfer.imageCopies == 1 && !transfer.imageAcknowledged && thrown > 0;
    transfer.stoppedImage = cut ? StoppedImage::Cut : StoppedImage::MayBeTaken;
    // What was thrown away takes no time on the line: the close waits for the byte that
    // was crossing, and its own. What the port cannot show thrown away may be crossing
    // still, and is waited for.
    if (thrown > 0) {
        const Micros now = std::chrono::duration_cast<Micros>(link.svc.clock.now());
        link.state.lineFreeAt = std::min(link.state.lineFreeAt, now + platform::wireTime(1, serial.baudRate()));
    }
}

}  // namespace

void setStatus(Link& link, Status status) { link.operatorSide.showStatus(status); }

bool notePortLoss(Link& link) {
    Session& session = link.session;
    if (!session.portInUse || link.svc.serial.isOpen()) return false;
    session.portInUse = false;
    if (session.transfer.kind != TransferKind::None) {
        session.transfer.portLost = true;
        // A port that knows why it closed (a device server that dropped the connection)
        // says so, and is not opened again to find out; otherwise the operator is told
        // why with the box, where the system can say it.
        const platform::PortFault why = link.svc.serial.lossFault();
        if (why.failed())
            session.ports.faults[static_cast<std::size_t>(session.ports.comPort)] = why;
        else
            notePortLost(link);
    }
    return true;
}

Notice silentEndNotice(const Link& link) {
    const TransferState& transfer = link.session.transfer;
    if (transfer.portNotOpened) return Notice::NoComPort;
    if (transfer.portLost) return Notice::PortUnexpectedlyClosed;
    return Notice::DataNotTransmitted;
}

Connection OpenComPort(Link& link) {
    platform::SerialPort& serial = link.svc.serial;
    LinkState& state = link.state;
    const ComPortChoice& ports = link.session.ports;

    // A port left open is let go before the port is chosen again.
    if (serial.isOpen()) serial.close();
    link.session.portInUse = false;
    com_start(link);
    if (!IsComPortAvailable(link, ports.comPort)) {
        setStatus(link, Status::Idle);
        // A test of the port that the program's end cut short says nothing of the port.
        if (!shuttingDown(link)) tellFailure(link, Notice::NoComPort);
        return Connection::NoPort;
    }
    if (state.refreshingComPorts) return Connection::Refreshed;
    link.session.lastCloseReason.reset();

    state.comSettings = std::to_string(ports.baudRate) + ports.parityText + ports.dataStopText;
    const std::string device = chosenPortDevice(link);
    // A port that did not open is tried once more; not a device server's, whose open has
    // had its time (it connects again within its limit): a second would double the wait
    // and hide the first's reason behind its own.
    if (!serial.open(device, kConnectionBaud) && !platform::namesNetworkPort(device))
        serial.open(device, kConnectionBaud);
    link.session.portInUse = serial.isOpen();
    if (!serial.isOpen()) {
        link.session.transfer.portNotOpened = true;
        notePortNotOpened(link);
    }
    connectionOpened(state, link.svc.clock.now());
    link.timers.timeComCon->setEnabled(true);
    return WaitForCardConnection(link) ? Connection::Connected : Connection::NotConnected;
}

bool WaitForCardConnection(Link& link) {
    platform::SerialPort& serial = link.svc.serial;
    LinkState& state = link.state;
    LinkTimers& timers = link.timers;

    state.retryTickCount = 0;
    timers.timeComCon->setEnabled(true);
    state.comTimeoutTicks = kWatchdogStart;
    const platform::Millis deadline = link.svc.clock.now() + kConnectionWaitLimit;
    for (;;) {
        if (state.cardConnected) return true;
        const platform::Millis now = link.svc.clock.now();
        const bool waited = now < deadline;
        if (waited) {
            pumpUntil(
                link,
                [&] { return state.cardConnected || !serial.isOpen() || state.comTimeoutTicks > kWatchdogGiveUp; },
                deadline - now);
        }
        if (state.cardConnected) return true;
        if (shuttingDown(link)) return false;
        if (!serial.isOpen()) {
            timers.timeComCon->setEnabled(false);
            timers.RetranTimer->setEnabled(false);
            setStatus(link, Status::Idle);
            return false;
        }
        if (state.comTimeoutTicks > kWatchdogGiveUp || link.svc.clock.now() >= deadline) {
            state.comTimeoutTicks = 0;
            timers.timeComCon->setEnabled(false);
            timers.RetranTimer->setEnabled(false);
            CloseConnection(link, CloseReason::NoConnection);
            setStatus(link, Status::Idle);
            tellFailure(link, Notice::ErrorEstablishing);
            return false;
        }
    }
}

void CloseConnection(Link& link, CloseReason reason) {
    platform::SerialPort& serial = link.svc.serial;
    LinkState& state = link.state;
    LinkTimers& timers = link.timers;

    notePortLoss(link);
    if (serial.isOpen()) {
        link.session.lastCloseReason = reason;
        link.session.portInUse = false;
        timers.timeComCon->setEnabled(false);
        timers.RetranTimer->setEnabled(false);
        // A way out during a send (File > Exit, the window closed, a signal: a plain close
        // while the image waits for its answer) does not let the image cross before the SYN.
        if (shuttingDown(link) || reason == CloseReason::Normal) stopImageOnItsWay(link);
        const std::uint8_t syn[] = {kSyn};
        if (writeToLine(link, syn)) letLineDrain(link);
        serial.close();
    }
    link.operatorSide.enableCommands(true);
    timers.RetranTimer->setEnabled(false);
    timers.timeComCon->setEnabled(false);
    resetOnClose(state);
    // The line settings go back to the connection's with the port closed: the next
    // connection opens at 9600 baud again.
}

void timeComCon_Timer(Link& link) {
    platform::SerialPort& serial = link.svc.serial;
    LinkState& state = link.state;
    LinkTimers& timers = link.timers;

    if (shuttingDown(link)) {
        timers.timeComCon->setEnabled(false);
        return;
    }
    // Bytes waiting are read first: they may be a frame of the card's now arriving, and a
    // port that fails the read is lost like one found closed.
    const bool arriving = cardFrameArriving(link);
    if (!serial.isOpen()) {
        timers.timeComCon->setEnabled(false);
        notePortLoss(link);
        tellFailure(link, Notice::PortUnexpectedlyClosed);
        return;
    }
    if (arriving && !cardSilentTooLong(link)) {
        // Nothing goes out over the card's frame: the tick waits for its end.
        state.keepAliveHeld = true;
        return;
    }
    // What the bytes read did may have ended the connection's keep-alives.
    if (!timers.timeComCon->enabled()) return;
    if (state.ackModeActive) {
        // Keep-alive: counts the tick, waits for a frame still out, sends the serial number.
        sendKeepAlive(link);
        return;
    }
    // The card has neither asked for nor sent a serial number: not our card. The port
    // is closed before the notice so that nothing goes on under it.
    letLineDrain(link);
    serial.close();
    link.session.portInUse = false;
    timers.timeComCon->setEnabled(false);
    tellFailure(link, Notice::NotAnOmbrixCard);
}

void tSendRec_Timer(Link& link) {
    LinkTimers& timers = link.timers;
    const bool linkTimerRunning =
        timers.tmrBaudChange->enabled() || timers.RetranTimer->enabled() || timers.timeComCon->enabled();
    if (shuttingDown(link)) {
        timers.tSendRec->setEnabled(false);
        return;
    }
    if (!linkTimerRunning && link.session.transfer.kind == TransferKind::None) {
        link.operatorSide.enableCommands(true);
        timers.tSendRec->setEnabled(false);
        return;
    }
    // Restart: a new period begins.
    timers.tSendRec->setEnabled(false);
    timers.tSendRec->setEnabled(true);
}

void tmrBaudChange_Timer(Link& link) { link.timers.tmrBaudChange->setEnabled(false); }

}  // namespace panelsmith::link
