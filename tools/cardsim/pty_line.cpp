#include "cardsim/pty_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <span>
#include <string>
#include <thread>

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
/// How often the card looks at the program's settings while its port is open: well
/// within a byte's time at 1200 baud, so that a change hard behind a byte is seen.
constexpr std::chrono::milliseconds kLookInterval{2};
/// How long a card that owns the line waits while the program has its end closed (the
/// system then wakes the card at once, over and over).
constexpr std::chrono::milliseconds kClosedEndNap{5};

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

bool writeAll(int fd, std::span<const std::uint8_t> bytes, bool ownsLine) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // Bytes for a program end nobody has open are lost, as on a cable with no one
        // at its end.
        if (n < 0 && errno == EIO && ownsLine) return true;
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

PtyLine::PtyLine(Card& card, int fd, int programFd)
    : m_card(card), m_fd(fd), m_programFd(programFd), m_ownsLine(fd == programFd) {
    m_card.output = [this](std::span<const std::uint8_t> bytes) {
        const int baud = m_card.baud();
        for (std::uint8_t byte : bytes) {
            m_toProgramFree = std::max(m_toProgramFree, Clock::now()) + platform::wireTime(1, baud);
            m_toProgram.push_back({byte, baud, m_toProgramFree});
        }
    };
    // On a pty the speed is only a setting; the pacing above is what takes time. The
    // settings of a line the card owns are the program's alone.
    m_card.onBaudChange = [this](int baud) {
        if (!m_ownsLine) configureLine(m_fd, baud);
    };
    if (m_ownsLine) {
        int on = 1;
        m_packets = ::ioctl(m_fd, TIOCPKT, &on) == 0;
    }
    m_emptySince = {Clock::now(), programBaud()};
    m_card.onVanish = [this] { m_vanished = true; };
    // A card that hears the program close stops its transmitter: the rest of a frame it
    // was sending (an image takes seconds at 1200 baud) does not follow the program into
    // its next connection.
    m_card.onProgramClose = [this] {
        m_toProgram.clear();
        m_toProgramFree = std::min(m_toProgramFree, Clock::now());
    };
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
        m_programFlushedInput = false;
        m_flushedAfterToldOpen = false;
        if (m_toldOpen) m_card.programPort(false);
        m_toldOpen = false;
        return;
    }
    const Clock::time_point now = Clock::now();
    if (!m_openSince) m_openSince = now;
    const bool flushed = !m_packets || m_programFlushedInput;
    if (m_flushedAfterToldOpen) {
        m_flushedAfterToldOpen = false;
        m_card.programInputFlushed();
    }
    if (!m_toldOpen && flushed && now - *m_openSince >= kOpenSettle) {
        m_toldOpen = true;
        m_heardSinceToldOpen = false;
        m_card.programPort(true);
    }
}

PtyLine::Look PtyLine::look() {
    const Look now{Clock::now(), programBaud()};
    if (m_lastLook && m_lastLook->baud != now.baud) m_changes.push_back(now);
    m_lastLook = now;
    // Bytes the program wrote may still be on their way through the kernel, where
    // FIONREAD does not count them; a poll hands them over first.
    pollfd in{m_fd, POLLIN, 0};
    ::poll(&in, 1, 0);
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) == 0 && waiting == 0) m_emptySince = now;
    return now;
}

void PtyLine::read() {
    std::uint8_t buffer[kReadChunk];
    for (;;) {
        // What was written since nothing was waiting; then what the settings are now.
        const Look before = m_emptySince;
        const Clock::time_point asked = Clock::now();
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            // Nothing was waiting then, news of the program's end included.
            m_nothingWaitingAt = asked;
            return;
        }
        std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(n));
        if (m_packets) {
            // The program's bytes come after a zero status; any other status is news
            // of the program's end, alone in its read.
            const std::uint8_t status = bytes.front();
            bytes = bytes.subspan(1);
            if (status != TIOCPKT_DATA && (status & TIOCPKT_FLUSHREAD) != 0) {
                m_programFlushedInput = true;
                if (m_toldOpen && !m_heardSinceToldOpen) m_flushedAfterToldOpen = true;
            }
            if (status != TIOCPKT_DATA && (status & TIOCPKT_FLUSHWRITE) != 0) programFlushedOutput();
            if (bytes.empty()) continue;
        }
        m_heardSinceToldOpen = true;
        const Look now = look();
        noteProgramLine();
        const int cardBaud = m_card.baud();
        for (std::uint8_t byte : bytes) {
            OnWire sent{byte, now.baud, {}, now.at};
            if (before.baud != now.baud) {
                // The settings changed since nothing was waiting: the byte went out
                // before or after the change. Cut short for certain only when it went
                // out at neither the card's speed after the change nor whole before it.
                const bool tooSoon = now.at - before.at < platform::wireTime(1, before.baud);
                if (now.baud == cardBaud)
                    sent.baud = cardBaud;
                else if (tooSoon)
                    sent.noise = "the program changed its line settings while the byte was on the line";
                else
                    sent.baud = before.baud;
            }
            sent.earliestEnd = std::max(before.at, m_earliestFree) + platform::wireTime(1, sent.baud);
            m_earliestFree = sent.earliestEnd;
            m_toCardFree = std::max(m_toCardFree, Clock::now()) + platform::wireTime(1, sent.baud);
            sent.arrives = m_toCardFree;
            m_toCard.push_back(sent);
        }
    }
}

