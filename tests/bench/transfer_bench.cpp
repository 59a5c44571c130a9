// Transfer benchmark: the real program retrieves and sends each image format against the
// simulated card on a paced line over a pty whose far end it holds, and this prints, per transfer,
// the wall time over the wire-time bound and the program's CPU time over the wall time.
//
//   transfer_bench PATH-OF-qrl-panelsmith
//
// The span measured is the line's: from the card's link-mode offer that the program
// answers to the program's SYN, as the card hears them. Its bound is the critical path
// of the conversation through that span (criticalPath below): the line carries both
// directions at once, so a frame waits only for what it answers, for the bytes ahead of
// it in its own direction (11 bits each at the speed in force) and for the pauses the
// link mandates (the card's reply, serial-number and flash-result delays, the program's
// 50 ms after its own acknowledgement once the card is identified). What crosses while
// another frame is on the critical path (the card's acknowledgements beside the
// program's next frame, its flash-write result beside the closing SYN, a keep-alive)
// adds nothing, so no correct program can come in under the bound: a ratio below 1.0
// is a fault of the bound. CPU time is the program's (all its threads) over the same
// span. Targets: wall within 1.05 of the bound, no repeated frame, CPU under 3 % of
// wall; the exit status is 1 when a transfer misses one.
//
// Each retrieve then runs again with the card's line behind a device server: ser2net
// (started here on loopback, in front of the same pty) and the program's Com 1
// rfc2217://127.0.0.1:PORT. Its wall time over the same retrieve's on the pty itself is
// printed; target at most 1.1.
//
// Then each retrieve runs once more, as the command line's get, with the network between
// the program and ser2net 40 ms long each way (a relay of the bench's own on loopback that
// holds every byte that long in each direction), the card speaking as the server opens its
// line. The span measured begins as the relay takes the program's first connection, so
// that a first offer the program let go by counts. Its bound is the same critical path with the network in it:
// one round trip for every turn of the dialogue (each frame that answers or waits for the
// other side's; two for each speed change, the server's word that the bytes before it
// have arrived and its confirmation of the speed), and the open's two turns through
// the relay (the line-settings option, the settings; the relay takes the connection at
// once) before the program's answer to the card's first offer in the span can leave.
// Target at most 1.1.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cardsim/cardsim.h"
#include "cardsim/pty_line.h"
#include "own_environment.h"
#include "link/link.h"
#include "platform/serial_port.h"

namespace {

using panelsmith::cardsim::Card;
using panelsmith::cardsim::CardModel;
using panelsmith::cardsim::CardOptions;
using panelsmith::cardsim::Direction;
using panelsmith::cardsim::TranscriptEntry;
using panelsmith::bench::ownEnvironment;
using panelsmith::platform::Millis;
using Micros = std::chrono::microseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr double kWallTarget = 1.05;
/// A retrieve through the device server against the same over the pty itself.
constexpr double kServerTarget = 1.1;
/// How long ser2net may take to listen.
constexpr Millis kServerStartLimit{10000};
constexpr double kCpuTarget = 0.03;
constexpr int kHighSpeed = 9600;
constexpr Millis kProgramLimit{60000};
/// The program's pause after its own ACK or NAK before a new message, once the card has
/// identified itself (before that new messages do not wait for it).
constexpr Millis kAckPause = panelsmith::link::kAckPauseInterval;
/// The card counts its delays in whole milliseconds of its clock, so each may end up to
/// this much early.
constexpr Micros kCardClockStep{1000};
/// The network's length each way, between the program and the device server, in the
/// retrieves over a long network.
constexpr Millis kOneWay{40};
/// The turns an open of a device server takes through the relay before the line is set
/// up: the line-settings option, the settings.
constexpr int kOpenTurns = 2;
/// A moment on the critical path that has not come: before every other, so it delays nothing.
constexpr Micros kNotYet = Micros::min();
// Message types the critical path tells apart.
constexpr int kSerialRequest = 1;
constexpr int kSerialNumber = 2;
constexpr int kIdentity = 4;
constexpr int kSetupImage = 24;
constexpr int kFlashResult = 25;

class BenchClock : public panelsmith::platform::Clock {
public:
    Millis now() const override {
        return std::chrono::duration_cast<Millis>(SteadyClock::now() - m_start);
    }
    Micros micros() const { return microsAt(SteadyClock::now()); }
    Micros microsAt(SteadyClock::time_point moment) const {
        return std::chrono::duration_cast<Micros>(moment - m_start);
    }

private:
    SteadyClock::time_point m_start = SteadyClock::now();
};

struct Case {
    std::string name;
    CardModel model;
    int version;
    bool send;
};

/// The program's CPU time so far, all threads, from the scheduler's own count.
Micros cpuOf(pid_t pid) {
    long long nanos = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        long long onCpu = 0;
        if (in >> onCpu) nanos += onCpu;
    }
    return Micros{nanos / 1000};
}

