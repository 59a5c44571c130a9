// cardsim: plays a card on a serial device, e.g. one end of a socat pty pair:
//
//   socat -d -d pty,raw,echo=0,link=/tmp/card pty,raw,echo=0,link=/tmp/program &
//   cardsim /tmp/card --card z411 --transcript - &
//   (point the program's COM1 at /tmp/program)
//
// socat holds the master and the slave of each pty, which the program takes for the
// line's other end, as it takes any bridge that offers a virtual serial port. Behind the
// bridge the card cannot see the program's line settings and takes it to talk at the
// card's own speed; with --owns-line the card makes the program's pty itself and sees
// them, nothing between the two.
//
// The line is paced (pty_line.h): each byte takes its time at the speed it is sent at.
// Plain POSIX: termios for the line, ppoll() for waiting, no toolkit.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cardsim/cardsim.h"
#include "cardsim/pty_line.h"

namespace {

using panelsmith::cardsim::Bytes;
using panelsmith::cardsim::Card;
using panelsmith::cardsim::CardModel;
using panelsmith::cardsim::CardOptions;
using panelsmith::platform::Millis;

constexpr int kExitUsage = 2;
constexpr int kExitDevice = 3;
constexpr int kExitVanished = 4;
constexpr int kIdleWaitMs = 1000;
/// How long a stopped card still lets the program's last bytes cross: a close's SYN
/// takes 9 ms at 1200 baud.
constexpr std::chrono::milliseconds kFinishLimit{1000};
constexpr std::size_t kMaxImageFile = 4096;
/// The largest number any option takes.
constexpr int kLargestNumber = 100000;

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

const char* const kUsage =
    "usage: cardsim DEVICE [options]\n"
    "  --card z410|z411|sid        the card on the line (default z410)\n"
    "  --image FILE                image served to a retrieve (type 24 first)\n"
    "  --version N                 setup version answered to a send announcement\n"
    "  --result N                  flash-write result after an image (default 0)\n"
    "  --keep-sent                 keep an image received and serve it to later retrieves\n"
    "  --alter-stored OFFSET:VALUE keep an image received with byte OFFSET (0 the type)\n"
    "                              stored as VALUE (implies --keep-sent)\n"
    "  --serial-first              send the card's serial number instead of asking\n"
    "  --serial-delay MS           pause before the serial number after the identity (200)\n"
    "  --result-delay MS           pause before the flash-write result (0)\n"
    "  --image-delay MS            further pause before the image of a retrieve (0)\n"
    "  --image-crosses-next-frame  once due, the image starts as the program's next frame\n"
    "                              reaches the card (the two cross on the line)\n"
    "  --chatter MS                once ready, send a message of no meaning this often\n"
    "  --stale-answer-every MS     answer a request only with copies numbered with the\n"
    "                              sequence the program just left: one due this long\n"
    "                              after the request and after each copy, sent with the\n"
    "                              program's next new frame, before its acknowledgement\n"
    "  --strays-at-open            send three stray bytes as the program's port opens,\n"
    "                              then nothing (needs --program-line)\n"
    "  --offer-cut-at-open K       offer only while the program's port is open, the first\n"
    "                              offer after each opening from byte K on (needs\n"
    "                              --program-line)\n"
    "  --fault KIND:TYPE[:COUNT]   inject a fault; repeatable. KIND: nak dropack ignore\n"
    "                              withhold corrupt wrongseq wrongversion syn stray vanish\n"
    "                              quiet cut reboot;\n"
    "                              TYPE a message type or 'any'; COUNT -1 = always\n"
    "  --program-line PATH         the program's end of the pty pair: its line settings\n"
    "                              (read, never its bytes) give the program's speed; the\n"
    "                              card then has that end open, which qrl-panelsmith\n"
    "                              refuses as another program's (use --owns-line)\n"
    "  --owns-line                 DEVICE is made here: a pty of the card's own whose\n"
    "                              program end is linked at DEVICE, nothing between the\n"
    "                              two ends; its settings are the program's\n"
    "  --transcript FILE           record both directions ('-' = standard output)\n"
    "  --save-image FILE           write the last image received to FILE\n"
    "  --exit-after-closes N       end after the program has closed N connections\n";

class SteadyClock : public panelsmith::platform::Clock {
public:
    Millis now() const override {
        return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - m_start);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

bool readFile(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes.size() <= kMaxImageFile;
}

// A whole decimal number in lowest..highest.
bool parseNumber(const char* text, int lowest, int highest, int& value) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < lowest || number > highest) return false;
    value = static_cast<int>(number);
    return true;
}

