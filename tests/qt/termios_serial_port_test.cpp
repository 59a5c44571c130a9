#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <QTemporaryDir>

#include "platform/qt/qt_event_pump.h"
#include "fakes/pty_helpers.h"
#include "platform/port_diagnosis.h"
#include "platform/qt/termios_serial_port.h"
#include "port_reading.h"

namespace panelsmith::platform::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

constexpr milliseconds kArrival{5000};

// The test's own folder for lock files: no test touches the machine's.
LockFolders lockFolders(const QTemporaryDir& dir) {
    return {dir.path().toStdString(), {dir.path().toStdString()}};
}

// A pty pair stands in for the cable between the program and a card: the program's port
// on the slave, the card's end the master, written and read by the test itself (nothing
// else has the slave open: the port would refuse a device another process has).
class TermiosSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_pty.slave().empty());
        ASSERT_TRUE(m_locks.isValid());
        ASSERT_EQ(::fcntl(m_pty.master(), F_SETFL, ::fcntl(m_pty.master(), F_GETFL) | O_NONBLOCK), 0);
        m_programEnd = m_pty.slave();
    }

    /// Bytes that reach `port` within the arrival time, read as its receive handler
    /// would: on every ready-read, everything waiting.
    Bytes receive(TermiosSerialPort& port, std::size_t count) { return receiveFrom(m_pump, port, count, kArrival); }

    /// What the card's end reads until it has `count` bytes or the arrival time is over,
    /// letting the program's events run meanwhile (a port sends what the system could
    /// not take at once when the loop comes round).
    Bytes cardReceives(std::size_t count, milliseconds within = kArrival) {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + within;
        std::uint8_t buffer[4096];
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            m_pump.processEvents();
            pollfd in{m_pty.master(), POLLIN, 0};
            if (::poll(&in, 1, 5) <= 0) continue;
            const ssize_t n = ::read(m_pty.master(), buffer, sizeof buffer);
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    void cardSends(const Bytes& bytes) {
        ASSERT_EQ(::write(m_pty.master(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    QtEventPump m_pump;
    QTemporaryDir m_locks;
    fakes::PtyPair m_pty;
    std::string m_programEnd;
    TermiosSerialPort m_program{lockFolders(m_locks)};
};

Bytes frame(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

TEST_F(TermiosSerialPortTest, BytesCrossInBothDirectionsAtBothSpeeds) {
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    EXPECT_TRUE(m_program.isOpen());
    EXPECT_EQ(m_program.baudRate(), 9600);

    const Bytes request = {0x16, 0x02, 0x15, 0x00, 0x10, 0x03, 0xFF, 0x00};
    ASSERT_TRUE(m_program.write(request));
    EXPECT_EQ(cardReceives(request.size()), request);

    // The speed change the card asks for: the line keeps working.
    ASSERT_TRUE(m_program.setBaudRate(1200));
    EXPECT_EQ(m_program.baudRate(), 1200);
    termios now{};
    ASSERT_EQ(::tcgetattr(m_pty.master(), &now), 0);
    EXPECT_EQ(::cfgetospeed(&now), static_cast<speed_t>(B1200));
    const Bytes image = frame(348, 24);
    cardSends(image);
    EXPECT_EQ(receive(m_program, image.size()), image);
    EXPECT_EQ(m_program.bytesAvailable(), 0u);
    EXPECT_FALSE(m_program.readByte().has_value());

    ASSERT_TRUE(m_program.setBaudRate(9600));
    ASSERT_TRUE(m_program.write(Bytes{0x16}));
    EXPECT_EQ(cardReceives(1), Bytes{0x16});
    // A speed the port does not know is refused, and the line stays as it was.
    EXPECT_FALSE(m_program.setBaudRate(12345));
    EXPECT_EQ(m_program.baudRate(), 9600);
}

// The port never waits on the window's thread: a close and a speed change take effect at
// once, however much the estimate says is still on the line (the link lets the bytes
// cross first, through the event loop, and bounds that wait).
TEST_F(TermiosSerialPortTest, CloseAndSpeedChangeNeverWait) {
    ASSERT_TRUE(m_program.open(m_programEnd, 1200));
    // Seconds of line time at 1200 baud; a pty takes it at once.
    const Bytes block = frame(1000, 3);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_program.write(block));
    ASSERT_TRUE(m_program.setBaudRate(9600));
    ASSERT_TRUE(m_program.write(block));
    m_program.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, wireTime(block.size(), 1200) / 2);
    EXPECT_FALSE(m_program.isOpen());
}

// What a caller does before closing: wait through the event loop until the port has
// handed everything to the system; then nothing written is lost.
TEST_F(TermiosSerialPortTest, WhatLeftThePortBeforeTheCloseArrives) {
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    // Far more than the pty holds, so that part of it is always still queued in the port
    // after the write; the card reads as the bytes come.
    const Bytes block = frame(1 << 20, 1);
    ASSERT_TRUE(m_program.write(block));
    ASSERT_GT(m_program.bytesToWrite(), 0u);
    Bytes got;
    std::uint8_t buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(30000);
    while (m_program.bytesToWrite() > 0 && std::chrono::steady_clock::now() < deadline) {
        m_pump.processEvents();
        const ssize_t n = ::read(m_pty.master(), buffer, sizeof buffer);
        if (n > 0) got.insert(got.end(), buffer, buffer + n);
        else ::poll(nullptr, 0, 1);
    }
    ASSERT_EQ(m_program.bytesToWrite(), 0u);
    m_program.close();
    EXPECT_FALSE(m_program.isOpen());
    const Bytes rest = cardReceives(block.size() - got.size());
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got.size(), block.size());
    EXPECT_TRUE(got == block);
}

// A send stopped on its way: what the port and the system still held is thrown away at
// once, the far end is told of the flush, and what is written after it goes as ever. The
// count is what provably never left: a pty shows no queue, so with nothing held in the
// port the discard proves nothing thrown away.
TEST_F(TermiosSerialPortTest, DiscardThrowsAwayWhatHasNotLeft) {
    int on = 1;
    ASSERT_EQ(::ioctl(m_pty.master(), TIOCPKT, &on), 0);
    ASSERT_TRUE(m_program.open(m_programEnd, 1200));
    // Far more than the pty holds, with nobody reading at the card's end.
    const Bytes block = frame(1 << 18, 7);
    ASSERT_TRUE(m_program.write(block));
    const std::size_t held = m_program.bytesToWrite();
    ASSERT_GT(held, 0u);
    const auto start = std::chrono::steady_clock::now();
    const std::size_t thrown = m_program.discardOutput();
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(500));
    EXPECT_EQ(thrown, held);
    EXPECT_EQ(m_program.bytesToWrite(), 0u);
    EXPECT_EQ(m_program.discardOutput(), 0u);

    // The card's end hears of the flush before anything else that is waiting.
    std::uint8_t status = 0;
    ASSERT_EQ(::read(m_pty.master(), &status, 1), 1);
    EXPECT_NE(status & TIOCPKT_FLUSHWRITE, 0);
    const Bytes syn = {0x16};
    ASSERT_TRUE(m_program.write(syn));
    Bytes got;
    std::uint8_t buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + kArrival;
    while ((got.empty() || got.back() != 0x16) && std::chrono::steady_clock::now() < deadline) {
        m_pump.processEvents();
        const ssize_t n = ::read(m_pty.master(), buffer, sizeof buffer);
        // Data comes after a zero status byte.
        if (n > 1 && buffer[0] == TIOCPKT_DATA) got.insert(got.end(), buffer + 1, buffer + n);
        else ::poll(nullptr, 0, 1);
    }
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 0x16);
    EXPECT_LT(got.size(), block.size()) << "the flush threw nothing away";
    m_program.close();
    EXPECT_EQ(m_program.discardOutput(), 0u);
}

