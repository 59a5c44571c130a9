#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/qt/qt_event_pump.h"
#include "platform/qt/rfc2217_port.h"
#include "port_reading.h"

namespace panelsmith::platform::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

// How long anything that is to come may take to come, however loaded the machine.
constexpr milliseconds kArrival{20000};
// How long the server holds back a speed change's answer: long enough for a port that
// sends on before the answer to be caught doing so.
constexpr milliseconds kHeldAnswer{300};
// How often a count the port's own thread changes, with no event to tell of it, is looked at.
constexpr milliseconds kLook{5};

// Telnet and its line-settings option, as the server side speaks them.
constexpr std::uint8_t kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr std::uint8_t kComPort = 44, kSetBaud = 1, kPurgeData = 12, kServerAnswer = 100;
// PURGE-DATA's values that empty the server's buffer towards its line.
constexpr std::uint8_t kPurgeTowardsLine = 2, kPurgeBoth = 3;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

/// A device server of the test's own on a loopback port, in this process: it takes one
/// connection at a time, agrees to the line-settings option and answers each setting
/// with the value asked (a speed question with the speed it has). What it heard comes in
/// order in `log()`: "data:BYTES" for the line's bytes (those that came one after the
/// other in one entry), "speed N" for a speed asked, "set N" where it answered that the
/// speed is set, "asked" for a question of its speed, "purge" for a purge of what it
/// holds for its line. It can hold back the answers to speed changes after the first, or
/// to questions, say nothing at all, speak the card's first words as soon as it has
/// agreed to the option, say why it cannot serve the line and end the connection, drop
/// the connection, and keep what it is to put on its line until the test lets the line go
/// (a purge throws that away, as a server's does); `lineCarried()` is what its line sent.
class FakeDeviceServer {
public:
    struct Behaviour {
        bool silent = false;       ///< take the connection, answer nothing
        bool holdChanges = false;  ///< hold each speed change's answer until released
        bool holdQuestions = false;  ///< hold the answers to questions of its speed until released
        Bytes firstWords = {};     ///< the card's words, sent once the option is agreed
        bool holdLine = false;     ///< keep the line's bytes until letLineGo()
        /// Once it has agreed to the option, say this at once (a server's line of text on
        /// why it cannot serve the line, as ser2net says it) and end the connection.
        std::string refusal = {};
    };

    explicit FakeDeviceServer(Behaviour behaviour) : m_behaviour(std::move(behaviour)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
        m_thread = std::thread([this] { run(); });
    }

    ~FakeDeviceServer() {
        m_ending = true;
        poke();
        if (m_thread.joinable()) m_thread.join();
        for (int fd : {m_listener, m_client, m_wake[0], m_wake[1]})
            if (fd >= 0) ::close(fd);
    }

    /// The server's port named by `host`, which leads to loopback.
    std::string url(const std::string& host = "127.0.0.1") const {
        return "rfc2217://" + host + ":" + std::to_string(m_port);
    }
    bool listening() const { return m_port != 0; }

    std::vector<std::string> log() const {
        const std::lock_guard lock(m_mutex);
        return m_log;
    }
    int connections() const {
        const std::lock_guard lock(m_mutex);
        return m_connections;
    }
    /// The line's bytes the server read, all of them in order.
    std::string dataHeard() const {
        const std::lock_guard lock(m_mutex);
        std::string data;
        for (const std::string& entry : m_log)
            if (entry.starts_with("data:")) data += entry.substr(5);
        return data;
    }
    /// How often the log holds `entry`.
    std::size_t heard(const std::string& entry) const {
        const std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(std::count(m_log.begin(), m_log.end(), entry));
    }
    /// Answers the speed change or the questions held back.
    void release() {
        m_release = true;
        poke();
    }
    /// Closes the connection, as a server that went away.
    void drop() {
        m_drop = true;
        poke();
    }
    /// Puts on the line what the server holds for it, and from now on what comes.
    void letLineGo() {
        const std::lock_guard lock(m_mutex);
        m_lineHeld = false;
        m_lineCarried.insert(m_lineCarried.end(), m_forLine.begin(), m_forLine.end());
        m_forLine.clear();
    }
    std::string lineCarried() const {
        const std::lock_guard lock(m_mutex);
        return std::string(m_lineCarried.begin(), m_lineCarried.end());
    }

private:
    void poke() {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
    }