/// Starts `args` with exactly the environment `env`, its output (both streams) in `output`;
/// -1 and `error` set when it cannot start.
pid_t spawn(const std::vector<std::string>& args, std::vector<std::string> env, const char* output, int& error) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

/// The last `count` lines of a process's output, for a report of what went wrong.
std::string tailOf(const std::string& path, std::size_t count) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);) lines.push_back(text);
    std::string out;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += "\n    " + lines[i];
    return out.empty() ? "it printed nothing" : "its last lines:" + out;
}

/// How a process ended, as waitpid's status tells it.
std::string endOf(int status) {
    if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
    return "ended";
}

struct Result {
    bool ran = false;
    /// Why the case did not run (when it did not).
    std::string why;
    double wall = 0;   // seconds
    double bound = 0;  // seconds
    double cpu = 0;    // seconds
    int repeats = 0;
    std::size_t bytes = 0;
    std::string outcome;
    /// The image the card received (a send).
    std::vector<std::uint8_t> received;
};

/// Whether the card's transcript notes a frame as sent again.
bool isRepeat(const std::string& note) {
    return note.starts_with("repeat ") || note.find("(repeat)") != std::string::npos;
}

/// What a transcript entry of the span is, for the critical path.
enum class Frame { Other, Offer, CardAck, CardData, ProgramUnnumbered, ProgramAck, ProgramData, Syn };

Frame frameOf(const TranscriptEntry& entry) {
    const std::string& note = entry.note;
    if (entry.bytes.empty() || isRepeat(note)) return Frame::Other;
    const bool ack = note.starts_with("ACK ") || note.starts_with("NAK ");
    if (entry.direction == Direction::ToProgram) {
        if (note.starts_with("link-mode offer")) return Frame::Offer;
        if (ack) return Frame::CardAck;
        if (note.starts_with("data ")) return Frame::CardData;
        return Frame::Other;
    }
    if (note.starts_with("unnumbered [")) return Frame::ProgramUnnumbered;
    if (ack && note.find("bad check") == std::string::npos) return Frame::ProgramAck;
    if (note.starts_with("data ")) return Frame::ProgramData;
    if (note.starts_with("SYN: the program closes")) return Frame::Syn;
    return Frame::Other;
}

/// The message type in a transcript note ("data 0/1 [24 11 0 ...]"); -1 without one.
int messageTypeOf(const std::string& note) {
    const std::size_t open = note.find('[');
    return open == std::string::npos ? -1 : std::atoi(note.c_str() + open + 1);
}