// What the line carried before a connection is no part of it, wherever it waits: in
// the port's own buffer (an open port opened again), or in the system's queue for the
// device, where the card's words wait while the port is closed.
TEST_F(TermiosSerialPortTest, OpenThrowsAwayWhatTheLineCarriedBefore) {
    // The line raw, as the last program that used it may have left it: the stale bytes
    // are ready to be read as the port opens.
    termios raw{};
    ASSERT_EQ(::tcgetattr(m_pty.master(), &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(m_pty.master(), TCSANOW, &raw), 0);
    const Bytes stale = {7, 7, 7};

    // Closed: the system holds them for the device (however late it passes them on, the
    // open comes once it has).
    cardSends(stale);
    const int look = ::open(m_programEnd.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(look, 0);
    const auto waiting = [look] {
        int count = 0;
        return ::ioctl(look, FIONREAD, &count) == 0 ? count : -1;
    };
    const auto deadline = std::chrono::steady_clock::now() + kArrival;
    while (waiting() < static_cast<int>(stale.size()) && std::chrono::steady_clock::now() < deadline)
        ::poll(nullptr, 0, 1);
    ASSERT_EQ(waiting(), static_cast<int>(stale.size()));
    ::close(look);
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    cardSends(Bytes{9});
    EXPECT_EQ(receive(m_program, 1), Bytes{9}) << "the system's queue kept what came before the open";

    // Open: the port has read them already.
    cardSends(stale);
    ASSERT_TRUE(m_pump.waitUntil([&] { return m_program.bytesAvailable() >= stale.size(); }, kArrival));
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    cardSends(Bytes{8});
    EXPECT_EQ(receive(m_program, 1), Bytes{8}) << "the port kept what came before the open";
}

TEST_F(TermiosSerialPortTest, ClosedAndMissingPortsFailQuietly) {
    EXPECT_FALSE(m_program.open(m_locks.filePath(QStringLiteral("nothing")).toStdString(), 9600));
    EXPECT_EQ(m_program.openFault().kind, PortFaultKind::NoSuchDevice);
    EXPECT_FALSE(m_program.isOpen());
    EXPECT_FALSE(m_program.write(Bytes{1}));
    EXPECT_FALSE(m_program.readByte().has_value());
    EXPECT_FALSE(m_program.setBaudRate(1200));
    EXPECT_EQ(m_program.bytesAvailable(), 0u);
    EXPECT_EQ(m_program.bytesToWrite(), 0u);
    m_program.close();  // harmless
    // A character device that is no terminal.
    EXPECT_FALSE(m_program.open("/dev/null", 9600));
    EXPECT_EQ(m_program.openFault().kind, PortFaultKind::NotSerial);
    EXPECT_FALSE(m_program.isOpen());
}

TEST_F(TermiosSerialPortTest, APortThatVanishesIsClosedAndLaterCallsFail) {
    ASSERT_TRUE(m_program.open(m_programEnd, 9600));
    m_program.onReadyRead = [this] {
        while (m_program.readByte()) {
        }
    };
    // The cable is pulled: the far end of the pty pair goes away.
    m_pty.closeMaster();
    // The hang-up closes the port (left open, it would report the failure at every
    // event pass); calls after it fail like calls on any closed port.
    EXPECT_TRUE(m_pump.waitUntil([this] { return !m_program.isOpen(); }, milliseconds(3000)));
    EXPECT_FALSE(m_program.write(Bytes{1, 2, 3}));
    EXPECT_FALSE(m_program.readByte().has_value());
    EXPECT_FALSE(m_program.setBaudRate(1200));
    m_program.close();
    EXPECT_FALSE(m_program.isOpen());
    EXPECT_FALSE(m_program.write(Bytes{1}));
    m_program.onReadyRead = nullptr;
}

}  // namespace
}  // namespace panelsmith::platform::qt