// A whole number of milliseconds from `lowest` on.
bool parseMillis(const char* text, int lowest, Millis& value) {
    int number = 0;
    if (!parseNumber(text, lowest, kLargestNumber, number)) return false;
    value = Millis{number};
    return true;
}

// What the command line asks for: the device, the card, and what the run does around it.
struct Run {
    std::string device;
    CardOptions options;
    std::string transcriptPath;
    std::string programLinePath;
    std::string saveImagePath;
    int exitAfterCloses = 0;
    bool ownsLine = false;
};

// One option: a flag, or an option followed by its value. `take` sets it in the run
// (`value` null for a flag), false when the value is bad.
struct Option {
    std::string_view name;
    bool hasValue;
    bool (*take)(Run& run, const char* value);
};

constexpr Option kOptions[] = {
    {"--serial-first", false, [](Run& r, const char*) { r.options.sendsSerialFirst = true; return true; }},
    {"--keep-sent", false, [](Run& r, const char*) { r.options.keepsReceived = true; return true; }},
    {"--alter-stored", true,
     [](Run& r, const char* v) {
         const std::string text = v;
         const std::size_t colon = text.find(':');
         int offset = 0;
         int value = 0;
         if (colon == std::string::npos || !parseNumber(text.substr(0, colon).c_str(), 0, kLargestNumber, offset) ||
             !parseNumber(text.substr(colon + 1).c_str(), 0, 255, value))
             return false;
         r.options.keepsReceived = true;
         r.options.storesAltered = CardOptions::AlteredByte{static_cast<std::size_t>(offset), static_cast<std::uint8_t>(value)};
         return true;
     }},
    {"--image-crosses-next-frame", false, [](Run& r, const char*) { r.options.imageCrossesNextFrame = true; return true; }},
    {"--strays-at-open", false, [](Run& r, const char*) { r.options.straysAtOpen = true; return true; }},
    {"--owns-line", false, [](Run& r, const char*) { r.ownsLine = true; return true; }},
    {"--card", true,
     [](Run& r, const char* v) {
         const std::string_view model = v;
         if (model == "z410") r.options.model = CardModel::Z410;
         else if (model == "z411") r.options.model = CardModel::Z411;
         else if (model == "sid") r.options.model = CardModel::Sid;
         else return false;
         return true;
     }},
    {"--image", true, [](Run& r, const char* v) { return readFile(v, r.options.image) && r.options.image.size() >= 2; }},
    {"--version", true, [](Run& r, const char* v) { return parseNumber(v, 0, 255, r.options.setupVersion); }},
    {"--result", true,
     [](Run& r, const char* v) {
         int result = 0;
         if (!parseNumber(v, 0, 255, result)) return false;
         r.options.flashResult = static_cast<std::uint8_t>(result);
         return true;
     }},
    {"--serial-delay", true, [](Run& r, const char* v) { return parseMillis(v, 0, r.options.serialDelay); }},
    {"--result-delay", true, [](Run& r, const char* v) { return parseMillis(v, 0, r.options.flashResultDelay); }},
    {"--image-delay", true, [](Run& r, const char* v) { return parseMillis(v, 0, r.options.imageDelay); }},
    {"--chatter", true, [](Run& r, const char* v) { return parseMillis(v, 1, r.options.chatterInterval); }},
    {"--stale-answer-every", true, [](Run& r, const char* v) { return parseMillis(v, 1, r.options.staleAnswerInterval); }},
    {"--offer-cut-at-open", true,
     [](Run& r, const char* v) {
         int from = 0;
         if (!parseNumber(v, 0, kLargestNumber, from)) return false;
         r.options.offerCutAtOpen = static_cast<std::size_t>(from);
         return true;
     }},
    {"--fault", true,
     [](Run& r, const char* v) {
         const auto fault = panelsmith::cardsim::parseFault(v);
         if (fault) r.options.faults.push_back(*fault);
         return fault.has_value();
     }},
    {"--program-line", true, [](Run& r, const char* v) { r.programLinePath = v; return true; }},
    {"--transcript", true, [](Run& r, const char* v) { r.transcriptPath = v; return true; }},
    {"--save-image", true, [](Run& r, const char* v) { r.saveImagePath = v; return true; }},
    {"--exit-after-closes", true, [](Run& r, const char* v) { return parseNumber(v, 1, kLargestNumber, r.exitAfterCloses); }},
};