/// The shortest time the conversation heard in [start, end] can take on the line: every
/// frame that the transfer needs, at the earliest moment the protocol lets it start.
///
/// Each direction carries one frame at a time, at the speed in force (11 bits a byte).
/// The card acknowledges a numbered frame once it has all of it; it replies to what it
/// heard after its reply delay, sends its serial number its serial delay after the
/// program acknowledged its identity, and has one data frame out at a time. The program
/// acknowledges the card's data frame once it has all of it, answers the card's frame
/// (the last one that reached it before it wrote), and sends a numbered frame only once
/// its previous numbered frame was acknowledged and, after the card's identity, no sooner
/// than 50 ms after its own last acknowledgement was written. It closes once it has the
/// card's image (a retrieve) or the acknowledgement of its own (a send). Repeats,
/// keep-alives and the card's flash-write result during a send are not needed and
/// cross beside the path. Times count from the offer's start.
/// The critical path from `start` to the program's SYN in `heard`; with `roundTrip`, a
/// network that long there and back between the program and the card's line (a device
/// server's), the span beginning as the program's connection was taken.
Micros criticalPath(const std::vector<TranscriptEntry>& heard, Micros start, Micros end, const CardOptions& options,
                    bool send, Micros roundTrip = Micros{0}) {
    using panelsmith::platform::wireTime;
    struct CardData {
        Micros reached;      // at the program, on the path
        Micros reachedReal;  // at the program, as it happened
        int type;
    };
    const auto after = [](Millis delay) { return std::max(Micros{0}, Micros{delay} - kCardClockStep); };

    const auto later = [](Micros moment, Micros delay) { return moment == kNotYet ? kNotYet : moment + delay; };
    // What the program does in answer to the card's line reaches that line a round trip
    // after what it answers.
    const auto heardBack = [&](Micros moment) { return later(moment, roundTrip); };
    bool offered = false;

    int baud = kHighSpeed;
    Micros cardFree{0}, programFree{0};  // when each direction is free on the path
    Micros cardFreeReal{0};
    std::vector<CardData> cardData;
    Micros lastFromCard{0};              // the card's last frame on the path, at the program
    Micros programFrame = kNotYet;       // the program's last frame on the path, at the card
    bool programFrameNumbered = false;
    bool programFrameUnacked = false;
    Micros cardAckedProgram = kNotYet;   // the card's ACK of that frame, at the program
    bool cardDataUnacked = false;
    Micros programAckedCard = kNotYet;   // the program's ACK of the card's last data frame, at the card
    Micros ackWritten = kNotYet;         // when the program's last ACK could be written
    bool identified = false;
    for (const TranscriptEntry& entry : heard) {
        const auto at = std::chrono::duration_cast<Micros>(entry.at);
        if (entry.note.starts_with("line now at")) {
            baud = std::atoi(entry.note.c_str() + 12);
            // A speed change is two turns with the server: its word that the bytes before
            // the change have reached it (the line must have sent them first), and its
            // confirmation of the speed, before the program sends on.
            if (at >= start && at <= end) programFree += 2 * roundTrip;
        }
        if (at < start || at > end) continue;
        const Micros wire = wireTime(entry.bytes.size(), baud);
        if (entry.direction == Direction::ToProgram && !entry.bytes.empty())
            cardFreeReal = std::max(cardFreeReal, at - start) + wire;
        const auto cardSends = [&](Micros ready) {
            cardFree = std::max(ready, cardFree) + wire;
            lastFromCard = cardFree;
            return cardFree;
        };
        const auto programSends = [&](Micros ready) {
            programFree = std::max(ready, programFree) + wire;
            return programFree;
        };
        switch (frameOf(entry)) {
            case Frame::Offer:
                // Only the first offer in the span is on the path, when the card made it: a
                // later one is answered only because the program let one go by.
                if (!offered) cardSends(at - start);
                offered = true;
                break;
            case Frame::CardAck:
                if (!programFrameUnacked) break;
                programFrameUnacked = false;
                cardAckedProgram = cardSends(programFrame);
                break;
            case Frame::CardData: {
                const int type = messageTypeOf(entry.note);
                if (send && type == kFlashResult) break;
                const bool serialAfterIdentity =
                    type == kSerialNumber && !cardData.empty() && cardData.back().type == kIdentity;
                Micros ready = serialAfterIdentity ? later(programAckedCard, after(options.serialDelay))
                                                   : later(programFrame, after(options.replyDelay));
                if (!cardData.empty()) ready = std::max(ready, programAckedCard);
                cardData.push_back({cardSends(ready), cardFreeReal, type});
                cardDataUnacked = true;
                break;
            }
            case Frame::ProgramUnnumbered:
                // Over a network, the program answers once its open has set the line up,
                // and its answer takes half a round trip to the card's line.
                programFrame = programSends(std::max(heardBack(lastFromCard), roundTrip * kOpenTurns + roundTrip / 2));
                programFrameNumbered = false;
                programFrameUnacked = false;
                break;
            case Frame::ProgramAck:
                if (!cardDataUnacked) break;
                cardDataUnacked = false;
                ackWritten = cardData.back().reached;
                if (cardData.back().type == kIdentity) identified = true;
                programAckedCard = programSends(heardBack(ackWritten));
                break;
            case Frame::ProgramData: {
                // The card's frame this one answers: the last that had reached the program
                // before the program wrote this one (at the latest its line time before the
                // card had all of it).
                const Micros written = at - start - wire - roundTrip;
                const CardData* answered = nullptr;
                for (const CardData& data : cardData)
                    if (data.reachedReal <= written) answered = &data;
                const int type = messageTypeOf(entry.note);
                // The program's serial number answers the card's request or its serial
                // number; any other is a keep-alive.
                const bool keepAlive = type == kSerialNumber && (!answered || (answered->type != kSerialRequest &&
                                                                               answered->type != kSerialNumber));
                if (keepAlive) break;
                Micros ready = answered ? answered->reached : Micros{0};
                if (programFrameNumbered) ready = std::max(ready, cardAckedProgram);
                ready = heardBack(ready);
                if (identified) ready = std::max(ready, heardBack(later(ackWritten, Micros{kAckPause})));
                programFrame = programSends(ready);
                programFrameNumbered = true;
                programFrameUnacked = true;
                cardAckedProgram = kNotYet;
                break;
            }
            case Frame::Syn: {
                Micros closesOn = send ? cardAckedProgram : kNotYet;
                if (!send && !cardData.empty() && cardData.back().type == kSetupImage)
                    closesOn = cardData.back().reached;
                return programSends(heardBack(closesOn));
            }
            case Frame::Other: break;
        }
    }
    return Micros{0};
}