void PtyLine::programFlushedOutput() {
    // The flush came after the last read that found nothing waiting: a byte that began
    // to cross by then goes on, what would only have begun later was still in the
    // program's output queue, and is gone.
    std::size_t thrown = 0;
    while (!m_toCard.empty() &&
           m_toCard.back().arrives - platform::wireTime(1, m_toCard.back().baud) > m_nothingWaitingAt) {
        m_toCard.pop_back();
        ++thrown;
    }
    m_toCardFree = m_toCard.empty() ? std::min(m_toCardFree, Clock::now()) : m_toCard.back().arrives;
    m_earliestFree = m_toCard.empty() ? std::min(m_earliestFree, Clock::now()) : m_toCard.back().earliestEnd;
    m_card.noteLine("the program flushed its output: " + std::to_string(thrown) + " bytes not yet sent are lost");
}

bool PtyLine::changedWhileCrossing(const OnWire& sent) const {
    return std::any_of(m_changes.begin(), m_changes.end(), [&](const Look& change) {
        return change.at > sent.readAt && change.at < sent.earliestEnd && change.baud != sent.baud;
    });
}

void PtyLine::cross() {
    const Clock::time_point now = Clock::now();
    if (!m_toCard.empty() && m_toCard.front().arrives <= now) look();
    while (!m_toCard.empty() && m_toCard.front().arrives <= now) {
        const OnWire sent = m_toCard.front();
        m_toCard.pop_front();
        const std::uint8_t byte[] = {sent.byte};
        if (sent.noise != nullptr)
            m_card.garbled(byte, sent.noise);
        else if (changedWhileCrossing(sent))
            m_card.garbled(byte, "the program changed its line settings while the byte was on the line");
        else
            m_card.fromProgram(byte, sent.baud);
    }
    // Changes older than every byte still on its way judge nothing more.
    const Clock::time_point oldest = m_toCard.empty() ? now : m_toCard.front().readAt;
    while (!m_changes.empty() && m_changes.front().at < oldest) m_changes.pop_front();
    // The card's bytes go to the pty once they have crossed: the program cannot have
    // them any earlier.
    std::vector<std::uint8_t> crossed;
    while (!m_toProgram.empty() && m_toProgram.front().arrives <= now) {
        crossed.push_back(m_toProgram.front().byte);
        m_toProgram.pop_front();
    }
    if (!crossed.empty() && !writeAll(m_fd, crossed, m_ownsLine)) m_failed = true;
}

PtyLine::Clock::time_point PtyLine::nextEvent() const {
    Clock::time_point next = Clock::time_point::max();
    if (!m_toCard.empty()) next = std::min(next, m_toCard.front().arrives);
    if (!m_toProgram.empty()) next = std::min(next, m_toProgram.front().arrives);
    return next;
}

void PtyLine::finish(std::chrono::milliseconds limit) {
    if (m_failed || m_vanished) return;
    const Clock::time_point until = Clock::now() + limit;
    read();
    if (m_programFd >= 0) look();
    while (!m_toCard.empty() && Clock::now() < until) {
        std::this_thread::sleep_until(std::min(until, m_toCard.front().arrives));
        cross();
    }
}

bool PtyLine::step(std::chrono::milliseconds limit) {
    if (m_failed || m_vanished) return false;
    Clock::time_point until = Clock::now() + limit;
    if (m_card.watchesProgramPort() && m_programFd >= 0) until = std::min(until, Clock::now() + kOpenPoll);
    if (m_programFd >= 0 && programPortOpen()) until = std::min(until, Clock::now() + kLookInterval);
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
        // instead of spinning; on a line the card owns, only a while (the program opens
        // its end again, and its bytes must not wait long).
        timespec nap = timeout;
        if (m_ownsLine && wait > kClosedEndNap) nap = {0, std::chrono::nanoseconds(kClosedEndNap).count()};
        ::ppoll(nullptr, 0, &nap, nullptr);
    }
    if (m_programFd >= 0) look();
    cross();
    watchProgramPort();
    m_card.poll();
    cross();
    return !m_failed && !m_vanished;
}

}  // namespace panelsmith::cardsim
