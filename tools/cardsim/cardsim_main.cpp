// cardsim: plays a card on a serial device, e.g. one end of a socat pty pair:
//
//   socat -d -d pty,raw,echo=0,link=/tmp/card pty,raw,echo=0,link=/tmp/program &
//   cardsim /tmp/card --card z411 --transcript - &
//   (point the program's COM1 at /tmp/program)
//
// The line is paced (pty_line.h): each byte takes its time at the speed it is sent at.
// Plain POSIX: termios for the line, ppoll() for waiting, no toolkit.
#include <fcntl.h>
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
constexpr std::size_t kMaxImageFile = 4096;

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

const char* const kUsage =
    "usage: cardsim DEVICE [options]\n"
    "  --card z410|z411|sid        the card on the line (default z410)\n"
    "  --image FILE                image served to a retrieve (type 24 first)\n"
    "  --version N                 setup version answered to a send announcement\n"
    "  --result N                  flash-write result after an image (default 0)\n"
    "  --serial-first              send the card's serial number instead of asking\n"
    "  --serial-delay MS           pause before the serial number after the identity (200)\n"
    "  --result-delay MS           pause before the flash-write result (0)\n"
    "  --image-delay MS            further pause before the image of a retrieve (0)\n"
    "  --image-crosses-next-frame  once due, the image starts as the program's next frame\n"
    "                              reaches the card (the two cross on the line)\n"
    "  --chatter MS                once ready, send a message of no meaning this often\n"
    "  --stale-answer-every MS     answer a request only with copies numbered with the\n"
    "                              sequence the program just left, this often\n"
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
    "                              (read, never its bytes) give the program's speed\n"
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

bool parseNumber(const char* text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < -1 || number > 100000) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : 0;
    }
    const std::string device = argv[1];
    CardOptions options;
    std::string transcriptPath;
    std::string programLinePath;
    std::string saveImagePath;
    int exitAfterCloses = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto bad = [&] {
            std::fprintf(stderr, "cardsim: bad or missing value for %s\n%s", arg.c_str(), kUsage);
            return kExitUsage;
        };
        int number = 0;
        if (arg == "--serial-first") {
            options.sendsSerialFirst = true;
            continue;
        }
        if (arg == "--image-crosses-next-frame") {
            options.imageCrossesNextFrame = true;
            continue;
        }
        if (arg == "--strays-at-open") {
            options.straysAtOpen = true;
            continue;
        }
        if (!value) return bad();
        ++i;
        if (arg == "--card") {
            const std::string model = value;
            if (model == "z410") options.model = CardModel::Z410;
            else if (model == "z411") options.model = CardModel::Z411;
            else if (model == "sid") options.model = CardModel::Sid;
            else return bad();
        } else if (arg == "--image") {
            if (!readFile(value, options.image) || options.image.size() < 2) return bad();
        } else if (arg == "--version") {
            if (!parseNumber(value, number) || number < 0 || number > 255) return bad();
            options.setupVersion = number;
        } else if (arg == "--result") {
            if (!parseNumber(value, number) || number < 0 || number > 255) return bad();
            options.flashResult = static_cast<std::uint8_t>(number);
        } else if (arg == "--serial-delay") {
            if (!parseNumber(value, number) || number < 0) return bad();
            options.serialDelay = Millis{number};
        } else if (arg == "--result-delay") {
            if (!parseNumber(value, number) || number < 0) return bad();
            options.flashResultDelay = Millis{number};
        } else if (arg == "--image-delay") {
            if (!parseNumber(value, number) || number < 0) return bad();
            options.imageDelay = Millis{number};
        } else if (arg == "--chatter") {
            if (!parseNumber(value, number) || number < 1) return bad();
            options.chatterInterval = Millis{number};
        } else if (arg == "--stale-answer-every") {
            if (!parseNumber(value, number) || number < 1) return bad();
            options.staleAnswerInterval = Millis{number};
        } else if (arg == "--offer-cut-at-open") {
            if (!parseNumber(value, number) || number < 0) return bad();
            options.offerCutAtOpen = static_cast<std::size_t>(number);
        } else if (arg == "--fault") {
            const auto fault = panelsmith::cardsim::parseFault(value);
            if (!fault) return bad();
            options.faults.push_back(*fault);
        } else if (arg == "--program-line") {
            programLinePath = value;
        } else if (arg == "--transcript") {
            transcriptPath = value;
        } else if (arg == "--save-image") {
            saveImagePath = value;
        } else if (arg == "--exit-after-closes") {
            if (!parseNumber(value, exitAfterCloses) || exitAfterCloses < 1) return bad();
        } else {
            return bad();
        }
    }

    if ((options.offerCutAtOpen || options.straysAtOpen) && programLinePath.empty()) {
        std::fprintf(stderr, "cardsim: --offer-cut-at-open and --strays-at-open need --program-line\n%s", kUsage);
        return kExitUsage;
    }

    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "cardsim: cannot open %s: %s\n", device.c_str(), std::strerror(errno));
        return kExitDevice;
    }
    if (!panelsmith::cardsim::configureLine(fd, 9600)) {
        std::fprintf(stderr, "cardsim: cannot configure %s: %s\n", device.c_str(), std::strerror(errno));
        ::close(fd);
        return kExitDevice;
    }
    tcflush(fd, TCIOFLUSH);

    std::ofstream transcriptFile;
    std::ostream* transcript = nullptr;
    if (transcriptPath == "-") {
        transcript = &std::cout;
    } else if (!transcriptPath.empty()) {
        transcriptFile.open(transcriptPath, std::ios::trunc);
        if (!transcriptFile) {
            std::fprintf(stderr, "cardsim: cannot write %s\n", transcriptPath.c_str());
            ::close(fd);
            return kExitDevice;
        }
        transcript = &transcriptFile;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    int programFd = -1;
    if (!programLinePath.empty()) {
        programFd = ::open(programLinePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (programFd < 0) {
            std::fprintf(stderr, "cardsim: cannot open %s: %s\n", programLinePath.c_str(), std::strerror(errno));
            ::close(fd);
            return kExitDevice;
        }
    }

    SteadyClock clock;
    options.pacedLine = true;
    Card card(options, clock);
    card.onTranscript = [&](const panelsmith::cardsim::TranscriptEntry& entry) {
        if (transcript) *transcript << Card::formatEntry(entry) << std::endl;
    };
    panelsmith::cardsim::PtyLine line(card, fd, programFd);

    std::fprintf(stderr, "cardsim: playing the card on %s\n", device.c_str());
    while (!g_stop) {
        if (exitAfterCloses > 0 && card.closes() >= exitAfterCloses) break;
        if (!line.step(Millis{kIdleWaitMs})) break;
    }
    const bool vanished = line.vanished();
    const bool lineFailed = line.failed();

    if (!saveImagePath.empty() && card.receivedImage()) {
        std::ofstream out(saveImagePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(card.receivedImage()->data()),
                  static_cast<std::streamsize>(card.receivedImage()->size()));
    }
    ::close(fd);
    if (programFd >= 0) ::close(programFd);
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