// Reads the options after the device into `run`; false, having said why, on anything
// unknown or a bad or missing value.
bool parseOptions(int argc, char** argv, Run& run) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const Option& o) { return o.name == arg; });
        const bool known = option != std::end(kOptions);
        const char* value = nullptr;
        if (known && option->hasValue && i + 1 < argc) value = argv[++i];
        if (!known || (option->hasValue && !value) || !option->take(run, value)) {
            std::fprintf(stderr, "cardsim: bad or missing value for %s\n%s", argv[i - (value ? 1 : 0)], kUsage);
            return false;
        }
    }
    if (run.ownsLine) {
        // The program's end is the one the card makes.
        if (!run.programLinePath.empty() && run.programLinePath != run.device) {
            std::fprintf(stderr, "cardsim: --owns-line makes the program's end at DEVICE\n%s", kUsage);
            return false;
        }
        run.programLinePath = run.device;
    }
    if ((run.options.offerCutAtOpen || run.options.straysAtOpen) && run.programLinePath.empty()) {
        std::fprintf(stderr, "cardsim: --offer-cut-at-open and --strays-at-open need --program-line\n%s", kUsage);
        return false;
    }
    return true;
}

// What a run holds open: the card's end of the line, the program's end (its settings
// only), and the transcript.
struct Held {
    int fd = -1;
    int programFd = -1;
    /// The link to the program's end of a line the card made, removed at the end.
    std::string madeLink;
    std::ofstream transcriptFile;
    std::ostream* transcript = nullptr;

    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { close(); }

    void close() {
        if (fd >= 0) ::close(fd);
        if (programFd >= 0 && programFd != fd) ::close(programFd);
        fd = programFd = -1;
        if (!madeLink.empty()) ::unlink(madeLink.c_str());
        madeLink.clear();
    }
};

// Makes the program's line: a pty, raw and without echo, whose program end linkLine
// then shows; the card keeps the other end.
bool makeLine(Held& held) {
    held.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (held.fd < 0 || ::grantpt(held.fd) != 0 || ::unlockpt(held.fd) != 0 || ::tcgetattr(held.fd, &tio) != 0) {
        std::fprintf(stderr, "cardsim: cannot make a pty: %s\n", std::strerror(errno));
        return false;
    }
    // The master's settings are those of the program's end.
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(held.fd, TCSANOW, &tio) != 0) {
        std::fprintf(stderr, "cardsim: cannot set up a pty: %s\n", std::strerror(errno));
        return false;
    }
    held.programFd = held.fd;
    return true;
}

