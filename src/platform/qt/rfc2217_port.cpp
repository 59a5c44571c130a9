#include "platform/qt/rfc2217_port.h"

#include <gensio/gensio.h>
#include <gensio/gensio_addr.h>
#include <gensio/sergensio.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/network_port.h"
#include "platform/system_text.h"

// A gensio's own event handler, which gensio_class.h declares for those who write
// gensio classes; that header is C that C++ cannot read (a parameter named "typename").
extern "C" gensio_event gensio_get_cb(struct gensio* io);

namespace panelsmith::platform::qt {

namespace {

using SteadyClock = std::chrono::steady_clock;

/// How long the program's end waits for gensio's thread to close the last connections.
constexpr gensio_time kEndCloseLimit{2, 0};
/// The most the port keeps of what the server says before the line is set up (its
/// refusal in words is a line).
constexpr std::size_t kHeardBeforeSetUp = 512;
/// The most bytes handed to gensio in one write.
constexpr std::size_t kWriteChunk = 4096;

/// The line's settings besides the speed, as the option numbers them.
constexpr unsigned kDataBits = 8;
constexpr unsigned kStopBits = 2;

/// Where gensio's thread sends its news: an object of the user-interface thread that
/// lives as long as its port.
class Inbox final : public QObject {
public:
    explicit Inbox(Rfc2217Port& port) : port(port) {}
    Rfc2217Port& port;
};

}  // namespace

/// One address of a device server, as the program's own lookup found it: handed to gensio
/// as it stands, so that gensio looks nothing up again (its lookup asks only for the
/// address families the machine has an address of besides loopback, and a machine with
/// loopback alone has none).
struct Rfc2217Port::ServerAddress {
    int nettype = GENSIO_NETTYPE_IPV4;
    /// An in_addr, or a whole sockaddr_in6 (which keeps the scope of a link-local address).
    std::array<unsigned char, sizeof(sockaddr_in6)> raw{};
    gensiods size = 0;
    unsigned port = 0;
};

/// One connection to a device server, shared by the port (on the user-interface thread)
/// and gensio's thread. `mutex` guards what both touch; the gensio handles and the
/// answers awaited are gensio's thread's alone. No gensio call is made with `mutex` held.
struct Rfc2217Port::Connection {
    enum class Phase { Connecting, Open, Failed };
    /// A stretch of the outgoing stream: bytes, a speed change (baud > 0), or a purge of
    /// what the server holds for its line.
    struct Out {
        int baud = 0;
        bool purge = false;
        std::vector<std::uint8_t> bytes;
        /// Which stretch of bytes it is: gensio's thread, which hands bytes on without
        /// the mutex, takes them off only from the stretch they came from (a discard may
        /// have thrown that away meanwhile, and a write begun another).
        std::uint64_t stretch = 0;
    };

    std::mutex mutex;
    // ---- Shared, under `mutex`.
    Phase phase = Phase::Connecting;
    PortFault fault;  ///< why the connection failed (Failed)
    std::deque<Out> out;
    std::size_t outBytes = 0;      ///< bytes in `out`
    std::uint64_t stretches = 0;   ///< stretches of bytes begun in `out`
    std::uint64_t handedOn = 0;    ///< bytes gensio has taken, since the open
    std::uint64_t serverHas = 0;   ///< of those, the bytes the server said it read
    std::uint64_t purgedUpTo = 0;  ///< bytes handed on before the last purge: never put on the line
    SteadyClock::time_point lineFreeAt{};  ///< when the server's line has sent those, at the latest
    int lineBaud = kConnectionBaud;           ///< the speed the server last confirmed
    bool settingsAsked = false;    ///< the open's settings went to the server
    std::vector<std::uint8_t> received;
    Inbox* inbox = nullptr;        ///< where news goes; null once the port let go
    bool newsPosted = false;

    // ---- gensio's thread only.
    gensio* io = nullptr;
    sergensio* sio = nullptr;
    std::vector<ServerAddress> addresses;  ///< the server's, tried in turn
    /// What the server sent before the line was set up, as it came (Telnet's own bytes
    /// and all), up to kHeardBeforeSetUp: what the Telnet client took, then what it was
    /// offered last and left (which comes again, unless the connection ends first); and
    /// the Telnet client's own handler of it.
    std::vector<std::uint8_t> heard;
    std::vector<std::uint8_t> heardLeft;
    gensio_event telnetEvent = nullptr;
    void* telnetData = nullptr;
    int openBaud = kConnectionBaud;
    bool letGo = false;            ///< the port no longer wants it
    bool closing = false;
    int settingsAwaited = 0;       ///< answers to the open's settings still to come
    /// Speeds asked, in order (0: a question that only marks how far the server has read,
    /// with the bytes handed on before it; one that holds the stream back until answered).
    struct Asked {
        unsigned baud;
        std::uint64_t marks;
        bool holds = false;
    };
    std::deque<Asked> baudAsked;
    /// The bytes handed on before the latest question: each question marks how far the
    /// server has read once it answers, and the questions go one behind the other, each
    /// as soon as there is something new to mark, without waiting for the answer before.
    std::uint64_t askedUpTo = 0;
    /// Speed changes and purges out: nothing more goes until the server has answered each
    /// (a speed change that it set it, a purge a question asked behind it).
    int holdsOut = 0;
    bool writeBlocked = false;     ///< gensio took less than offered; it says when it takes more