    // Something changed: the test's wait on the event loop looks again.
    static void wakeTest() { QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection); }

    void note(std::string entry) {
        {
            const std::lock_guard lock(m_mutex);
            m_log.push_back(std::move(entry));
        }
        wakeTest();
    }

    // The line's bytes, in the order they came: towards the line, and into the log's
    // last entry where that is the line's too (however the network cut them up).
    void lineBytes(const Bytes& bytes) {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_log.empty() && m_log.back().starts_with("data:"))
                m_log.back().append(bytes.begin(), bytes.end());
            else
                m_log.push_back("data:" + std::string(bytes.begin(), bytes.end()));
            Bytes& to = m_lineHeld ? m_forLine : m_lineCarried;
            to.insert(to.end(), bytes.begin(), bytes.end());
        }
        wakeTest();
    }

    void purge(const Bytes& value) {
        if (value.size() == 1 && (value[0] == kPurgeTowardsLine || value[0] == kPurgeBoth)) {
            {
                const std::lock_guard lock(m_mutex);
                m_forLine.clear();
            }
            note("purge");
        }
        answer(kPurgeData, value);
    }

    void send(const Bytes& bytes) {
        // A server answers in the order it was asked: what comes behind a held answer waits.
        if (m_held != 0 || m_questionsHeld) {
            m_heldBack.insert(m_heldBack.end(), bytes.begin(), bytes.end());
            return;
        }
        if (m_client >= 0) [[maybe_unused]] const auto written = ::send(m_client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    void answer(std::uint8_t command, const Bytes& value) {
        Bytes out = {kIac, kSb, kComPort, static_cast<std::uint8_t>(command + kServerAnswer)};
        for (std::uint8_t byte : value) {
            out.push_back(byte);
            if (byte == kIac) out.push_back(kIac);
        }
        out.insert(out.end(), {kIac, kSe});
        send(out);
    }

    static Bytes baudBytes(std::uint32_t baud) {
        return {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
    }

    void setting(std::uint8_t command, const Bytes& value) {
        if (command == kPurgeData) {
            purge(value);
            return;
        }
        if (command != kSetBaud || value.size() != 4) {
            answer(command, value);
            return;
        }
        const std::uint32_t baud = (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                                   (std::uint32_t{value[2]} << 8) | value[3];
        if (baud == 0) {
            note("asked");
            m_questionsHeld = m_questionsHeld || m_behaviour.holdQuestions;
            answer(command, baudBytes(m_baud));
            return;
        }
        note("speed " + std::to_string(baud));
        ++m_speedsAsked;
        if (m_behaviour.holdChanges && m_speedsAsked > 1) {
            m_held = baud;
            return;
        }
        setSpeed(baud);
    }

    void setSpeed(std::uint32_t baud) {
        m_baud = baud;
        note("set " + std::to_string(baud));
        answer(kSetBaud, baudBytes(baud));
    }

    void take(const std::uint8_t* bytes, std::size_t size) {
        m_in.insert(m_in.end(), bytes, bytes + size);
        Bytes data;
        std::size_t at = 0;
        const auto flush = [&] {
            if (data.empty()) return;
            lineBytes(data);
            data.clear();
        };
        while (at < m_in.size()) {
            if (m_in[at] != kIac) {
                data.push_back(m_in[at++]);
                continue;
            }
            if (m_in.size() - at < 2) break;
            const std::uint8_t verb = m_in[at + 1];
            if (verb == kIac) {
                data.push_back(kIac);
                at += 2;
            } else if (verb >= kWill && verb <= kDont) {
                if (m_in.size() - at < 3) break;
                const std::uint8_t option = m_in[at + 2];
                at += 3;
                if (m_behaviour.silent) continue;
                if (verb == kWill) send({kIac, option == kComPort ? kDo : kDont, option});
                if (verb == kDo) send({kIac, option == kComPort ? kWill : kWont, option});
                if (verb == kWill && option == kComPort && !m_behaviour.refusal.empty()) {
                    refuse();
                    return;
                }
                if (verb == kWill && option == kComPort && !m_behaviour.firstWords.empty())
                    send(m_behaviour.firstWords);
            } else if (verb == kSb) {
                Bytes body;
                std::size_t end = at + 2;
                bool closed = false;
                while (end + 1 < m_in.size()) {
                    if (m_in[end] == kIac && m_in[end + 1] == kSe) {
                        closed = true;
                        break;
                    }
                    body.push_back(m_in[end]);
                    end += m_in[end] == kIac ? 2 : 1;
                }
                if (!closed) break;
                at = end + 2;
                flush();
                if (!m_behaviour.silent && body.size() >= 2 && body[0] == kComPort)
                    setting(body[1], Bytes(body.begin() + 2, body.end()));
            } else {
                at += 2;
            }
        }
        flush();
        m_in.erase(m_in.begin(), m_in.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Says why the line cannot be served, and ends its side of the connection: the
    // client reads the words, then the end.
    void refuse() {
        send(bytesOf(m_behaviour.refusal + "\r\n"));
        ::shutdown(m_client, SHUT_WR);
        m_refused = true;
        m_in.clear();
        note("refused");
    }

    void closeClient() {
        if (m_client >= 0) ::close(m_client);
        m_client = -1;
        m_refused = false;
        m_in.clear();
        m_held = 0;
        m_questionsHeld = false;
        m_heldBack.clear();
    }

    void run() {
        while (!m_ending) {
            pollfd fds[3] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}, {m_client, POLLIN, 0}};
            if (::poll(fds, m_client >= 0 ? 3 : 2, -1) < 0) continue;
            char drained[64];
            while (::read(m_wake[0], drained, sizeof drained) > 0) {
            }
            if (m_drop.exchange(false)) closeClient();
            if (m_questionsHeld && m_release.exchange(false)) {
                m_questionsHeld = false;
                const Bytes behind = std::move(m_heldBack);
                m_heldBack.clear();
                send(behind);
            }
            if (m_held != 0 && m_release.exchange(false)) {
                const std::uint32_t held = std::exchange(m_held, 0);
                const Bytes behind = std::move(m_heldBack);
                m_heldBack.clear();
                setSpeed(held);
                send(behind);
            }
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    closeClient();
                    m_client = client;
                    m_baud = 9600;
                    m_speedsAsked = 0;
                    {
                        const std::lock_guard lock(m_mutex);
                        ++m_connections;
                    }
                    wakeTest();
                    continue;
                }
            }
            if (m_client >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
                std::uint8_t buffer[4096];
                const ssize_t got = ::recv(m_client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    closeClient();
                    note("closed");
                } else if (!m_refused) {
                    take(buffer, static_cast<std::size_t>(got));
                }
            }
        }
    }

    const Behaviour m_behaviour;
    int m_listener = -1;
    int m_client = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_ending{false};
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_drop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_log;
    int m_connections = 0;
    bool m_lineHeld = m_behaviour.holdLine;
    Bytes m_forLine;       ///< held for the line
    Bytes m_lineCarried;   ///< what the line sent
    // The server's thread only.
    Bytes m_in;
    std::uint32_t m_baud = 9600;
    int m_speedsAsked = 0;
    bool m_refused = false;  ///< the connection was refused; what comes is not heard
    std::uint32_t m_held = 0;  ///< the speed change whose answer is held back
    bool m_questionsHeld = false;  ///< the answers to questions are held back
    Bytes m_heldBack;          ///< the answers behind what is held
};

class Rfc2217PortTest : public ::testing::Test {
protected:
    /// What reaches `port` within the arrival time, as text.
    std::string receive(Rfc2217Port& port, std::size_t count) {
        const Bytes got = receiveFrom(m_pump, port, count, kArrival);
        return std::string(got.begin(), got.end());
    }

    /// Whether `state` comes to hold within the arrival time, looked at every kLook with
    /// the events running: for the port's counts, which its own thread changes without an
    /// event to tell of it.
    bool comesToHold(const std::function<bool()>& state) {
        QElapsedTimer clock;
        clock.start();
        while (!state()) {
            if (clock.elapsed() >= kArrival.count()) return false;
            m_pump.waitUntil([] { return false; }, kLook);
        }
        return true;
    }

    QtEventPump m_pump;
};

// Bytes written behind a speed change wait for the server's word that it set the speed:
// on the server's line they would otherwise go out at the old speed. The bytes before the
// change go at once, and the speed is asked for in the stream where it was changed.
TEST_F(Rfc2217PortTest, SendsNothingWrittenAfterASpeedChangeBeforeTheServerSetIt) {
    FakeDeviceServer server({.holdChanges = true});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    ASSERT_TRUE(port.open(server.url(), 9600)) << port.openFault().systemText;

    ASSERT_TRUE(port.write(bytesOf("before")));
    ASSERT_TRUE(port.setBaudRate(1200));
    ASSERT_TRUE(port.write(bytesOf("after")));
    EXPECT_EQ(port.baudRate(), 1200);
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.heard("speed 1200"); }, kArrival));
    m_pump.waitUntil([] { return false; }, kHeldAnswer);
    EXPECT_GT(port.bytesToWrite(), 0u) << "the bytes behind the change left before it was set";
    server.release();
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.heard("data:after"); }, kArrival));

    const std::vector<std::string> expected = {"speed 9600", "set 9600", "data:before", "speed 1200", "set 1200",
                                               "data:after"};
    std::vector<std::string> heard;
    for (const std::string& entry : server.log())
        if (entry.starts_with("speed") || entry.starts_with("set") || entry.starts_with("data")) heard.push_back(entry);
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(port.isOpen());
    // The server has the bytes a moment before the port's own thread counts them handed on.
    EXPECT_TRUE(comesToHold([&] { return port.bytesToWrite() == 0; }))
        << port.bytesToWrite() << " bytes still to write";
}