namespace panelsmith::platform::qt {
namespace {

namespace fs = std::filesystem;

// The device as the settings name it, a link; the lock folder the test's own.
struct TermiosLockTest : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(pty.slave().empty());
        ASSERT_TRUE(dir.isValid());
        link = dir.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0")).toStdString();
        fs::create_symlink(pty.slave(), link);
        lock = (fs::path(locks.path().toStdString()) / lockFileName(pty.slave())).string();
    }
    QTemporaryDir dir;
    QTemporaryDir locks;
    fakes::PtyPair pty;
    std::string link;
    std::string lock;
};

// A child process named `name` that opens `device` with `flags` (and takes a flock on
// it where `flocked`, marks it exclusive where `exclusive`) and keeps it until killed;
// its pid, or -1 when it could not.
pid_t startHolder(const char* name, const std::string& device, int flags, bool flocked, bool exclusive = false) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t holder = ::fork();
    if (holder == 0) {
        fakes::keepOnlyDescriptors({ready[1]});
        ::prctl(PR_SET_NAME, name);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(device.c_str(), flags | O_NOCTTY | O_NONBLOCK);
        const bool holding = fd >= 0 && (!flocked || ::flock(fd, LOCK_EX | LOCK_NB) == 0) &&
                             (!exclusive || ::ioctl(fd, TIOCEXCL) == 0);
        (void)!::write(ready[1], holding ? "y" : "n", 1);
        for (;;) ::pause();
    }
    char c = 0;
    const bool holding = holder > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
    if (holding || holder <= 0) return holding ? holder : -1;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    return -1;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The open takes the device under its kernel name's lock, in the UUCP form other serial
