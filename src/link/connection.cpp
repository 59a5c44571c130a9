#include "link/connection.h"

#include "app/program.h"
#include "link/com_ports.h"
#include "link/framer.h"
#include "link/link.h"
#include "link/pump.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "link/texts.h"
#include "window/frame.h"

namespace panelsmith::link {

namespace {

/// The watchdog count starts here and gives up above kWatchdogGiveUp.
constexpr int kWatchdogStart = 2;
/// How long the close lets the closing SYN leave the port.
constexpr platform::Millis kCloseDrainLimit{2000};

}  // namespace

void setStatus(app::Program& program, std::string_view text) { program.form.setStatusPanel(2, text); }

bool shuttingDown(const app::Program& program) { return program.svc.events.shuttingDown(); }

Connection OpenComPort(app::Program& program) {
    platform::SerialPort& serial = program.svc.serial;
    LinkState& link = program.link;
    const ComPortChoice& ports = program.session.ports;

    // A port left open would fail its own probe.
    if (serial.isOpen()) serial.close();
    com_start(program);
    if (!IsComPortAvailable(program, ports.comPort)) {
        setStatus(program, "");
        program.message(text::kNoComPort, platform::MessageIcon::Exclamation);
        return Connection::NoPort;
    }
    if (link.refreshingComPorts) return Connection::Refreshed;
    program.session.lastCloseReason = 0;

    link.comSettings = std::to_string(ports.baudRate) + ports.parityText + ports.dataStopText;
    const std::string device = chosenPortDevice(program);
    // A port that did not open is tried once more.
    if (!serial.open(device, kConnectionBaud)) serial.open(device, kConnectionBaud);
    connectionOpened(link);
    program.timers.timeComCon->setEnabled(true);
    return WaitForCardConnection(program) ? Connection::Connected : Connection::NotConnected;
}

bool WaitForCardConnection(app::Program& program) {
    platform::SerialPort& serial = program.svc.serial;
    LinkState& link = program.link;
    app::Timers& timers = program.timers;

    link.retryTickCount = 0;
    timers.timeComCon->setEnabled(true);
    link.comTimeoutTicks = kWatchdogStart;
    const platform::Millis deadline = program.svc.clock.now() + kConnectionWaitLimit;
    for (;;) {
        if (link.cardConnected) return true;
        const platform::Millis now = program.svc.clock.now();
        const bool waited = now < deadline;
        if (waited) {
            pumpUntil(
                program,
                [&] { return link.cardConnected || !serial.isOpen() || link.comTimeoutTicks > kWatchdogGiveUp; },
                deadline - now);
        }
        if (link.cardConnected) return true;
        if (shuttingDown(program)) return false;
        if (!serial.isOpen()) {
            timers.timeComCon->setEnabled(false);
            timers.RetranTimer->setEnabled(false);
            setStatus(program, "");
            return false;
        }
        if (link.comTimeoutTicks > kWatchdogGiveUp || program.svc.clock.now() >= deadline) {
            link.comTimeoutTicks = 0;
            timers.timeComCon->setEnabled(false);
            timers.RetranTimer->setEnabled(false);
            CloseConnection(program, kCloseNoConnection);
            setStatus(program, "");
            program.message(text::kErrorEstablishing, platform::MessageIcon::Exclamation);
            return false;
        }
    }
}

void CloseConnection(app::Program& program, int reason) {
    platform::SerialPort& serial = program.svc.serial;
    LinkState& link = program.link;
    app::Timers& timers = program.timers;

    if (serial.isOpen()) {
        program.session.lastCloseReason = reason;
        timers.timeComCon->setEnabled(false);
        timers.RetranTimer->setEnabled(false);
        const std::uint8_t syn[] = {kSyn};
        serial.write(syn);
        if (serial.bytesToWrite() > 0)
            program.svc.events.waitUntil([&serial] { return !serial.isOpen() || serial.bytesToWrite() == 0; },
                                         kCloseDrainLimit);
        serial.close();
    }
    window::EnableCommunicationsGUI(program.form, true);
    timers.RetranTimer->setEnabled(false);
    timers.timeComCon->setEnabled(false);
    resetOnClose(link);
    // The line settings go back to the connection's with the port closed: the next
    // connection opens at 9600 baud again.
}

void timeComCon_Timer(app::Program& program) {
    platform::SerialPort& serial = program.svc.serial;
    LinkState& link = program.link;
    app::Timers& timers = program.timers;

    if (shuttingDown(program)) {
        timers.timeComCon->setEnabled(false);
        return;
    }
    if (!serial.isOpen()) {
        timers.timeComCon->setEnabled(false);
        program.message(text::kPortUnexpectedlyClosed, platform::MessageIcon::Exclamation);
        return;
    }
    if (link.ackModeActive) {
        // Keep-alive: counts the tick, waits for a frame still out, sends the serial number.
        sendKeepAlive(program);
        return;
    }
    // The card has neither asked for nor sent a serial number: not our card. The port
    // is closed before the box so that nothing goes on under it.
    serial.close();
    timers.timeComCon->setEnabled(false);
    program.message(text::kNotAnOmbrixCard, platform::MessageIcon::Exclamation);
}

void tSendRec_Timer(app::Program& program) {
    app::Timers& timers = program.timers;
    const bool linkTimerRunning =
        timers.tmrBaudChange->enabled() || timers.RetranTimer->enabled() || timers.timeComCon->enabled();
    if (shuttingDown(program)) {
        timers.tSendRec->setEnabled(false);
        return;
    }
    if (!linkTimerRunning && program.session.transfer.kind == TransferKind::None) {
        window::EnableCommunicationsGUI(program.form, true);
        timers.tSendRec->setEnabled(false);
        return;
    }
    // Restart: a new period begins.
    timers.tSendRec->setEnabled(false);
    timers.tSendRec->setEnabled(true);
}

void tmrBaudChange_Timer(app::Program& program) { program.timers.tmrBaudChange->setEnabled(false); }

}  // namespace panelsmith::link
