#include "cardsim/pty_line.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

#include "platform/serial_port.h"

namespace panelsmith::cardsim {

namespace {

constexpr std::size_t kReadChunk = 512;
constexpr int kLowSpeed = 1200;
constexpr int kHighSpeed = 9600;
/// How long the program's port must look open before the card counts it as opened...
constexpr std::chrono::milliseconds kOpenSettle{50};
/// ...and how often the card looks meanwhile.
constexpr std::chrono::milliseconds kOpenPoll{5};

speed_t speedOf(int baud) { return baud == kLowSpeed ? B1200 : B9600; }

int baudOf(speed_t speed) {
    switch (speed) {
        case B1200: return kLowSpeed;
        case B9600: return kHighSpeed;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        default: return 0;
    }
}

int dataBitsOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
        case CS5: return 5;
        case CS6: return 6;
        case CS7: return 7;
        default: return 8;
    }
}

// "1200 baud, 8 data bits, no parity, 2 stop bits"
std::string lineText(const termios& tio) {
    const char* parity = (tio.c_cflag & PARENB) == 0 ? "no parity" : (tio.c_cflag & PARODD) != 0 ? "odd parity" : "even parity";
    return std::to_string(baudOf(cfgetospeed(&tio))) + " baud, " + std::to_string(dataBitsOf(tio.c_cflag)) +
           " data bits, " + parity + ", " + ((tio.c_cflag & CSTOPB) != 0 ? "2 stop bits" : "1 stop bit");
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 1000);
    }
    return true;
}

}  // namespace

bool configureLine(int fd, int baud) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speedOf(baud));
    cfsetospeed(&tio, speedOf(baud));
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

PtyLine::PtyLine(Card& card, int fd, int programFd) : m_card(card), m_fd(fd), m_programFd(programFd) {
    m_card.output = [this](std::span<const std::uint8_t> bytes) {
        const int baud = m_card.baud();
        for (std::uint8_t byte : bytes) {
            m_toProgramFree = std::max(m_toProgramFree, Clock::now()) + platform::wireTime(1, baud);
            m_toProgram.push_back({byte, baud, m_toProgramFree});
        }
    };
    // On a pty the speed is only a setting; the pacing above is what takes time.
    m_card.onBaudChange = [this](int baud) { configureLine(m_fd, baud); };
    m_card.onVanish = [this] { m_vanished = true; };
}

int PtyLine::programBaud() const {
    if (m_programFd < 0) return m_card.baud();
    termios tio{};
    if (tcgetattr(m_programFd, &tio) != 0) return 0;
    return baudOf(cfgetospeed(&tio));
}

void PtyLine::noteProgramLine() {
    termios tio{};
    if (m_programFd < 0 || tcgetattr(m_programFd, &tio) != 0) return;
    std::string line = lineText(tio);
    if (line == m_programLine) return;
    m_programLine = std::move(line);
    m_card.noteLine("the program's line: " + m_programLine);
}

bool PtyLine::programPortOpen() const {
    termios tio{};
    if (m_programFd < 0 || tcgetattr(m_programFd, &tio) != 0) return false;
    return (tio.c_cflag & CSTOPB) != 0;
}

void PtyLine::watchProgramPort() {
    if (!m_card.watchesProgramPort() || m_programFd < 0) return;
    if (!programPortOpen()) {
        m_openSince.reset();
        if (m_toldOpen) m_card.programPort(false);
        m_toldOpen = false;
        return;
    }
    const Clock::time_point now = Clock::now();
    if (!m_openSince) m_openSince = now;
    if (!m_toldOpen && now - *m_openSince >= kOpenSettle) {
        m_toldOpen = true;
        m_card.programPort(true);
    }
}

void PtyLine::read() {
    std::uint8_t buffer[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) return;
        noteProgramLine();
        const int baud = programBaud();
        for (ssize_t i = 0; i < n; ++i) {
            m_toCardFree = std::max(m_toCardFree, Clock::now()) + platform::wireTime(1, baud);
            m_toCard.push_back({buffer[i], baud, m_toCardFree});
        }
    }
}

void PtyLine::cross() {
    const Clock::time_point now = Clock::now();
    while (!m_toCard.empty() && m_toCard.front().arrives <= now) {
        const OnWire sent = m_toCard.front();
        m_toCard.pop_front();
        const std::uint8_t byte[] = {sent.byte};
        if (programBaud() != sent.baud)
            m_card.garbled(byte, "the program changed its line settings while the byte was on the line");
        else
            m_card.fromProgram(byte, sent.baud);
    }
    // The card's bytes go to the pty once they have crossed: the program cannot have
    // them any earlier.
    std::vector<std::uint8_t> crossed;
    while (!m_toProgram.empty() && m_toProgram.front().arrives <= now) {
        crossed.push_back(m_toProgram.front().byte);
        m_toProgram.pop_front();
    }
    if (!crossed.empty() && !writeAll(m_fd, crossed)) m_failed = true;
}

PtyLine::Clock::time_point PtyLine::nextEvent() const {
    Clock::time_point next = Clock::time_point::max();
    if (!m_toCard.empty()) next = std::min(next, m_toCard.front().arrives);
    if (!m_toProgram.empty()) next = std::min(next, m_toProgram.front().arrives);
    return next;
}

bool PtyLine::step(std::chrono::milliseconds limit) {
    if (m_failed || m_vanished) return false;
    Clock::time_point until = Clock::now() + limit;
    if (m_card.watchesProgramPort() && m_programFd >= 0) until = std::min(until, Clock::now() + kOpenPoll);
    until = std::min(until, nextEvent());
    if (const auto due = m_card.nextDue()) {
        // The card's own clock counts milliseconds from its start; poll() takes it from there.
        const auto wait = *due - m_card.clockNow();
        until = std::min(until, Clock::now() + std::max(wait, platform::Millis{0}));
    }
    const auto wait = std::max(until - Clock::now(), Clock::duration::zero());
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec timeout{static_cast<time_t>(nanos / 1000000000), static_cast<long>(nanos % 1000000000)};
    pollfd in{m_fd, POLLIN, 0};
    const int ready = ::ppoll(&in, 1, &timeout, nullptr);
    if (ready > 0 && (in.revents & POLLIN)) {
        read();
    } else if (ready > 0) {
        // A hung-up pty reports itself at once, over and over: wait out the timeout
        // instead of spinning.
        ::ppoll(nullptr, 0, &timeout, nullptr);
    }
    cross();
    watchProgramPort();
    m_card.poll();
    cross();
    return !m_failed && !m_vanished;
}

}  // namespace panelsmith::cardsim
