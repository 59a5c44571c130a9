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

}  // namespace
}  // namespace panelsmith::cardsim