/// A loopback TCP port nothing listens on now; 0 when none could be found.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0) ::close(probe);
    return port;
}

/// Whether something listens on loopback TCP port `port` (the system's table of sockets).
bool listening(int port) {
    std::ifstream table("/proc/net/tcp");
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, address, remote, state;
        if (fields >> slot >> address >> remote >> state && address == local && state == "0A") return true;
    }
    return false;
}

/// A network `oneWay` long each way in front of a server on loopback: a relay that takes
/// one connection on a loopback port of its own, connects to the server, and hands on
/// every byte each way `oneWay` after it came, in order.
class DelayingRelay {
public:
    DelayingRelay(int serverPort, Millis oneWay) : m_serverPort(serverPort), m_oneWay(oneWay) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~DelayingRelay() {
        m_ending = true;
        if (m_thread.joinable()) m_thread.join();
        for (int fd : {m_listener, m_ends[0], m_ends[1]})
            if (fd >= 0) ::close(fd);
    }
    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    /// The port the program connects to; 0 when the relay could not listen.
    int port() const { return m_port; }
    /// When the relay took its first connection, if it did.
    std::optional<SteadyClock::time_point> firstTaken() const {
        const std::lock_guard lock(m_mutex);
        return m_firstTaken;
    }

private:
    struct Held {
        SteadyClock::time_point due;
        std::vector<std::uint8_t> bytes;
    };

    void closeEnds() {
        for (int& fd : m_ends) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
        for (auto& held : m_held) held.clear();
    }

