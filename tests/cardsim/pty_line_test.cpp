// The card's paced line over a pty it owns, with the program's end opened by the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "cardsim/cardsim.h"
#include "cardsim/pty_line.h"
#include "fakes/pty_helpers.h"

namespace panelsmith::cardsim {
namespace {

class SteadyClock : public platform::Clock {
public:
    platform::Millis now() const override {
        return std::chrono::duration_cast<platform::Millis>(std::chrono::steady_clock::now() - m_start);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

bool setLine(int fd, speed_t speed) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// A card that gets round to its line late (a loaded machine) must not take a byte sent
// in time for one cut short: the program wrote it, let it cross and only then put its
// settings back, all while the card was not looking.
TEST(PtyLineTest, AByteSentInTimeIsHeardHoweverLateTheCardLooks) {
    fakes::PtyPair pty;
    ASSERT_FALSE(pty.slave().empty());
    ASSERT_EQ(::fcntl(pty.master(), F_SETFL, ::fcntl(pty.master(), F_GETFL) | O_NONBLOCK), 0);
    const int program = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(program, 0);
    ASSERT_TRUE(setLine(program, B9600));

    SteadyClock clock;
    Card card(CardOptions{}, clock);
    PtyLine line(card, pty.master(), pty.master());
    line.step(std::chrono::milliseconds(1));

    const std::uint8_t syn = 0x16;
    ASSERT_EQ(::write(program, &syn, 1), 1);
    // The byte's time on the line and a margin pass, then the close's old settings.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(setLine(program, B38400));
    // Only now does the card look, long after both.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    for (int i = 0; i < 20; ++i) line.step(std::chrono::milliseconds(2));
    ::close(program);

    bool heard = false;
    for (const TranscriptEntry& entry : card.transcript()) {
        EXPECT_EQ(entry.note.find("noise"), std::string::npos) << Card::formatEntry(entry);
        heard = heard || (entry.direction == Direction::ToCard && entry.bytes.size() == 1 && entry.bytes[0] == syn);
    }
    EXPECT_TRUE(heard);
}

// The program's end of a pty the card owns, opened by the test as the program opens its
// port: read and written without blocking.
class ProgramEnd {
public:
    explicit ProgramEnd(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~ProgramEnd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;
    int fd() const { return m_fd; }
    std::string received() {
        std::string bytes;
        char buffer[64];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }

private:
    int m_fd;
};

bool transcriptHas(const Card& card, const std::string& note) {
    for (const TranscriptEntry& entry : card.transcript())
        if (entry.note.find(note) != std::string::npos) return true;
    return false;
}

bool nonBlocking(int fd) { return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0; }

// A card that says three stray bytes as the program's port opens, on a pty it owns.
struct StrayCard {
    static CardOptions options() {
        CardOptions strays;
        strays.straysAtOpen = true;
        return strays;
    }
    fakes::PtyPair pty;
    bool ready = !pty.slave().empty() && nonBlocking(pty.master());
    SteadyClock clock;
    Card card{options(), clock};
    PtyLine line{card, pty.master(), pty.master()};

    void stepFor(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) line.step(std::chrono::milliseconds(2));
    }
    // What the program hears of the card's three bytes, within a few seconds.
    std::string heardBy(ProgramEnd& program) {
        std::string heard;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (heard.size() < 3 && std::chrono::steady_clock::now() < limit) {
            line.step(std::chrono::milliseconds(2));
            heard += program.received();
        }
        return heard;
    }
};

// The program flushes its input right after setting its line up, and on a loaded machine
// that can come long after the settings. A card that spoke at the settings alone would
// have its words thrown away: it waits for the flush, and then the program hears it.
TEST(PtyLineTest, ACardThatSpeaksAtTheOpeningWaitsForTheProgramsFlush) {
    StrayCard strays;
    ASSERT_TRUE(strays.ready);

    ProgramEnd program(strays.pty.slave());
    ASSERT_GE(program.fd(), 0);
    ASSERT_TRUE(setLine(program.fd(), B9600));
    // Well past the settling time, the program not yet flushed.
    strays.stepFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(transcriptHas(strays.card, "the program's port opened"));

    ASSERT_EQ(::tcflush(program.fd(), TCIFLUSH), 0);
    const std::string heard = strays.heardBy(program);
    EXPECT_TRUE(transcriptHas(strays.card, "the program's port opened"));
    EXPECT_EQ(heard, "ABC");
}

// The program probes its port (sets it up, flushes, puts it back, closes) before it opens
// it for the connection. On a loaded machine the card may speak to the probe, or take
// the probe's flush for the opening's and speak before the program has flushed. Either
// way the program throws its words away, and the card must say them again for the
// program to hear them.
TEST(PtyLineTest, ACardWhoseWordsAtTheOpeningWereThrownAwaySaysThemAgain) {
    struct Row {
        const char* what;
        bool cardSeesTheProbe;  ///< held up inside the probe, else past its close
        const char* again;      ///< what the transcript shows of the second time
    };
    const Row rows[] = {
        {"the probe held up after its flush", true, "the program's port closed"},
        {"the card held up past the probe's close", false, "stray bytes as the port opens again"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StrayCard strays;
        ASSERT_TRUE(strays.ready);
        strays.line.step(std::chrono::milliseconds(1));

        termios own{};
        {
            ProgramEnd probe(strays.pty.slave());
            ASSERT_GE(probe.fd(), 0);
            ASSERT_EQ(::tcgetattr(probe.fd(), &own), 0);
            ASSERT_TRUE(setLine(probe.fd(), B9600));
            ASSERT_EQ(::tcflush(probe.fd(), TCIFLUSH), 0);
            if (row.cardSeesTheProbe) {
                strays.stepFor(std::chrono::milliseconds(200));
                ASSERT_TRUE(transcriptHas(strays.card, "the program's port opened"));
            }
            ASSERT_EQ(::tcsetattr(probe.fd(), TCSANOW, &own), 0);
        }
        if (row.cardSeesTheProbe) strays.stepFor(std::chrono::milliseconds(50));
        ProgramEnd program(strays.pty.slave());
        ASSERT_GE(program.fd(), 0);
        ASSERT_TRUE(setLine(program.fd(), B9600));
        // The card gets round to its line; the program is held up before its flush.
        strays.stepFor(std::chrono::milliseconds(200));
        ASSERT_TRUE(transcriptHas(strays.card, "the program's port opened"));

        ASSERT_EQ(::tcflush(program.fd(), TCIFLUSH), 0);
        EXPECT_EQ(strays.heardBy(program), "ABC");
        EXPECT_TRUE(transcriptHas(strays.card, row.again));
    }
}

// The program wrote its close and ended; the card was stopped before it got round to the
// byte. It still hears it, whole, before it goes.
TEST(PtyLineTest, ACardStoppedAfterTheProgramsLastByteStillHearsIt) {
    fakes::PtyPair pty;
    ASSERT_FALSE(pty.slave().empty());
    ASSERT_EQ(::fcntl(pty.master(), F_SETFL, ::fcntl(pty.master(), F_GETFL) | O_NONBLOCK), 0);
    SteadyClock clock;
    Card card(CardOptions{}, clock);
    PtyLine line(card, pty.master(), pty.master());
    line.step(std::chrono::milliseconds(1));
    {
        ProgramEnd program(pty.slave());
        ASSERT_GE(program.fd(), 0);
        ASSERT_TRUE(setLine(program.fd(), B9600));
        const std::uint8_t syn = 0x16;
        ASSERT_EQ(::write(program.fd(), &syn, 1), 1);
        ASSERT_EQ(::tcdrain(program.fd()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    line.finish(std::chrono::seconds(1));
    EXPECT_TRUE(transcriptHas(card, "SYN: the program closes the connection"));
    EXPECT_FALSE(transcriptHas(card, "noise"));
}

}  // namespace
}  // namespace panelsmith::cardsim