// programs read, with the line's settings; the close gives every one of them back.
TEST_F(TermiosLockTest, TheOpenPortHoldsItsLockAndTheCloseGivesEverythingBack) {
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.master(), &before), 0);
    TermiosSerialPort port(lockFolders(locks));
    ASSERT_TRUE(port.open(link, 1200)) << port.openFault().systemText;
    EXPECT_EQ(port.lockFile(), lock);
    char pid[16];
    std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
    EXPECT_EQ(slurp(lock), pid);

    termios open{};
    ASSERT_EQ(::tcgetattr(pty.master(), &open), 0);
    EXPECT_EQ(::cfgetospeed(&open), static_cast<speed_t>(B1200));
    EXPECT_EQ(open.c_cflag & (CSIZE | CSTOPB | PARENB | CRTSCTS), static_cast<tcflag_t>(CS8 | CSTOPB));
    EXPECT_EQ(open.c_iflag & (IXON | IXOFF), 0u);

    port.close();
    EXPECT_FALSE(fs::exists(lock));
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.master(), &after), 0);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
}

// Another program's live lock, found under the device's kernel name though the port is
// named by a link: the open is refused, names the program, and leaves the lock.
TEST_F(TermiosLockTest, AnotherProgramsLiveLockRefusesTheOpen) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t minicom = ::fork();
    if (minicom == 0) {
        fakes::keepOnlyDescriptors({ready[1]});
        ::prctl(PR_SET_NAME, "minicom");
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        (void)!::write(ready[1], "r", 1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(minicom));
    std::ofstream(lock) << text;

    TermiosSerialPort port(lockFolders(locks));
    EXPECT_FALSE(port.open(link, 9600));
    EXPECT_FALSE(port.isOpen());
    const PortFault fault = port.openFault();
    ::kill(minicom, SIGKILL);
    ::waitpid(minicom, nullptr, 0);
    EXPECT_EQ(fault.kind, PortFaultKind::InUse);
    ASSERT_EQ(fault.holders.size(), 1u);
    EXPECT_EQ(fault.holders[0], (PortHolder{minicom, "minicom"}));
    EXPECT_EQ(slurp(lock), text);

    // Its process gone, the lock is stale: removed, and the port opens.
    EXPECT_TRUE(port.open(link, 9600));
    EXPECT_EQ(port.lockFile(), lock);
}

// Another process holds the device exclusively (as a terminal program does): the open is
// refused and names it, and the other's hold stays as it was (the flag is the device's,
// not the descriptor's, and a refused open must not clear it).
TEST_F(TermiosLockTest, AnExclusiveHoldRefusesTheOpenAndStaysTheHolders) {
    fakes::ExclusiveHolder holder(pty.slave());
    ASSERT_TRUE(holder.holding());
    TermiosSerialPort port(lockFolders(locks));
    EXPECT_FALSE(port.open(link, 9600));
    EXPECT_EQ(port.openFault().kind, PortFaultKind::InUse);
    ASSERT_FALSE(port.openFault().holders.empty());
    EXPECT_EQ(port.openFault().holders[0], (PortHolder{holder.pid(), "port-holder"}));
    EXPECT_FALSE(fs::exists(lock));
    if (::geteuid() == 0) {
        // Only a privileged process may look past the hold.
        const int fd = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        int exclusive = 0;
        EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1);
        ::close(fd);
    } else {
        EXPECT_LT(::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK), 0);
    }
}