// Each write is marked at once by a question of the server's speed, whose answer says
// the server has read it, whatever questions are still unanswered: a wait for the line to
// drain (before a speed change, a close) ends one round trip after the last write, not
// one round trip for each write before it.
TEST_F(Rfc2217PortTest, AsksBehindEachWriteWithoutWaitingForTheAnswersBefore) {
    FakeDeviceServer server({.holdQuestions = true});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    ASSERT_TRUE(port.open(server.url(), 9600)) << port.openFault().systemText;
    ASSERT_TRUE(port.write(bytesOf("one")));
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.heard("asked") == 1; }, kArrival));
    ASSERT_TRUE(port.write(bytesOf("two")));
    EXPECT_TRUE(m_pump.waitUntil([&] { return server.heard("asked") == 2; }, kArrival))
        << "the second write was not marked before the first question was answered";
    EXPECT_EQ(port.bytesQueuedBySystem(), 6u);

    server.release();
    EXPECT_TRUE(comesToHold([&] { return port.bytesQueuedBySystem() == 0; }));
}

// What a stopped send left at the server for its line goes with the purge the port asks
// for, ahead of what is written after (the close's SYN): the card never hears the rest of
// the frame cut short, which it would otherwise take whole.
TEST_F(Rfc2217PortTest, ThePurgeThrowsAwayWhatTheServerHoldsForItsLine) {
    FakeDeviceServer server({.holdLine = true});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    ASSERT_TRUE(port.open(server.url(), 9600)) << port.openFault().systemText;
    ASSERT_TRUE(port.write(bytesOf("image")));
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.dataHeard() == "image"; }, kArrival));

    port.discardOutput();
    ASSERT_TRUE(port.write(bytesOf("SYN")));
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.dataHeard() == "imageSYN"; }, kArrival));
    server.letLineGo();
    EXPECT_EQ(server.heard("purge"), 1u);
    EXPECT_EQ(server.lineCarried(), "SYN");
}

