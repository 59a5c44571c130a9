#pragma once

// Serial ports for tests that must not touch the machine's own: a pty pair the test
// makes, and another process that holds one exclusively, as a terminal program would.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>

namespace panelsmith::fakes {

/// In a child the test forked to play another program: closes every descriptor it took
/// over from the test but the standard ones and `keep`. Another program holds nothing of
/// the test's, least of all a pty's master, which would make it that line's other end.
inline void keepOnlyDescriptors(std::initializer_list<int> keep) {
    int from = 3;
    for (int fd : std::set<int>(keep)) {
        if (fd > from) ::close_range(static_cast<unsigned>(from), static_cast<unsigned>(fd - 1), 0);
        from = std::max(from, fd + 1);
    }
    ::close_range(static_cast<unsigned>(from), ~0U, 0);
}

/// A pty pair: the slave stands for a serial port nobody else knows. Empty `slave()`
/// when the system gave none.
class PtyPair {
public:
    PtyPair() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        if (const char* name = ::ptsname(m_master)) m_slave = name;
    }
    ~PtyPair() {
        if (m_master >= 0) ::close(m_master);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    const std::string& slave() const { return m_slave; }
    /// The pair's other end; its line settings are the slave's.
    int master() const { return m_master; }
    /// The cable is pulled: the other end goes, and the slave hangs up.
    void closeMaster() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    std::string m_slave;
};

/// A child process named `port-holder` that opens `device` with TIOCEXCL and keeps it
/// until destroyed. The child does only what is safe after a fork of a threaded process.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::string& device) {
        int up[2];
        int down[2];
        if (::pipe2(up, O_CLOEXEC) != 0) return;
        if (::pipe2(down, O_CLOEXEC) != 0) {
            ::close(up[0]);
            ::close(up[1]);
            return;
        }
        const char* path = device.c_str();
        m_pid = ::fork();
        if (m_pid < 0) {
            for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
            return;
        }
        if (m_pid == 0) {
            keepOnlyDescriptors({up[1], down[0]});
            ::prctl(PR_SET_NAME, "port-holder");
            const int fd = ::open(path, O_RDWR | O_NOCTTY);
            const char state = fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 'y' : 'n';
            (void)!::write(up[1], &state, 1);
            char done = 0;
            (void)!::read(down[0], &done, 1);  // until the holder is destroyed
            // As a well-behaved terminal program lets go: on a pty whose other end stays
            // open the flag would outlive it.
            if (fd >= 0) ::ioctl(fd, TIOCNXCL);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        m_release = down[1];
        char state = 0;
        m_holding = m_pid > 0 && ::read(up[0], &state, 1) == 1 && state == 'y';
        ::close(up[0]);
    }
    ~ExclusiveHolder() { release(); }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

    /// The child opened the device and holds it exclusively.
    bool holding() const { return m_holding; }
    int pid() const { return m_pid; }
    /// Lets the child close the device and end; waits for it.
    void release() {
        if (m_release >= 0) ::close(m_release);
        m_release = -1;
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_holding = false;
    }

private:
    int m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

}  // namespace panelsmith::fakes