    void run() {
        while (!m_ending) {
            // The next moment something held is due, or a look at the ending flag.
            int wait = 50;
            const SteadyClock::time_point now = SteadyClock::now();
            for (const auto& held : m_held)
                if (!held.empty())
                    wait = std::min<int>(wait, static_cast<int>(std::max<long long>(
                                                   0, std::chrono::ceil<Millis>(held.front().due - now).count())));
            pollfd fds[3] = {{m_listener, POLLIN, 0}, {m_ends[0], POLLIN, 0}, {m_ends[1], POLLIN, 0}};
            ::poll(fds, 3, wait);
            if (fds[0].revents & POLLIN) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    {
                        const std::lock_guard lock(m_mutex);
                        if (!m_firstTaken) m_firstTaken = SteadyClock::now();
                    }
                    closeEnds();
                    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_in address{};
                    address.sin_family = AF_INET;
                    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    address.sin_port = htons(static_cast<std::uint16_t>(m_serverPort));
                    if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                        m_ends[0] = client;
                        m_ends[1] = server;
                    } else {
                        ::close(client);
                        if (server >= 0) ::close(server);
                    }
                }
            }
            // Bytes that came at one end are held for the other; an end closed closes both
            // once what it sent before has gone on.
            for (int from = 0; from < 2; ++from) {
                if (m_ends[from] < 0 || !(fds[from + 1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                std::uint8_t buffer[4096];
                const ssize_t got = ::recv(m_ends[from], buffer, sizeof buffer, 0);
                if (got <= 0) {
                    m_closing[from] = true;
                    continue;
                }
                m_held[from].push_back({SteadyClock::now() + m_oneWay, {buffer, buffer + got}});
            }
            const SteadyClock::time_point due = SteadyClock::now();
            for (int from = 0; from < 2; ++from) {
                auto& held = m_held[from];
                while (!held.empty() && held.front().due <= due && m_ends[1 - from] >= 0) {
                    [[maybe_unused]] const ssize_t sent =
                        ::send(m_ends[1 - from], held.front().bytes.data(), held.front().bytes.size(), MSG_NOSIGNAL);
                    held.pop_front();
                }
            }
            for (int from = 0; from < 2; ++from)
                if (m_closing[from] && m_held[from].empty()) {
                    m_closing[0] = m_closing[1] = false;
                    closeEnds();
                }
        }
    }

    const int m_serverPort;
    const Millis m_oneWay;
    int m_listener = -1;
    int m_port = 0;
    int m_ends[2] = {-1, -1};  // the program's connection, the server's
    std::deque<Held> m_held[2];  // from the program, from the server
    bool m_closing[2] = {false, false};
    std::atomic<bool> m_ending{false};
    mutable std::mutex m_mutex;
    std::optional<SteadyClock::time_point> m_firstTaken;
    std::thread m_thread;
};

/// ser2net on loopback in front of `device`; its process, and `port` its port, or -1 and
/// `why` set.
pid_t startServer(const std::filesystem::path& work, const std::string& device, const std::vector<std::string>& env,
                  int& port, std::string& why) {
    port = freePort();
    const std::filesystem::path config = work / "ser2net.yaml";
    std::ofstream(config) << "connection: &line\n  accepter: telnet(rfc2217),tcp,127.0.0.1," << port
                          // (no UUCP lock of the server's in the machine's /run/lock)
                          << "\n  connector: serialdev(nouucplock)," << device << ",9600n82,local\n";
    int error = 0;
    const std::string log = (work / "ser2net.log").string();
    const pid_t server = spawn({"ser2net", "-n", "-d", "-c", config.string(), "-P", (work / "ser2net.pid").string()},
                               env, log.c_str(), error);
    if (server < 0) {
        why = "ser2net could not be started (" + std::string(std::strerror(error)) + ")";
        return -1;
    }
    const SteadyClock::time_point deadline = SteadyClock::now() + kServerStartLimit;
    int status = 0;
    while (!listening(port)) {
        if (::waitpid(server, &status, WNOHANG) == server || SteadyClock::now() > deadline) {
            ::kill(server, SIGKILL);
            ::waitpid(server, &status, 0);
            why = "ser2net did not listen; " + tailOf(log, 4);
            return -1;
        }
        std::this_thread::sleep_for(Millis{10});
    }
    return server;
}