// The server is reached by its address, which needs no lookup, and by its host's name.
TEST_F(Rfc2217PortTest, ReachesTheServerByItsAddressAndByItsName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const bool named = ::getaddrinfo("localhost", nullptr, &hints, &found) == 0;
    if (found) ::freeaddrinfo(found);
    if (!named) GTEST_SKIP() << "this machine has no IPv4 address for localhost";

    FakeDeviceServer server({.firstWords = bytesOf("offer")});
    ASSERT_TRUE(server.listening());
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        Rfc2217Port port(m_pump);
        ASSERT_TRUE(port.open(server.url(host), 9600)) << port.openFault().systemText;
        EXPECT_EQ(receive(port, 5), "offer");
    }
}

// A server that goes away closes the port with the reason, as a device unplugged does;
// nothing more is taken to be written.
TEST_F(Rfc2217PortTest, ALostConnectionClosesThePortWithItsReason) {
    FakeDeviceServer server({});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    ASSERT_TRUE(port.open(server.url(), 9600)) << port.openFault().systemText;
    server.drop();
    EXPECT_TRUE(m_pump.waitUntil([&] { return !port.isOpen(); }, kArrival));
    EXPECT_EQ(port.lossFault().kind, PortFaultKind::ConnectionLost);
    EXPECT_FALSE(port.write(bytesOf("late")));
}