// A claim no look at the processes can see (the holder's descriptor is this process's
// own, as another user's are hidden from an ordinary one): a flock(2) as pyserial and
// libserialport take it refuses the open, and the claim stays as it was.
TEST_F(TermiosLockTest, AClaimSeenOnlyOnTheDeviceRefusesTheOpen) {
    const int holder = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    TermiosSerialPort port(lockFolders(locks));
    EXPECT_FALSE(port.open(link, 9600));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.openFault().kind, PortFaultKind::InUse);
    EXPECT_FALSE(fs::exists(lock));
    // Still ours: taking it again through the same descriptor works.
    EXPECT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ::close(holder);
    EXPECT_TRUE(port.open(link, 9600)) << "free once let go";
    port.close();
}

// Whether the pty's slave is marked exclusive (TIOCEXCL), as root sees it; nullopt where
// this process may not open it to look (the mark itself keeps everyone else out).
std::optional<bool> exclusiveMark(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return asked ? std::optional<bool>(exclusive != 0) : std::nullopt;
}

// A program killed while it held its pty exclusively could not let go, and the mark
// stays on the slave while the master is open, though no one holds the line. As root the
// open clears it and takes the line; anyone else the kernel refuses, and the reason says
// an ended program left the mark. The port itself leaves no mark on a pty: a run killed
// with its line open leaves it free for the next run of any user.
TEST_F(TermiosLockTest, APtysExclusiveMarkLeftByAnEndedProgramHoldsNoOneOut) {
    const pid_t marker = startHolder("killed-run", pty.slave(), O_RDWR, false, true);
    ASSERT_GT(marker, 0);
    ::kill(marker, SIGKILL);
    ::waitpid(marker, nullptr, 0);
    TermiosSerialPort port(lockFolders(locks));
    if (::geteuid() != 0) {
        EXPECT_FALSE(port.open(link, 9600));
        EXPECT_EQ(port.openFault().kind, PortFaultKind::LeftExclusive);
        EXPECT_FALSE(fs::exists(lock));
        return;
    }
    ASSERT_EQ(exclusiveMark(pty.slave()), true);
    ASSERT_TRUE(port.open(link, 9600)) << port.openFault().systemText;
    EXPECT_EQ(exclusiveMark(pty.slave()), false) << "the open left the mark, or set its own";
    port.close();
    EXPECT_EQ(exclusiveMark(pty.slave()), false);
}

// Another process's flock of the device is found in the system's table of locks, and
// named as every other holder is.
TEST_F(TermiosLockTest, AnotherProcessesFlockNamesIt) {
    const pid_t locker = startHolder("pyserial", pty.slave(), O_RDWR, true);
    ASSERT_GT(locker, 0);
    struct stat info {};
    ASSERT_EQ(::stat(pty.slave().c_str(), &info), 0);
    const std::vector<PortHolder> holders = flockHolders(info);
    ::kill(locker, SIGKILL);
    ::waitpid(locker, nullptr, 0);
    EXPECT_EQ(holders, (std::vector<PortHolder>{{locker, "pyserial"}}));
    EXPECT_TRUE(flockHolders(info).empty()) << "gone with its process";
}

// Another process has the device open without an exclusive hold: it is still that
// program's, and the open says whose; the device itself is not touched.
TEST_F(TermiosLockTest, ADeviceOpenInAnotherProcessIsRefusedAndItsHolderNamed) {
    const pid_t reader = startHolder("cat", pty.slave(), O_RDONLY, false);
    ASSERT_GT(reader, 0);
    TermiosSerialPort port(lockFolders(locks));
    const bool opened = port.open(link, 9600);
    const PortFault fault = port.openFault();
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(fault.kind, PortFaultKind::InUse);
    EXPECT_EQ(fault.holders, (std::vector<PortHolder>{{reader, "cat"}}));
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_TRUE(port.open(link, 9600)) << "free once the other program let go";
}

// A named pipe where the lock would be: the open neither blocks nor gives up the device.
TEST_F(TermiosLockTest, ANamedPipeUnderTheLocksNameHoldsNothingUp) {
    ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0);
    TermiosSerialPort port(lockFolders(locks));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.open(link, 9600));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(port.lockFile().empty());
    port.close();
    struct stat info {};
    ASSERT_EQ(::lstat(lock.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace panelsmith::platform::qt