    /// Posts a queued call to the port, once until it has taken the news in.
    void tellPort() {
        if (!inbox || newsPosted) return;
        newsPosted = true;
        Inbox* to = inbox;
        QMetaObject::invokeMethod(to, [to] { to->port.takeNews(); }, Qt::QueuedConnection);
    }
};

namespace {

using Connection = Rfc2217Port::Connection;

void dropGensioLog(gensio_os_funcs*, gensio_log_levels, const char*, va_list) {}
void onWakeSignal(int) {}

/// gensio's thread, one for the program: it runs gensio's event loop and the tasks the
/// ports hand it. Started at the first open of a network port.
class GensioThread {
public:
    /// The thread, or null when gensio could not start (`error` then says why).
    static GensioThread* instance(std::string& error) {
        static GensioThread thread;
        error = thread.m_error;
        return thread.m_os ? &thread : nullptr;
    }

    /// Runs `task` on gensio's thread, soon.
    void submit(std::function<void()> task) {
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        gensio_os_funcs_wake(m_os, m_waiter);
    }

    gensio_os_funcs* os() const { return m_os; }

    /// Keeps `connection` alive while gensio may call back with it (gensio's thread).
    void keep(const std::shared_ptr<Connection>& connection) { m_live.insert(connection); }
    /// gensio will not call back with `connection` any more (gensio's thread).
    void release(Connection* connection) {
        std::erase_if(m_live, [&](const auto& kept) { return kept.get() == connection; });
        if (m_ending && m_live.empty()) gensio_os_funcs_wake(m_os, m_waiter);
    }

    /// Closes the connection's gensio and lets it go once gensio is done with it
    /// (gensio's thread).
    void closeAndRelease(Connection& connection);

private:
    GensioThread() {
        // gensio wakes its thread with this signal while the thread waits (it is open
        // only then); anywhere else it is blocked or does nothing.
        struct sigaction wake {};
        wake.sa_handler = onWakeSignal;
        sigemptyset(&wake.sa_mask);
        sigaction(GENSIO_DEF_WAKE_SIG, &wake, nullptr);
        int err = gensio_default_os_hnd(GENSIO_DEF_WAKE_SIG, &m_os);
        if (err != 0) {
            m_error = gensio_err_to_str(err);
            m_os = nullptr;
            return;
        }
        gensio_os_funcs_set_vlog(m_os, dropGensioLog);
        m_waiter = gensio_os_funcs_alloc_waiter(m_os);
        if (!m_waiter) {
            m_error = gensio_err_to_str(GE_NOMEM);
            gensio_os_funcs_free(m_os);
            m_os = nullptr;
            return;
        }
        m_thread = std::thread([this] { run(); });
    }

    ~GensioThread() {
        if (!m_os) return;
        submit([this] {
            m_ending = true;
            const auto live = m_live;
            for (const auto& connection : live) closeAndRelease(*connection);
        });
        m_thread.join();
        m_graveyard.clear();
        gensio_os_funcs_free_waiter(m_os, m_waiter);
        gensio_os_funcs_free(m_os);
    }

    void run() {
        // A write to a connection the server has closed fails with EPIPE rather than
        // ending the program; the wake signal stays blocked but in gensio's waits.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGPIPE);
        sigaddset(&blocked, GENSIO_DEF_WAKE_SIG);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        for (;;) {
            if (m_ending) {
                // The program ends: the last closes get a bounded while.
                gensio_time limit = kEndCloseLimit;
                while (!m_live.empty() && gensio_os_funcs_wait(m_os, m_waiter, 1, &limit) == 0) runTasks();
                return;
            }
            gensio_os_funcs_wait(m_os, m_waiter, 1, nullptr);
            runTasks();
        }
    }

    void runTasks() {
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks) task();
    }

    static void closeDone(gensio* io, void* data);

    gensio_os_funcs* m_os = nullptr;
    gensio_waiter* m_waiter = nullptr;
    std::string m_error;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    // gensio's thread only.
    std::set<std::shared_ptr<Connection>> m_live;
    /// Connections whose gensio was freed in the middle of its own close: gensio may still
    /// hold them for a moment, so they are kept to the program's end.
    std::vector<std::shared_ptr<Connection>> m_graveyard;
    bool m_ending = false;