/// Runs `c` over the pty, or through ser2net (`throughServer`), or through ser2net with the
/// network `oneWay` long each way between it and the program.
Result runCase(const std::string& programPath, const Case& c, const std::filesystem::path& work,
               const std::vector<std::uint8_t>& image, bool throughServer = false, Millis oneWay = Millis{0}) {
    Result result;
    const std::string programEnd = (work / "com1").string();
    std::filesystem::remove(programEnd);
    const std::vector<std::string> env = ownEnvironment(work);
    int spawnError = 0;
    // The program's line: a pty whose program end is linked at com1, the card on its other
    // end here, nothing between (no process but the program has its end open).
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const char* slave = fd >= 0 && ::grantpt(fd) == 0 && ::unlockpt(fd) == 0 ? ::ptsname(fd) : nullptr;
    termios tio{};
    if (slave == nullptr || ::tcgetattr(fd, &tio) != 0 || (::cfmakeraw(&tio), ::tcsetattr(fd, TCSANOW, &tio)) != 0 ||
        ::symlink(slave, programEnd.c_str()) != 0) {
        result.why = std::string("no pty for the line (") + std::strerror(errno) + ")";
        if (fd >= 0) ::close(fd);
        return result;
    }
    // Over a long network the card speaks as the server opens its line, as a card that
    // wakes with its line does, and only while the line is open: it watches the line's
    // settings from the program's end, held open here (the server is the only program on
    // that end, and minds no other holder).
    const int programFd = oneWay > Millis{0} ? ::open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : fd;
    if (programFd < 0) {
        result.why = std::string("the line's far end could not be watched (") + std::strerror(errno) + ")";
        ::close(fd);
        std::filesystem::remove(programEnd);
        return result;
    }

    // Through a device server: ser2net opens the program's end, the program the server.
    std::string com1 = programEnd;
    pid_t server = -1;
    std::unique_ptr<DelayingRelay> relay;
    if (throughServer) {
        int port = 0;
        server = startServer(work, programEnd, env, port, result.why);
        if (server < 0) {
            ::close(fd);
            std::filesystem::remove(programEnd);
            return result;
        }
        if (oneWay > Millis{0}) {
            relay = std::make_unique<DelayingRelay>(port, oneWay);
            port = relay->port();
        }
        com1 = "rfc2217://127.0.0.1:" + std::to_string(port);
    }
    const std::filesystem::path config = work / "config" / "Ombrix";
    std::filesystem::create_directories(config);
    std::ofstream(config / "Panelsmith.conf") << "[Ports]\nCOM1=" << com1 << "\nCOM2=" << (work / "none").string()
                                              << "\n[File]\nComm=1\nCardType=" << (c.model == CardModel::Z411 ? 2 : 1)
                                              << "\n";

    BenchClock clock;
    CardOptions options;
    options.model = c.model;
    options.pacedLine = true;
    if (oneWay > Millis{0}) options.offerCutAtOpen = 0;
    if (c.send)
        options.setupVersion = c.version;
    else
        options.image = image;
    Card card(options, clock);
    std::vector<TranscriptEntry> heard;
    card.onTranscript = [&](const TranscriptEntry& entry) { heard.push_back(entry); };
    panelsmith::cardsim::PtyLine line(card, fd, programFd);

    const std::string log = (work / "program.log").string();
    std::vector<std::string> programEnv = env;
    programEnv.push_back(std::string("PANELSMITH_SCRIPT=") + (c.send ? "send;exit" : "get;exit"));
    // Over a long network, the command line's get (the window tests its ports as it
    // starts, in a session of its own before the get's).
    const std::string got = (work / "got.qcx").string();
    std::filesystem::remove(got);
    const std::vector<std::string> args = oneWay > Millis{0} && !c.send
                                              ? std::vector<std::string>{programPath, "get", "--port", com1, got}
                                              : std::vector<std::string>{programPath};
    const pid_t program = spawn(args, programEnv, log.c_str(), spawnError);
    if (program < 0) result.why = "the program could not be started (" + std::string(std::strerror(spawnError)) + ")";
    // The span: from the offer the program answers to the program's SYN.
    std::optional<Micros> start, end;
    Micros cpuStart{0}, cpuEnd{0};
    std::size_t answeredOffers = 0;
    const SteadyClock::time_point deadline = SteadyClock::now() + kProgramLimit;
    int status = 0;
    bool timedOut = false;
    while (program > 0) {
        line.step(Millis{50});
        if (!start && card.stage() != panelsmith::cardsim::Stage::Offering) {
            // The offer just answered is the last one the card sent.
            for (auto it = heard.rbegin(); it != heard.rend(); ++it)
                if (it->direction == Direction::ToProgram && it->note.starts_with("link-mode offer")) {
                    start = std::chrono::duration_cast<Micros>(it->at);
                    break;
                }
            cpuStart = cpuOf(program);
            ++answeredOffers;
        }
        if (start && !end && card.closes() > 0) {
            end = clock.micros();
            cpuEnd = cpuOf(program);
        }
        if (::waitpid(program, &status, WNOHANG) == program) break;
        if (SteadyClock::now() > deadline) {
            timedOut = true;
            ::kill(program, SIGKILL);
            ::waitpid(program, &status, 0);
            break;
        }
    }
    if (card.receivedImage()) result.received = *card.receivedImage();
    if (server > 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    if (programFd != fd) ::close(programFd);
    ::close(fd);
    std::filesystem::remove(programEnd);
    if (program < 0) return result;
    if (!start || !end) {
        const std::string how = timedOut ? "was stopped after " + std::to_string(kProgramLimit.count() / 1000) + " s"
                                         : endOf(status);
        result.why = std::string("the program ") + how +
                     (!start ? " without answering the card's offer" : " without closing the connection") +
                     "; " + tailOf(log, 8);
        return result;
    }

    for (const TranscriptEntry& entry : heard) {
        const auto at = std::chrono::duration_cast<Micros>(entry.at);
        if (at < *start || at > *end || entry.bytes.empty()) continue;
        if (isRepeat(entry.note)) ++result.repeats;
        result.bytes += entry.bytes.size();
    }
    // Over a long network the span begins as the program's connection was taken.
    if (relay && relay->firstTaken()) start = clock.microsAt(*relay->firstTaken());
    const Micros bound = criticalPath(heard, *start, *end, options, c.send, 2 * Micros{oneWay});
    if (bound <= Micros{0}) {
        result.why = "the card's transcript holds no closing SYN in the span measured";
        return result;
    }
    result.ran = true;
    result.wall = std::chrono::duration<double>(*end - *start).count();
    result.bound = std::chrono::duration<double>(bound).count();
    result.cpu = std::chrono::duration<double>(cpuEnd - cpuStart).count();
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);)
        if (text.starts_with("box: ")) result.outcome = text.substr(5, text.find(" | ") - 5);
    if (args.size() > 1) result.outcome = "get " + endOf(status) + (std::filesystem::exists(got) ? ", file written" : "");
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: transfer_bench PATH-OF-qrl-panelsmith\n", stderr);
        return 2;
    }
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("transfer_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    // Each send first: the image the card received from it is the one it serves to the
    // retrieve that follows (an image the program builds is one it shows).
    const Case cases[] = {
        {"send format 11", CardModel::Z410, 11, true}, {"retrieve format 11", CardModel::Z410, 11, false},
        {"send format 10", CardModel::Z410, 10, true}, {"retrieve format 10", CardModel::Z410, 10, false},
        {"send dual v3", CardModel::Z411, 3, true},    {"retrieve dual v3", CardModel::Z411, 3, false},
        {"send dual v2", CardModel::Z411, 2, true},    {"retrieve dual v2", CardModel::Z411, 2, false},
    };
    std::vector<std::uint8_t> image;
    std::vector<std::pair<std::string, double>> retrieved;  // each retrieve's wall time over the pty
    std::vector<std::vector<std::uint8_t>> served;          // and the image it was served
    std::printf("%-20s %6s %9s %9s %10s %8s %7s  %s\n", "transfer", "bytes", "bound s", "wall s", "wall/bound",
                "repeats", "cpu %", "outcome");
    bool met = true;
    for (const Case& c : cases) {
        const Result r = runCase(argv[1], c, work, image);
        if (c.send) image = r.received;
        if (!c.send) {
            served.push_back(image);
            retrieved.emplace_back(c.name, r.ran ? r.wall : 0.0);
        }
        if (!r.ran) {
            std::printf("%-20s did not run: %s\n", c.name.c_str(), r.why.c_str());
            met = false;
            continue;
        }
        const double ratio = r.wall / r.bound;
        const double cpu = r.cpu / r.wall;
        const bool ok = ratio <= kWallTarget && r.repeats == 0 && cpu < kCpuTarget;
        met = met && ok;
        std::printf("%-20s %6zu %9.3f %9.3f %10.3f %8d %7.2f  %s%s\n", c.name.c_str(), r.bytes, r.bound, r.wall, ratio,
                    r.repeats, cpu * 100, r.outcome.c_str(), ok ? "" : "  (target missed)");
        std::fflush(stdout);
    }

    // The retrieves again, through ser2net on this machine.
    std::printf("\n%-32s %9s %9s %9s %7s  %s\n", "through a device server", "pty s", "server s", "ratio", "cpu %",
                "outcome");
    std::size_t next = 0;
    for (const Case& c : cases) {
        if (c.send) continue;
        const auto& [name, overPty] = retrieved[next];
        const std::string shown = name + " via ser2net";
        if (overPty <= 0) {
            ++next;
            continue;  // said above
        }
        const Result r = runCase(argv[1], c, work, served[next], true);
        ++next;
        if (!r.ran) {
            std::printf("%-32s did not run: %s\n", shown.c_str(), r.why.c_str());
            met = false;
            continue;
        }
        const double ratio = r.wall / overPty;
        const bool ok = ratio <= kServerTarget && r.repeats == 0;
        met = met && ok;
        std::printf("%-32s %9.3f %9.3f %9.3f %7.2f  %s%s\n", shown.c_str(), overPty, r.wall, ratio, r.cpu / r.wall * 100,
                    r.outcome.c_str(), ok ? "" : "  (target missed)");
        std::fflush(stdout);
    }
    // The retrieves through ser2net with the network between it and the program long.
    std::printf("\n%-32s %9s %9s %10s %8s  %s\n", ("with " + std::to_string(kOneWay.count()) + " ms each way").c_str(),
                "bound s", "wall s", "wall/bound", "repeats", "outcome");
    next = 0;
    for (const Case& c : cases) {
        if (c.send) continue;
        const std::string shown = retrieved[next].first + " via ser2net";
        const Result r = runCase(argv[1], c, work, served[next], true, kOneWay);
        ++next;
        if (!r.ran) {
            std::printf("%-32s did not run: %s\n", shown.c_str(), r.why.c_str());
            met = false;
            continue;
        }
        const double ratio = r.wall / r.bound;
        const bool ok = ratio <= kServerTarget && r.repeats == 0;
        met = met && ok;
        std::printf("%-32s %9.3f %9.3f %10.3f %8d  %s%s\n", shown.c_str(), r.bound, r.wall, ratio, r.repeats,
                    r.outcome.c_str(), ok ? "" : "  (target missed)");
        std::fflush(stdout);
    }
    std::filesystem::remove_all(work);
    return met ? 0 : 1;
}