// A server that takes the connection and says nothing fails the open within its limit:
// it did not answer (whichever wait ends first, gensio's for the line-settings option or
// the open's own), and the port stays closed.
TEST_F(Rfc2217PortTest, AServerThatDoesNotAnswerFailsTheOpen) {
    FakeDeviceServer server({.silent = true});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    EXPECT_FALSE(port.open(server.url(), 9600));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(server.connections(), 1);
    const PortFault fault = port.openFault();
    EXPECT_EQ(fault.kind, PortFaultKind::Unreachable) << static_cast<int>(fault.kind) << " " << fault.systemText;
}

// A server that says in words why it cannot serve the line and closes: the open ends
// with its words. One whose serial device could not be opened is not asked again; one
// whose line another client has may be ending the program's own last connection, and is
// asked again within the open's limit.
TEST_F(Rfc2217PortTest, AServerThatSaysWhyItCannotServeTheLineIsTakenAtItsWord) {
    struct Row {
        std::string words;
        PortFaultKind kind;
        bool askedAgain;
    };
    for (const Row& row : {Row{"Device open failure: Value or file not found", PortFaultKind::ServerDeviceFailed, false},
                           Row{"Port already in use", PortFaultKind::ServerLineInUse, true}}) {
        SCOPED_TRACE(row.words);
        FakeDeviceServer server({.refusal = row.words});
        ASSERT_TRUE(server.listening());
        Rfc2217Port port(m_pump);
        EXPECT_FALSE(port.open(server.url(), 9600));
        const PortFault fault = port.openFault();
        EXPECT_EQ(fault.kind, row.kind) << static_cast<int>(fault.kind) << " " << fault.systemText;
        EXPECT_EQ(fault.systemText, row.words);
        EXPECT_EQ(server.connections() > 1, row.askedAgain) << server.connections() << " connections";
    }
}

// The program's end ends an open that waits for a silent server at once.
TEST_F(Rfc2217PortTest, TheProgramsEndEndsAnOpenThatWaits) {
    FakeDeviceServer server({.silent = true});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { m_pump.requestShutdown(); }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(port.open(server.url(), 9600));
    EXPECT_LT(clock.elapsed(), kServerOpenLimit.count());
}

// The card speaks as its line opens, while the settings are still being agreed: its
// words are the connection's, and the link hears them, in every session.
TEST_F(Rfc2217PortTest, KeepsTheCardsFirstWords) {
    FakeDeviceServer server({.firstWords = bytesOf("offer")});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    for (int session = 1; session <= 2; ++session) {
        ASSERT_TRUE(port.open(server.url(), 9600)) << port.openFault().systemText;
        EXPECT_EQ(server.connections(), session);
        EXPECT_EQ(receive(port, 5), "offer");
        port.close();
    }
}