    friend GensioThread& gensioThread();
};

GensioThread& gensioThread() {
    std::string unused;
    return *GensioThread::instance(unused);
}

void GensioThread::closeDone(gensio* io, void* data) {
    auto* connection = static_cast<Connection*>(data);
    gensio_free(io);
    connection->io = nullptr;
    gensioThread().release(connection);
}

void GensioThread::closeAndRelease(Connection& connection) {
    connection.letGo = true;
    if (connection.closing) return;
    connection.closing = true;
    if (!connection.io) {
        release(&connection);
        return;
    }
    if (gensio_close(connection.io, closeDone, &connection) != 0) {
        // Already closing by itself: gensio frees it when done, calling nothing more of
        // ours that is not kept alive meanwhile.
        gensio_free(connection.io);
        connection.io = nullptr;
        for (const auto& kept : m_live)
            if (kept.get() == &connection) m_graveyard.push_back(kept);
        release(&connection);
    }
}

// ---- gensio's thread ----

/// The kind of fault an error of gensio's at the open is.
PortFaultKind openFaultKind(int err) {
    switch (err) {
        case GE_CONNREFUSE: return PortFaultKind::ConnectionRefused;
        case GE_HOSTDOWN:
        case GE_TIMEDOUT:
        case GE_UNKNOWN_NAME_ERROR:
        case GE_NAME_ERROR:
        case GE_NAME_SERVER_FAILURE:
        case GE_NAME_INVALID:
        case GE_NAME_NET_NOT_UP:
        case GE_NOTFOUND: return PortFaultKind::Unreachable;
        case GE_REMCLOSE: return PortFaultKind::ConnectionLost;
        default: return PortFaultKind::Other;
    }
}

PortFault faultOf(PortFaultKind kind, std::string text) {
    PortFault fault;
    fault.kind = kind;
    fault.systemText = std::move(text);
    return fault;
}

/// What `heard` (a Telnet stream) carries for the line, Telnet's commands and option
/// talk left out.
std::vector<std::uint8_t> telnetData(const std::vector<std::uint8_t>& heard) {
    constexpr std::uint8_t kIac = 255, kSe = 240, kSb = 250, kWill = 251, kDont = 254;
    std::vector<std::uint8_t> data;
    for (std::size_t at = 0; at < heard.size();) {
        if (heard[at] != kIac) {
            data.push_back(heard[at++]);
            continue;
        }
        const std::uint8_t command = at + 1 < heard.size() ? heard[at + 1] : 0;
        if (command == kIac) {
            data.push_back(kIac);
            at += 2;
        } else if (command == kSb) {
            at += 2;
            while (at + 1 < heard.size() && !(heard[at] == kIac && heard[at + 1] == kSe)) at += heard[at] == kIac ? 2 : 1;
            at += 2;
        } else {
            at += command >= kWill && command <= kDont ? 3 : 2;
        }
    }
    return data;
}

/// Why a server closed the connection before the line was set up (`closed`), from what
/// it sent first: a server that cannot serve the line says so in a line of text and
/// closes (ser2net: "Device open failure: Value or file not found", "Port already in
/// use"), where a card speaks in frames. Nothing, or anything but such a line: `closed`.
PortFault serverRefusal(const PortFault& closed, const std::vector<std::uint8_t>& heard) {
    std::string words;
    for (std::uint8_t byte : telnetData(heard)) {
        if (byte == '\r' || byte == '\n') {
            if (!words.empty() && words.back() != ' ') words += ' ';
            continue;
        }
        if (byte < ' ' || byte > '~') return closed;
        words += static_cast<char>(byte);
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    if (words.empty()) return closed;
    std::string lower = words;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return faultOf(lower.find("in use") != std::string::npos ? PortFaultKind::ServerLineInUse
                                                              : PortFaultKind::ServerDeviceFailed,
                   words);
}

std::string notAnswered(int err) { return std::string("the device server did not answer: ") + gensio_err_to_str(err); }

/// Ends the connection with `fault` and tells the port. A server that closed it before
/// the line was set up may have said why (serverRefusal).
void fail(Connection& connection, PortFault fault) {
    {
        const std::lock_guard lock(connection.mutex);
        if (connection.phase == Connection::Phase::Failed) return;
        if (connection.phase == Connection::Phase::Connecting && fault.kind == PortFaultKind::ConnectionLost) {
            std::vector<std::uint8_t> heard = connection.heard;
            heard.insert(heard.end(), connection.heardLeft.begin(), connection.heardLeft.end());
            fault = serverRefusal(fault, heard);
        }
        connection.phase = Connection::Phase::Failed;
        connection.fault = std::move(fault);
        connection.out.clear();
        connection.outBytes = 0;
        connection.tellPort();
    }
    gensioThread().closeAndRelease(connection);
}

void askMark(Connection& connection);
void pump(Connection& connection);
void purgeOutput(Connection& connection);

/// Speeds asked: answers to the open's speed, to a speed change, or to a marking question.
void baudAnswered(sergensio*, int err, unsigned int baud, void* data) {
    auto& connection = *static_cast<Connection*>(data);
    if (connection.closing || connection.baudAsked.empty()) return;
    const Connection::Asked asked = connection.baudAsked.front();
    connection.baudAsked.pop_front();
    const bool opening = connection.settingsAwaited > 0;
    if (err != 0) {
        // (A speed change unanswered is refused; the server has not closed the connection.)
        const PortFaultKind kind = opening           ? PortFaultKind::SettingsRefused
                                   : asked.baud != 0 ? PortFaultKind::SpeedRefused
                                                     : PortFaultKind::ConnectionLost;
        fail(connection, faultOf(kind, notAnswered(err)));
        return;
    }
    if (asked.baud != 0 && baud != asked.baud) {
        const std::string kept = std::to_string(asked.baud) + " baud, it kept " + std::to_string(baud);
        if (opening)
            fail(connection, faultOf(PortFaultKind::SettingsRefused, "the program asked the device server for " + kept));
        else
            fail(connection, faultOf(PortFaultKind::SpeedRefused, "the program asked for " + kept));
        return;
    }
    {
        const std::lock_guard lock(connection.mutex);
        if (asked.marks > connection.serverHas) {
            // Everything handed on before the question has reached the server; from now
            // on it takes at most its line time (at the speed it goes out at) to leave.
            // What a purge behind it threw away takes none.
            const std::uint64_t from = std::max(connection.serverHas, connection.purgedUpTo);
            const std::uint64_t arrived = asked.marks > from ? asked.marks - from : 0;
            connection.lineFreeAt = std::max(connection.lineFreeAt, SteadyClock::now()) +
                                    wireTime(static_cast<std::size_t>(arrived), connection.lineBaud);
            connection.serverHas = asked.marks;
            connection.tellPort();
        }
        if (asked.baud != 0) connection.lineBaud = static_cast<int>(baud);
    }
    if ((asked.baud == 0 && !asked.holds) || opening) return;
    // A speed change is set, or the server has read a purge: what was written after it
    // may go.
    --connection.holdsOut;
    pump(connection);
}

/// The open's other settings: each answer must be the value asked.
void settingAnswered(Connection& connection, int err, unsigned int value, unsigned int asked, const char* what) {
    if (connection.closing) return;
    if (err != 0 || value != asked) {
        fail(connection, faultOf(PortFaultKind::SettingsRefused,
                                 err != 0 ? std::string("the device server did not set the ") + what + ": " +
                                                gensio_err_to_str(err)
                                          : std::string("the device server would not set the ") + what));
        return;
    }
    if (--connection.settingsAwaited > 0) return;
    const std::lock_guard lock(connection.mutex);
    connection.phase = Connection::Phase::Open;
    connection.tellPort();
}

void dataBitsAnswered(sergensio*, int err, unsigned int value, void* data) {
    settingAnswered(*static_cast<Connection*>(data), err, value, kDataBits, "data bits");
}
void parityAnswered(sergensio*, int err, unsigned int value, void* data) {
    settingAnswered(*static_cast<Connection*>(data), err, value, SERGENSIO_PARITY_NONE, "parity");
}
void stopBitsAnswered(sergensio*, int err, unsigned int value, void* data) {
    settingAnswered(*static_cast<Connection*>(data), err, value, kStopBits, "stop bits");
}
void flowAnswered(sergensio*, int err, unsigned int value, void* data) {
    settingAnswered(*static_cast<Connection*>(data), err, value, SERGENSIO_FLOWCONTROL_NONE, "flow control");
}
void openBaudAnswered(sergensio* sio, int err, unsigned int baud, void* data) {
    auto& connection = *static_cast<Connection*>(data);
    baudAnswered(sio, err, baud, data);
    if (!connection.closing && err == 0) settingAnswered(connection, 0, 0, 0, "speed");
}

/// Asks the server for its speed when bytes were handed on since the last question: its
/// answer says it has read them. The question goes right behind them, whatever is still
/// unanswered: the answer then comes one round trip after the bytes, before anything the
/// card says to them (a wait for the line to drain spends no round trip of its own).
void askMark(Connection& connection) {
    if (connection.closing || !connection.sio) return;
    std::uint64_t handedOn = 0;
    {
        const std::lock_guard lock(connection.mutex);
        if (connection.phase != Connection::Phase::Open || connection.handedOn <= connection.askedUpTo) return;
        handedOn = connection.handedOn;
    }
    connection.baudAsked.push_back({0, handedOn});
    if (sergensio_baud(connection.sio, 0, baudAnswered, &connection) != 0) {
        connection.baudAsked.pop_back();
        fail(connection, faultOf(PortFaultKind::ConnectionLost, "the server takes no more questions"));
        return;
    }
    connection.askedUpTo = handedOn;
}

/// Hands the outgoing stream to gensio, up to a speed change that waits for its answer
/// or as far as gensio takes it.
void pump(Connection& connection) {
    while (!connection.closing && connection.holdsOut == 0 && !connection.writeBlocked) {
        Connection::Out next;
        {
            const std::lock_guard lock(connection.mutex);
            if (connection.phase != Connection::Phase::Open || connection.out.empty()) break;
            Connection::Out& front = connection.out.front();
            next.baud = front.baud;
            next.purge = front.purge;
            next.stretch = front.stretch;
            const std::size_t size = std::min(front.bytes.size(), kWriteChunk);
            next.bytes.assign(front.bytes.begin(), front.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        }
        if (next.purge) {
            {
                const std::lock_guard lock(connection.mutex);
                if (!connection.out.empty() && connection.out.front().stretch == next.stretch) connection.out.pop_front();
            }
            // (It holds the stream back until the server has read it.)
            purgeOutput(connection);
            continue;
        }
        if (next.baud > 0) {
            std::uint64_t handedOn = 0;
            {
                const std::lock_guard lock(connection.mutex);
                handedOn = connection.handedOn;
            }
            connection.baudAsked.push_back({static_cast<unsigned>(next.baud), handedOn});
            if (sergensio_baud(connection.sio, static_cast<unsigned>(next.baud), baudAnswered, &connection) != 0) {
                connection.baudAsked.pop_back();
                fail(connection, faultOf(PortFaultKind::SpeedRefused, "the server takes no speed change"));
                return;
            }
            // Its answer marks the bytes before it too.
            connection.askedUpTo = handedOn;
            ++connection.holdsOut;
            const std::lock_guard lock(connection.mutex);
            connection.out.pop_front();
            break;
        }
        gensiods taken = 0;
        const int err = gensio_write(connection.io, &taken, next.bytes.data(), next.bytes.size(), nullptr);
        if (err != 0) {
            fail(connection, faultOf(PortFaultKind::ConnectionLost, gensio_err_to_str(err)));
            return;
        }
        {
            const std::lock_guard lock(connection.mutex);
            connection.handedOn += taken;
            // Unless a discard threw the stretch away while gensio took the bytes (they
            // left all the same, and what is queued now is none of theirs).
            if (!connection.out.empty() && connection.out.front().stretch == next.stretch) {
                Connection::Out& front = connection.out.front();
                front.bytes.erase(front.bytes.begin(), front.bytes.begin() + static_cast<std::ptrdiff_t>(taken));
                if (front.bytes.empty()) connection.out.pop_front();
                connection.outBytes -= taken;
            }
        }
        if (taken < next.bytes.size()) {
            connection.writeBlocked = true;
            gensio_set_write_callback_enable(connection.io, true);
        }
    }
    askMark(connection);
}

/// Asks the server to throw away what it holds for its line (RFC 2217 PURGE-DATA): it
/// reads the request after every byte handed on before it, and, as nothing more goes until
/// it has answered a question asked behind the request, before any handed on after.
void purgeOutput(Connection& connection) {
    if (connection.closing || !connection.sio) return;
    std::uint64_t handedOn = 0;
    {
        const std::lock_guard lock(connection.mutex);
        connection.purgedUpTo = connection.handedOn;
        connection.lineFreeAt = std::min(connection.lineFreeAt, SteadyClock::now());
        handedOn = connection.handedOn;
    }
    if (sergensio_flush(connection.sio, SERGENSIO_FLUSH_XMIT_BUFFER) != 0) {
        fail(connection, faultOf(PortFaultKind::ConnectionLost, "the server takes no purge"));
        return;
    }
    // gensio may put the request on the wire behind bytes written after it, which the
    // purge would then throw away too (the SYN that follows a stopped send): nothing more
    // goes until the server has answered a question asked behind the request, which it
    // reads after it.
    connection.baudAsked.push_back({0, handedOn, true});
    if (sergensio_baud(connection.sio, 0, baudAnswered, &connection) != 0) {
        connection.baudAsked.pop_back();
        fail(connection, faultOf(PortFaultKind::ConnectionLost, "the server takes no more questions"));
        return;
    }
    connection.askedUpTo = handedOn;
    ++connection.holdsOut;
}

int ioEvent(gensio* io, void* data, int event, int err, unsigned char* buf, gensiods* buflen, const char* const*) {
    auto& connection = *static_cast<Connection*>(data);
    switch (event) {
        case GENSIO_EVENT_READ: {
            if (err != 0) {
                gensio_set_read_callback_enable(io, false);
                fail(connection, faultOf(PortFaultKind::ConnectionLost, err == GE_REMCLOSE ? "" : gensio_err_to_str(err)));
                return 0;
            }
            const std::lock_guard lock(connection.mutex);
            // The line is the connection's from the moment it is made: a device server opens
            // its line for each connection (as ser2net does), and a card that speaks as its
            // line opens says its first words while the settings are still being agreed.
            // They are kept for the port, which takes them in once the open is over.
            if (connection.phase != Connection::Phase::Failed && connection.inbox)
                connection.received.insert(connection.received.end(), buf, buf + *buflen);
            connection.tellPort();
            return 0;
        }
        case GENSIO_EVENT_WRITE_READY:
            gensio_set_write_callback_enable(io, false);
            connection.writeBlocked = false;
            pump(connection);
            return 0;
        default: return GE_NOTSUP;
    }
}

/// Sets the line up for the connection: the speed and framing are asked for; the
/// connection is open once the server has said it set each.
void setUpLine(Connection& connection) {
    if (connection.closing) return;
    // No purge is asked of the server: ser2net stops reading its line after one, and a
    // card's first offer may already be on its way.
    connection.settingsAwaited = 5;
    {
        const std::lock_guard lock(connection.mutex);
        connection.settingsAsked = true;
    }
    connection.baudAsked.push_back({static_cast<unsigned>(connection.openBaud), 0});
    const bool asked =
        sergensio_baud(connection.sio, static_cast<unsigned>(connection.openBaud), openBaudAnswered, &connection) == 0 &&
        sergensio_datasize(connection.sio, kDataBits, dataBitsAnswered, &connection) == 0 &&
        sergensio_parity(connection.sio, SERGENSIO_PARITY_NONE, parityAnswered, &connection) == 0 &&
        sergensio_stopbits(connection.sio, kStopBits, stopBitsAnswered, &connection) == 0 &&
        sergensio_flowcontrol(connection.sio, SERGENSIO_FLOWCONTROL_NONE, flowAnswered, &connection) == 0;
    if (!asked) {
        // gensio goes on without the line-settings option both where the server refused it
        // (a plain Telnet or TCP port) and where it said nothing at all until gensio's wait
        // for the answer ran out: that server did not answer.
        fail(connection, connection.heard.empty() && connection.heardLeft.empty()
                             ? faultOf(PortFaultKind::Unreachable, "it took the connection and said nothing")
                             : faultOf(PortFaultKind::SettingsRefused,
                                       "the device server does not offer line settings (RFC 2217)"));
    }
}

void opened(gensio* io, int err, void* data) {
    auto& connection = *static_cast<Connection*>(data);
    if (connection.closing) return;
    if (err != 0) {
        fail(connection, faultOf(openFaultKind(err), gensio_err_to_str(err)));
        return;
    }
    if (connection.letGo) {
        gensioThread().closeAndRelease(connection);
        return;
    }
    connection.sio = gensio_to_sergensio(io);
    gensio_set_read_callback_enable(io, true);
    if (!connection.sio) {
        fail(connection, faultOf(PortFaultKind::SettingsRefused, "the device server takes no line settings"));
        return;
    }
    setUpLine(connection);
}

/// The TCP connection's events, on their way to the Telnet client: what the server sent
/// before the line was set up is kept (Connection::heard).
int serverSaid(gensio* io, void* data, int event, int err, unsigned char* buf, gensiods* buflen,
               const char* const* auxdata) {
    auto& connection = *static_cast<Connection*>(data);
    const gensiods offered = buflen ? *buflen : 0;
    const int result = connection.telnetEvent(io, connection.telnetData, event, err, buf, buflen, auxdata);
    if (event != GENSIO_EVENT_READ || err != 0 || !buf || !buflen) return result;
    const std::lock_guard lock(connection.mutex);
    if (connection.phase != Connection::Phase::Connecting) return result;
    // *buflen now says how much the Telnet client took; the rest comes again, but not
    // where the connection ends first (a server that said why and closed, while the
    // Telnet client was still busy with its option talk): that rest is kept apart.
    const std::size_t taken = std::min<std::size_t>(*buflen, offered);
    const std::size_t room = kHeardBeforeSetUp - std::min(kHeardBeforeSetUp, connection.heard.size());
    connection.heard.insert(connection.heard.end(), buf, buf + std::min(taken, room));
    connection.heardLeft.assign(buf + taken, buf + taken + std::min<std::size_t>(offered - taken, kHeardBeforeSetUp));
    return result;
}

/// The connection's gensio: Telnet with the line-settings option over TCP to the server's
/// addresses, which TCP tries in turn. gensio's own lookup is left out (see ServerAddress).
int allocateGensio(Connection& connection, gensio_os_funcs* os) {
    gensio_addr* addresses = nullptr;
    int err = connection.addresses.empty() ? GE_INVAL : 0;
    for (const Rfc2217Port::ServerAddress& each : connection.addresses) {
        gensio_addr* one = nullptr;
        err = gensio_addr_create(os, each.nettype, each.raw.data(), each.size, each.port, &one);
        if (err != 0) break;
        gensio_addr* all = addresses ? gensio_addr_cat(addresses, one) : one;
        if (addresses) {
            gensio_addr_free(addresses);
            gensio_addr_free(one);
        }
        addresses = all;
        if (!addresses) err = GE_NOMEM;
        if (err != 0) break;
    }
    gensio* tcp = nullptr;
    const char* const noArguments[] = {nullptr};
    if (err == 0) err = gensio_terminal_alloc("tcp", addresses, noArguments, os, nullptr, nullptr, &tcp);
    if (addresses) gensio_addr_free(addresses);
    if (err != 0) return err;
    const char* const telnetArguments[] = {"rfc2217", nullptr};
    err = gensio_filter_alloc("telnet", tcp, telnetArguments, os, ioEvent, &connection, &connection.io);
    if (err != 0) {
        gensio_free(tcp);
        return err;
    }
    // What the server says reaches the Telnet client through the port first, which keeps
    // what came before the line was set up: the Telnet client hands nothing on before its
    // option talk is over, and nothing at all when the server closes the connection
    // meanwhile, which is when a server says why it cannot serve the line.
    connection.telnetEvent = gensio_get_cb(tcp);
    connection.telnetData = gensio_get_user_data(tcp);
    if (connection.telnetEvent) gensio_set_callback(tcp, serverSaid, &connection);
    return 0;
}

void startOpen(const std::shared_ptr<Connection>& connection) {
    GensioThread& thread = gensioThread();
    thread.keep(connection);
    if (connection->letGo) {
        thread.release(connection.get());
        return;
    }
    int err = allocateGensio(*connection, thread.os());
    if (err != 0) {
        connection->io = nullptr;
        fail(*connection, faultOf(openFaultKind(err), gensio_err_to_str(err)));
        return;
    }
    err = gensio_open(connection->io, opened, connection.get());
    if (err != 0) fail(*connection, faultOf(openFaultKind(err), gensio_err_to_str(err)));
}

/// A host name's lookup by the system's resolver, on a thread of its own. The resolver
/// keeps no limit of ours: with name servers that never answer it tries each again for
/// 20 s and more, and nothing stops it. So the open waits for the lookup only as long as
/// its own limit allows (and not at all once the program ends), and a lookup still
/// running then is left to finish by itself, its result thrown away.
struct HostLookup {
    std::mutex mutex;
    bool done = false;
    /// The addresses found, in the resolver's order of preference; none when the lookup
    /// failed.
    std::vector<Rfc2217Port::ServerAddress> addresses;
    /// Why the lookup failed, in the operator's words.
    std::string problem;
    /// Woken when the lookup is done; null once the open no longer waits for it.
    Inbox* waiter = nullptr;
};

/// Why getaddrinfo's `error` found no address, in the operator's words.
std::string lookupProblem(int error, int systemError) {
    switch (error) {
        case EAI_AGAIN: return "no name server answered (" + std::string(gai_strerror(error)) + ")";
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
#endif
            return "no host of that name is known (" + std::string(gai_strerror(error)) + ")";
        case EAI_SYSTEM: return errorText(systemError);
        default: return gai_strerror(error);
    }
}

/// Looks `address`'s host up with `flags` (AI_NUMERICHOST: an address, answered at once);
/// fills `lookup` in.
void lookUpHost(HostLookup& lookup, const NetworkPortAddress& address, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(address.host.c_str(), nullptr, &hints, &found);
    const int systemError = errno;
    std::vector<Rfc2217Port::ServerAddress> addresses;
    for (const addrinfo* each = error == 0 ? found : nullptr; each; each = each->ai_next) {
        Rfc2217Port::ServerAddress server;
        server.port = address.port;
        if (each->ai_family == AF_INET && each->ai_addrlen >= sizeof(sockaddr_in)) {
            const in_addr& raw = reinterpret_cast<const sockaddr_in*>(each->ai_addr)->sin_addr;
            server.size = sizeof raw;
            std::memcpy(server.raw.data(), &raw, sizeof raw);
        } else if (each->ai_family == AF_INET6 && each->ai_addrlen >= sizeof(sockaddr_in6)) {
            server.nettype = GENSIO_NETTYPE_IPV6;
            server.size = sizeof(sockaddr_in6);
            std::memcpy(server.raw.data(), each->ai_addr, sizeof(sockaddr_in6));
        } else {
            continue;
        }
        addresses.push_back(server);
    }
    if (found) freeaddrinfo(found);
    const std::lock_guard lock(lookup.mutex);
    lookup.done = true;
    lookup.addresses = std::move(addresses);
    if (lookup.addresses.empty())
        lookup.problem = error != 0 ? lookupProblem(error, systemError) : "it has no address the program can reach";
    if (Inbox* to = lookup.waiter) QMetaObject::invokeMethod(to, [] {}, Qt::QueuedConnection);
}

PortFault nameNotLookedUp(const std::string& host, std::string why) {
    PortFault fault = faultOf(PortFaultKind::NameNotLookedUp, std::move(why));
    fault.host = host;
    return fault;
}

}  // namespace

// ---- The user-interface thread ----

Rfc2217Port::Rfc2217Port(const EventPump& events) : m_events(events), m_inbox(std::make_unique<Inbox>(*this)) {}

Rfc2217Port::~Rfc2217Port() {
    letGo(m_connection);
}

void Rfc2217Port::letGo(std::shared_ptr<Connection>& connection) {
    if (!connection) return;
    {
        const std::lock_guard lock(connection->mutex);
        connection->inbox = nullptr;
    }
    std::string error;
    if (GensioThread* thread = GensioThread::instance(error))
        thread->submit([connection] { gensioThread().closeAndRelease(*connection); });
    connection.reset();
}

bool Rfc2217Port::open(const std::string& device, int baud) {
    close();
    m_openFault = {};
    m_lossFault = {};
    const NetworkPortParse parse = parseNetworkPort(device);
    if (!parse.address) {
        m_openFault = faultOf(PortFaultKind::Other, "not a device server's address: " + parse.problem);
        return false;
    }
    std::string error;
    GensioThread* thread = GensioThread::instance(error);
    if (!thread) {
        m_openFault = faultOf(PortFaultKind::Other, "the network library could not start: " + error);
        return false;
    }
    // The open's limit counts from here: the name's lookup is part of it.
    const QDeadlineTimer deadline(kServerOpenLimit, Qt::PreciseTimer);
    m_opening = true;
    const std::vector<ServerAddress> addresses = lookUp(*parse.address, deadline);
    if (addresses.empty()) {
        m_opening = false;
        return false;
    }
    startConnection(addresses, baud);
    return waitForOpen(addresses, baud, deadline);
}

std::vector<Rfc2217Port::ServerAddress> Rfc2217Port::lookUp(const NetworkPortAddress& address, const QDeadlineTimer& deadline) {
    // An address needs no name server: it is answered at once, here.
    auto lookup = std::make_shared<HostLookup>();
    lookUpHost(*lookup, address, AI_NUMERICHOST);
    if (!lookup->addresses.empty()) return lookup->addresses;

    lookup = std::make_shared<HostLookup>();
    lookup->waiter = static_cast<Inbox*>(m_inbox.get());
    std::thread([lookup, address] { lookUpHost(*lookup, address, 0); }).detach();
    const auto done = [&] {
        const std::lock_guard lock(lookup->mutex);
        return lookup->done;
    };
    waitUntil(deadline, done);
    const std::lock_guard lock(lookup->mutex);
    lookup->waiter = nullptr;
    if (!lookup->addresses.empty()) return lookup->addresses;
    if (lookup->done)
        m_openFault = nameNotLookedUp(address.host, lookup->problem);
    else if (m_events.shuttingDown())
        m_openFault = faultOf(PortFaultKind::Other, "the program is ending");
    else
        m_openFault = nameNotLookedUp(address.host, "no name server answered within " +
                                                        std::to_string(kServerOpenLimit.count() / 1000) + " seconds");
    return {};
}

void Rfc2217Port::waitUntil(const QDeadlineTimer& deadline, const std::function<bool()>& over) {
    // The wait runs the events, but the operator's input waits: the window stays drawn,
    // and nothing the operator does can start another open meanwhile. A timer wakes the
    // wait at the deadline when nothing else comes.
    QTimer wake;
    wake.setSingleShot(true);
    while (!over() && !deadline.hasExpired() && !m_events.shuttingDown()) {
        if (!wake.isActive()) wake.start(std::max<qint64>(1, deadline.remainingTime()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
}

void Rfc2217Port::startConnection(const std::vector<ServerAddress>& addresses, int baud) {
    auto connection = std::make_shared<Connection>();
    connection->addresses = addresses;
    connection->openBaud = baud;
    connection->lineBaud = baud;
    connection->inbox = static_cast<Inbox*>(m_inbox.get());
    m_connection = connection;
    gensioThread().submit([connection] { startOpen(connection); });
}

bool Rfc2217Port::waitForOpen(const std::vector<ServerAddress>& addresses, int baud, const QDeadlineTimer& deadline) {
    std::shared_ptr<Connection> connection = m_connection;
    const auto phase = [&] {
        const std::lock_guard lock(connection->mutex);
        return connection->phase;
    };
    // The server's last words on why it would not serve the line (its line in use), where
    // it gave any: the answer, whatever a later attempt came to before the limit (a
    // connection closed without a word, or cut short by the limit).
    std::optional<PortFault> saidWhy;
    for (;;) {
        waitUntil(deadline, [&] { return m_connection != connection || phase() != Connection::Phase::Connecting; });
        // A server that closes the connection before the line is set up may still be
        // ending the one before (ser2net ends its side a moment after the program has,
        // and a send's verify connects again at once; it may say its line is in use): the
        // open tries again, within its limit, after a pause. One that said it cannot
        // open its serial device is not asked again: that is the answer.
        bool closedByServer = false;
        PortFault closed;
        if (m_connection == connection) {
            const std::lock_guard lock(connection->mutex);
            closed = connection->fault;
            closedByServer = connection->phase == Connection::Phase::Failed &&
                             (closed.kind == PortFaultKind::ConnectionLost || closed.kind == PortFaultKind::ServerLineInUse);
        }
        if (closedByServer && closed.kind == PortFaultKind::ServerLineInUse) saidWhy = closed;
        if (!closedByServer || m_events.shuttingDown() || deadline.remainingTimeAsDuration() <= kServerReconnectPause)
            break;
        letGo(m_connection);
        const QDeadlineTimer pause(kServerReconnectPause, Qt::PreciseTimer);
        waitUntil(pause, [] { return false; });
        if (deadline.hasExpired() || m_events.shuttingDown()) {
            m_opening = false;
            m_openFault = saidWhy.value_or(closed);
            return false;
        }
        startConnection(addresses, baud);
        connection = m_connection;
    }
    m_opening = false;
    if (m_connection != connection) {
        m_openFault = faultOf(PortFaultKind::Other, "the open was abandoned");
        return false;
    }
    {
        const std::lock_guard lock(connection->mutex);
        connection->newsPosted = false;
        if (connection->phase == Connection::Phase::Open) {
            m_baud = baud;
            m_received.clear();
            // Bytes that came once the line was set up, while the open held the news
            // back, are told now: nothing else would announce them until more came.
            if (!connection->received.empty()) connection->tellPort();
            return true;
        }
        if (connection->phase == Connection::Phase::Failed) {
            m_openFault = saidWhy && connection->fault.kind == PortFaultKind::ConnectionLost ? *saidWhy
                                                                                              : connection->fault;
        } else if (m_events.shuttingDown()) {
            m_openFault = faultOf(PortFaultKind::Other, "the program is ending");
        } else if (saidWhy) {
            m_openFault = *saidWhy;
        } else if (connection->settingsAsked) {
            // The server took the connection but left the settings unanswered: the reason
            // gensio gives when its own wait for them ends, whichever wait ends first.
            m_openFault = faultOf(PortFaultKind::SettingsRefused, notAnswered(GE_TIMEDOUT));
        } else {
            m_openFault = faultOf(PortFaultKind::Unreachable,
                                  "no answer within " + std::to_string(kServerOpenLimit.count() / 1000) + " seconds");
        }
    }
    letGo(m_connection);
    return false;
}

void Rfc2217Port::close() {
    letGo(m_connection);
    m_received.clear();
}

void Rfc2217Port::takeNews() {
    if (!m_connection) return;
    bool failed = false;
    bool arrived = false;
    {
        const std::lock_guard lock(m_connection->mutex);
        // News of an open under way is the open's to take: its wait looks at the
        // connection after each event. The next news is told again, so that the wait
        // wakes for it (the line set up, after the card's first words).
        m_connection->newsPosted = false;
        if (m_opening || m_connection->phase == Connection::Phase::Connecting) return;
        arrived = !m_connection->received.empty();
        m_received.insert(m_received.end(), m_connection->received.begin(), m_connection->received.end());
        m_connection->received.clear();
        if (m_connection->phase == Connection::Phase::Failed) {
            failed = true;
            m_lossFault = m_connection->fault;
        }
    }
    if (failed) {
        // The server is gone or refused the line: the port closes, as a local device
        // that vanished does; the bytes that came before are dropped with it.
        letGo(m_connection);
        m_received.clear();
        return;
    }
    // As a local device's: not again while the handler (or a wait nested in it) runs; the
    // reader looks for waiting bytes after its wait.
    if (!arrived || !onReadyRead || m_inReadyRead) return;
    m_inReadyRead = true;
    onReadyRead();
    m_inReadyRead = false;
}

bool Rfc2217Port::setBaudRate(int baud) {
    if (!m_connection || baud <= 0) return false;
    {
        const std::lock_guard lock(m_connection->mutex);
        m_connection->out.push_back({baud, {}});
    }
    m_baud = baud;
    std::string error;
    GensioThread::instance(error)->submit([connection = m_connection] { pump(*connection); });
    return true;
}

std::size_t Rfc2217Port::bytesToWrite() {
    if (!m_connection) return 0;
    const std::lock_guard lock(m_connection->mutex);
    return m_connection->outBytes;
}

std::size_t Rfc2217Port::bytesQueuedBySystem() {
    if (!m_connection) return 0;
    const std::lock_guard lock(m_connection->mutex);
    const auto unread = static_cast<std::size_t>(m_connection->handedOn - m_connection->serverHas);
    const SteadyClock::time_point now = SteadyClock::now();
    if (m_connection->lineFreeAt <= now) return unread;
    // The bytes still on the server's line, from the time their line takes.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(m_connection->lineFreeAt - now);
    const std::chrono::microseconds perByte = wireTime(1, m_connection->lineBaud);
    const auto onLine = static_cast<std::size_t>((left.count() + perByte.count() - 1) / std::max<long long>(1, perByte.count()));
    return unread + onLine;
}

std::size_t Rfc2217Port::discardOutput() {
    if (!m_connection) return 0;
    std::size_t dropped = 0;
    {
        const std::lock_guard lock(m_connection->mutex);
        // A speed change still queued stays: the bytes after it are spoken at that speed.
        for (Connection::Out& out : m_connection->out) {
            dropped += out.bytes.size();
            out.bytes.clear();
        }
        std::erase_if(m_connection->out, [](const Connection::Out& out) { return out.baud == 0; });
        m_connection->outBytes = 0;
        // The purge goes in the stream, so that nothing written after it can leave before it.
        m_connection->out.push_back({.purge = true, .stretch = ++m_connection->stretches});
    }
    std::string error;
    GensioThread::instance(error)->submit([connection = m_connection] { pump(*connection); });
    return dropped;
}

std::optional<std::uint8_t> Rfc2217Port::readByte() {
    if (!m_connection || m_received.empty()) return std::nullopt;
    const std::uint8_t byte = m_received.front();
    m_received.pop_front();
    return byte;
}

bool Rfc2217Port::write(std::span<const std::uint8_t> bytes) {
    if (!m_connection) return false;
    if (bytes.empty()) return true;
    {
        const std::lock_guard lock(m_connection->mutex);
        if (m_connection->phase != Connection::Phase::Open) {
            m_lossFault = m_connection->fault;
            return false;
        }
        auto& out = m_connection->out;
        if (out.empty() || out.back().baud > 0 || out.back().purge) out.push_back({.stretch = ++m_connection->stretches});
        out.back().bytes.insert(out.back().bytes.end(), bytes.begin(), bytes.end());
        m_connection->outBytes += bytes.size();
    }
    std::string error;
    GensioThread::instance(error)->submit([connection = m_connection] { pump(*connection); });
    return true;
}

}  // namespace panelsmith::platform::qt
