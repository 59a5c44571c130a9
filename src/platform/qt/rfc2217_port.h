#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QObject>

#include "platform/event_pump.h"
#include "platform/network_port.h"
#include "platform/serial_port.h"

namespace panelsmith::platform::qt {

/// How long an open waits for a device server: the lookup of its host's name, the
/// connection, the server's yes to the line-settings option and its answers to the
/// settings.
inline constexpr std::chrono::milliseconds kServerOpenLimit{5000};
/// How long an open waits before it connects again to a server that closed the
/// connection before the line was set up.
inline constexpr std::chrono::milliseconds kServerReconnectPause{100};

/// A card's line on a device server (rfc2217://HOST:PORT), through gensio's Telnet client
/// with the line-settings option (ser2net is built on the same library).
///
/// gensio runs on a thread of its own (one for the program, started at the first open):
/// every gensio call happens there, and what it hears (bytes, answers, a closed
/// connection) is handed to the user-interface thread as a queued call, where this port
/// takes it in. So the port changes by itself only while events run, as a local device
/// does, and nothing of gensio ever waits on the user-interface thread.
///
/// The line's order is kept across the network: a speed change goes out in the byte
/// stream where it was asked, and no byte written after it leaves before the server has
/// said it set that speed. What the server has not yet put on its line counts as queued
/// (bytesQueuedBySystem): bytes the server has not yet said it took (after each write
/// the port asks the server for its speed, and the answer comes once the server has
/// read everything before the question), then, from the answer on, the line time those
/// bytes still take at the line's speed. A caller that waits for the queue to empty (as
/// the link does before a speed change and a close) therefore waits until the server's
/// line has sent them.
class Rfc2217Port final : public SerialPort {
public:
    /// `events` tells when the program shuts down (an open stops waiting then); it must
    /// outlive the port.
    explicit Rfc2217Port(const EventPump& events);
    ~Rfc2217Port() override;
    Rfc2217Port(const Rfc2217Port&) = delete;
    Rfc2217Port& operator=(const Rfc2217Port&) = delete;

    /// Connects to the server `device` names and sets the line to `baud`, 8 data bits,
    /// no parity, 2 stop bits, no flow control; what the server sends from the
    /// connection on is the line's. Waits for that at most kServerOpenLimit, the host
    /// name's lookup included, running the events meanwhile (the operator's input waits
    /// until the open is over); the program's end ends the wait. False, with the reason in
    /// openFault(), for a name that does not parse, a host name that could not be looked
    /// up, a server that does not answer, refuses, or keeps closing the connection, or one
    /// that will not take the settings.
    bool open(const std::string& device, int baud) override;
    PortFault openFault() const override { return m_openFault; }
    PortFault lossFault() const override { return m_lossFault; }
    /// Lets the connection go; bytes not yet sent are dropped.
    void close() override;
    bool isOpen() const override { return m_connection != nullptr; }
    /// Queues the speed change behind the bytes written so far and returns at once; a
    /// server that sets another speed closes the port (lossFault SpeedRefused).
    bool setBaudRate(int baud) override;
    int baudRate() const override { return m_baud; }
    std::size_t bytesAvailable() override { return m_received.size(); }
    /// Bytes written and not yet handed to the network (those behind a speed change the
    /// server has not yet confirmed included).
    std::size_t bytesToWrite() override;
    /// Bytes handed to the network that are not yet on the server's line, as above.
    std::size_t bytesQueuedBySystem() override;
    /// Drops what was not yet handed to the network and asks the server to purge its
    /// output (PURGE-DATA), ahead of anything written after: the bytes it still held for
    /// its line go. Only the bytes dropped here count: the server does not say what its
    /// purge found, and what the network carried may have crossed.
    std::size_t discardOutput() override;
    std::optional<std::uint8_t> readByte() override;
    bool write(std::span<const std::uint8_t> bytes) override;

    /// The connection shared with gensio's thread (public for the thread's code only).
    struct Connection;
    /// One address of the server, as its lookup found it (public for the thread's code only).
    struct ServerAddress;
    /// Takes in what gensio's thread has heard (bytes, a lost connection); called on the
    /// user-interface thread from the queued call.
    void takeNews();

private:
    /// Hands `connection` to gensio's thread to be closed and freed.
    void letGo(std::shared_ptr<Connection>& connection);
    /// Starts a connection to the server at `addresses` (tried in turn) for a line at `baud`.
    void startConnection(const std::vector<ServerAddress>& addresses, int baud);
    /// Waits for the open under way to `addresses`; true once the line is set up. A server
    /// that closes the connection before that is connected to again after
    /// kServerReconnectPause, as long as `deadline` allows.
    bool waitForOpen(const std::vector<ServerAddress>& addresses, int baud, const QDeadlineTimer& deadline);
    /// The addresses of `address`'s host found by `deadline`, in the resolver's order of
    /// preference; none, with the reason in m_openFault, when the name could not be looked
    /// up then.
    std::vector<ServerAddress> lookUp(const NetworkPortAddress& address, const QDeadlineTimer& deadline);
    /// Runs the events, without the operator's input, until `over` holds, `deadline` has
    /// passed or the program ends.
    void waitUntil(const QDeadlineTimer& deadline, const std::function<bool()>& over);

    const EventPump& m_events;
    std::shared_ptr<Connection> m_connection;
    /// The object queued calls are addressed to; gone with the port, so a call still
    /// queued then is dropped.
    std::unique_ptr<QObject> m_inbox;
    std::deque<std::uint8_t> m_received;
    int m_baud = kConnectionBaud;
    bool m_inReadyRead = false;
    bool m_opening = false;
    PortFault m_openFault;
    PortFault m_lossFault;
};

}  // namespace panelsmith::platform::qt