// A send stopped while its bytes cross: the port claims only what it still held itself
// (here the bytes behind a speed change the server has not yet set). What it handed to
// the network may have reached the server's line, however soon the purge follows, and is
// not counted.
TEST_F(Rfc2217PortTest, ADiscardCountsOnlyWhatThePortItselfHeldBack) {
    FakeDeviceServer server({.holdChanges = true});
    ASSERT_TRUE(server.listening());
    Rfc2217Port port(m_pump);
    ASSERT_TRUE(port.open(server.url(), 9600)) << port.openFault().systemText;

    ASSERT_TRUE(port.write(bytesOf("before")));
    ASSERT_TRUE(port.setBaudRate(1200));
    ASSERT_TRUE(port.write(bytesOf("after")));
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.heard("speed 1200"); }, kArrival));
    EXPECT_EQ(port.discardOutput(), 5u);
    EXPECT_EQ(port.bytesToWrite(), 0u);
    server.release();
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.heard("set 1200"); }, kArrival));

    ASSERT_TRUE(port.write(bytesOf("crossing")));
    // Handed on by the port's own thread, which tells no one.
    ASSERT_TRUE(comesToHold([&] { return port.bytesToWrite() == 0; }));
    EXPECT_EQ(port.discardOutput(), 0u) << "claimed bytes it had handed to the network";
    ASSERT_TRUE(port.write(bytesOf("mark")));
    ASSERT_TRUE(m_pump.waitUntil([&] { return server.heard("data:mark"); }, kArrival));
    EXPECT_FALSE(server.heard("data:after")) << "the bytes the discard counted were sent";
    port.close();
}

// ---- On a network of loopback alone ----

// What a child that could not have a network of its own exits with.
constexpr int kNoNetworkOfItsOwn = 77;
// How long the cases may take when run again.
constexpr milliseconds kRerunLimit{100000};
constexpr milliseconds kRerunLook{20};

// Writes `text` to the file at `path`, whole (in the child of a fork: system calls only).
bool put(const char* path, const char* text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const auto size = static_cast<ssize_t>(std::strlen(text));
    const bool whole = ::write(fd, text, static_cast<std::size_t>(size)) == size;
    ::close(fd);
    return whole;
}

// Takes the calling process into a network of its own where loopback alone is up: as root,
// or as any user inside a user namespace of its own (mapped to itself). In the child of a
// fork of a program with threads, so only system calls.
bool enterNetworkOfLoopbackAlone(const char* uidMap, const char* gidMap) {
    if (::unshare(CLONE_NEWNET) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
        if (!put("/proc/self/uid_map", uidMap) || !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/gid_map", gidMap))
            return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq loopback{};
    std::memcpy(loopback.ifr_name, "lo", sizeof "lo");
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
    ::close(fd);
    return up;
}

// Runs this test program again with `filter` in a network of loopback alone; its exit
// status, or nothing where no such network can be made here.
std::optional<int> rerunOnLoopbackAlone(const std::string& filter) {
    const std::string uidMap = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
    const std::string gidMap = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
    std::string self = "/proc/self/exe";
    std::string filterArgument = "--gtest_filter=" + filter;
    char* const arguments[] = {self.data(), filterArgument.data(), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (!enterNetworkOfLoopbackAlone(uidMap.c_str(), gidMap.c_str())) ::_exit(kNoNetworkOfItsOwn);
        ::execv(self.c_str(), arguments);
        ::_exit(127);
    }
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && clock.elapsed() < kRerunLimit.count())
        std::this_thread::sleep_for(kRerunLook);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the cases did not end within " << kRerunLimit.count() << " ms";
        return -1;
    }
    if (!WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == kNoNetworkOfItsOwn) return std::nullopt;
    return WEXITSTATUS(status);
}

// A machine whose network is loopback alone (an isolated laptop on a plant's line, a
// package build's namespace) reaches a device server on itself as any other does: every
// case above runs again, in a network of its own with only loopback up.
TEST(Rfc2217LoopbackTest, EveryCaseHoldsOnANetworkOfLoopbackAlone) {
    const std::optional<int> status = rerunOnLoopbackAlone("Rfc2217PortTest.*");
    if (!status) GTEST_SKIP() << "no network namespace of the test's own can be made here";
    EXPECT_EQ(*status, 0) << "the cases failed on a network of loopback alone";
}

}  // namespace
}  // namespace panelsmith::platform::qt
