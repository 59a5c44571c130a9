// Transfer benchmark: the real program retrieves and sends each image format against the
// simulated card on a paced line over a socat pty pair, and this prints, per transfer,
// the wall time over the wire-time bound and the program's CPU time over the wall time.
//
//   transfer_bench PATH-OF-qrl-panelsmith
//
// The span measured is the line's: from the card's link-mode offer that the program
// answers to the program's SYN, as the card hears them. Its bound is every byte heard
// in that span at 11 bits at the speed it crossed at, plus the pauses the link mandates:
// the card's reply and serial-number delays and the program's 50 ms pause after its own
// acknowledgements before a new message, all one after the other (the card's
// acknowledgements cross during its reply delays, so a transfer may come in under the
// bound; anything the program adds shows above it). CPU time is the program's (all its threads)
// over the same span. Targets: wall within 1.05 of the bound, no repeated frame, CPU
// under 3 % of wall; the exit status is 1 when a transfer misses one.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cardsim/cardsim.h"
#include "cardsim/pty_line.h"
#include "link/link.h"
#include "platform/serial_port.h"

extern char** environ;

namespace {

using panelsmith::cardsim::Card;
using panelsmith::cardsim::CardModel;
using panelsmith::cardsim::CardOptions;
using panelsmith::cardsim::Direction;
using panelsmith::cardsim::TranscriptEntry;
using panelsmith::platform::Millis;
using Micros = std::chrono::microseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr double kWallTarget = 1.05;
constexpr double kCpuTarget = 0.03;
constexpr int kHighSpeed = 9600;
constexpr Millis kProgramLimit{60000};
/// The program's pause after its own ACK or NAK before a new message.
constexpr Millis kAckPause = panelsmith::link::kAckPauseInterval;

class BenchClock : public panelsmith::platform::Clock {
public:
    Millis now() const override {
        return std::chrono::duration_cast<Millis>(SteadyClock::now() - m_start);
    }
    Micros micros() const { return std::chrono::duration_cast<Micros>(SteadyClock::now() - m_start); }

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

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* output) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

struct Result {
    bool ran = false;
    double wall = 0;   // seconds
    double bound = 0;  // seconds
    double cpu = 0;    // seconds
    int repeats = 0;
    std::size_t bytes = 0;
    std::string outcome;
    /// The image the card received (a send).
    std::vector<std::uint8_t> received;
};

Result runCase(const std::string& programPath, const Case& c, const std::filesystem::path& work,
               const std::vector<std::uint8_t>& image) {
    Result result;
    const std::string cardEnd = (work / "card").string();
    const std::string programEnd = (work / "com1").string();
    std::filesystem::remove(cardEnd);
    std::filesystem::remove(programEnd);
    const pid_t socat = spawn({"socat", "pty,raw,echo=0,link=" + cardEnd, "pty,raw,echo=0,link=" + programEnd}, {},
                              (work / "socat.log").c_str());
    for (int i = 0; i < 200 && !(std::filesystem::exists(cardEnd) && std::filesystem::exists(programEnd)); ++i)
        std::this_thread::sleep_for(Millis{10});
    const int holder = ::open(programEnd.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const int fd = ::open(cardEnd.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const int programFd = ::open(programEnd.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (socat < 0 || holder < 0 || fd < 0 || programFd < 0 || !panelsmith::cardsim::configureLine(fd, kHighSpeed)) {
        std::fprintf(stderr, "bench: no pty pair (is socat installed?)\n");
        return result;
    }

    const std::filesystem::path config = work / "config" / "Ombrix";
    std::filesystem::create_directories(config);
    std::ofstream(config / "Panelsmith.conf") << "[Ports]\nCOM1=" << programEnd << "\nCOM2=" << (work / "none").string()
                                              << "\n[File]\nComm=1\nCardType=" << (c.model == CardModel::Z411 ? 2 : 1)
                                              << "\n";

    BenchClock clock;
    CardOptions options;
    options.model = c.model;
    options.pacedLine = true;
    if (c.send)
        options.setupVersion = c.version;
    else
        options.image = image;
    Card card(options, clock);
    std::vector<TranscriptEntry> heard;
    card.onTranscript = [&](const TranscriptEntry& entry) { heard.push_back(entry); };
    panelsmith::cardsim::PtyLine line(card, fd, programFd);

    const std::string log = (work / "program.log").string();
    const pid_t program = spawn({programPath}, {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (work / "config").string(),
                                                std::string("PANELSMITH_SCRIPT=") + (c.send ? "send;exit" : "get;exit")},
                                log.c_str());
    // The span: from the offer the program answers to the program's SYN.
    std::optional<Micros> start, end;
    Micros cpuStart{0}, cpuEnd{0};
    std::size_t answeredOffers = 0;
    const SteadyClock::time_point deadline = SteadyClock::now() + kProgramLimit;
    int status = 0;
    for (;;) {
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
            ::kill(program, SIGKILL);
            ::waitpid(program, &status, 0);
            break;
        }
    }
    if (card.receivedImage()) result.received = *card.receivedImage();
    ::close(fd);
    ::close(programFd);
    ::close(holder);
    ::kill(socat, SIGTERM);
    ::waitpid(socat, nullptr, 0);
    if (!start || !end) return result;

    // The bound: every byte heard in the span at its speed, and the mandated pauses.
    Micros bound{0};
    int baud = kHighSpeed;
    bool programAckedLast = false;
    for (const TranscriptEntry& entry : heard) {
        if (entry.note.starts_with("line now at")) baud = std::atoi(entry.note.c_str() + 12);
        const auto at = std::chrono::duration_cast<Micros>(entry.at);
        if (at < *start || at > *end || entry.bytes.empty()) continue;
        if (entry.note.find("(repeat)") != std::string::npos || entry.note.starts_with("repeat ")) ++result.repeats;
        result.bytes += entry.bytes.size();
        bound += panelsmith::platform::wireTime(entry.bytes.size(), baud);
        const bool programData = entry.direction == Direction::ToCard && entry.note.starts_with("data ");
        if (programData && programAckedLast) bound += kAckPause;
        if (entry.direction == Direction::ToCard) programAckedLast = entry.note.starts_with("ACK");
        // The card's pauses: a reply after acknowledging, the serial number after its identity.
        if (entry.direction == Direction::ToProgram && entry.note.starts_with("data ")) {
            bound += entry.note.find("[2 ") != std::string::npos && entry.note.find("[2 ") < 12 ? options.serialDelay
                                                                                                   : options.replyDelay;
        }
    }
    result.ran = true;
    result.wall = std::chrono::duration<double>(*end - *start).count();
    result.bound = std::chrono::duration<double>(bound).count();
    result.cpu = std::chrono::duration<double>(cpuEnd - cpuStart).count();
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);)
        if (text.starts_with("box: ")) result.outcome = text.substr(5, text.find(" | ") - 5);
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
    std::printf("%-20s %6s %9s %9s %10s %8s %7s  %s\n", "transfer", "bytes", "bound s", "wall s", "wall/bound",
                "repeats", "cpu %", "outcome");
    bool met = true;
    for (const Case& c : cases) {
        const Result r = runCase(argv[1], c, work, image);
        if (c.send) image = r.received;
        if (!r.ran) {
            std::printf("%-20s did not run\n", c.name.c_str());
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
    std::filesystem::remove_all(work);
    return met ? 0 : 1;
}