// Links the program's end of the line the card made at `path`, once the card is ready
// for it (whoever waits for the link may open it at once). Only a link (one an earlier
// run left) is replaced there: anything else is not the card's to remove.
bool linkLine(const std::string& path, Held& held) {
    const char* end = ::ptsname(held.fd);
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0) {
        if (!S_ISLNK(there.st_mode)) {
            std::fprintf(stderr, "cardsim: cannot make %s: something other than a link is there\n", path.c_str());
            return false;
        }
        ::unlink(path.c_str());
    }
    if (end == nullptr || ::symlink(end, path.c_str()) != 0) {
        std::fprintf(stderr, "cardsim: cannot make %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    held.madeLink = path;
    return true;
}

// Opens and sets up the line (9600 baud until the program asks for another speed, what
// was waiting on it flushed), the transcript and the program's end; false, having said
// why, when one cannot be had.
bool setUpLine(const Run& run, Held& held) {
    if (run.ownsLine) {
        if (!makeLine(held)) return false;
    } else {
        held.fd = ::open(run.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    if (held.fd < 0) {
        std::fprintf(stderr, "cardsim: cannot open %s: %s\n", run.device.c_str(), std::strerror(errno));
        return false;
    }
    if (!run.ownsLine && !panelsmith::cardsim::configureLine(held.fd, 9600)) {
        std::fprintf(stderr, "cardsim: cannot configure %s: %s\n", run.device.c_str(), std::strerror(errno));
        return false;
    }
    tcflush(held.fd, TCIOFLUSH);

    if (run.transcriptPath == "-") {
        held.transcript = &std::cout;
    } else if (!run.transcriptPath.empty()) {
        held.transcriptFile.open(run.transcriptPath, std::ios::trunc);
        if (!held.transcriptFile) {
            std::fprintf(stderr, "cardsim: cannot write %s\n", run.transcriptPath.c_str());
            return false;
        }
        held.transcript = &held.transcriptFile;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    if (!run.programLinePath.empty() && !run.ownsLine) {
        held.programFd = ::open(run.programLinePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (held.programFd < 0) {
            std::fprintf(stderr, "cardsim: cannot open %s: %s\n", run.programLinePath.c_str(), std::strerror(errno));
            return false;
        }
    }
    return !run.ownsLine || linkLine(run.device, held);
}

// Plays the card until a signal, the closes asked for, or the line's end; then keeps the
// image received if asked to. Returns the exit status.
int play(Run& run, Held& held) {
    SteadyClock clock;
    run.options.pacedLine = true;
    Card card(run.options, clock);
    card.onTranscript = [&](const panelsmith::cardsim::TranscriptEntry& entry) {
        if (held.transcript) *held.transcript << Card::formatEntry(entry) << std::endl;
    };
    panelsmith::cardsim::PtyLine line(card, held.fd, held.programFd);

    std::fprintf(stderr, "cardsim: playing the card on %s\n", run.device.c_str());
    while (!g_stop) {
        if (run.exitAfterCloses > 0 && card.closes() >= run.exitAfterCloses) break;
        if (!line.step(Millis{kIdleWaitMs})) break;
    }
    // A card stopped just after the program wrote its last bytes (its close) still
    // hears them, as a real card would.
    if (g_stop) line.finish(kFinishLimit);
    const bool vanished = line.vanished();
    const bool lineFailed = line.failed();

    if (!run.saveImagePath.empty() && card.receivedImage()) {
        std::ofstream out(run.saveImagePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(card.receivedImage()->data()),
                  static_cast<std::streamsize>(card.receivedImage()->size()));
    }
    held.close();
    if (vanished) {
        std::fputs("cardsim: the port vanished (fault)\n", stderr);
        return kExitVanished;
    }
    if (lineFailed) {
        std::fputs("cardsim: the line failed\n", stderr);
        return kExitDevice;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : 0;
    }
    Run run;
    run.device = argv[1];
    if (!parseOptions(argc, argv, run)) return kExitUsage;
    Held held;
    if (!setUpLine(run, held)) return kExitDevice;
    return play(run, held);
}
