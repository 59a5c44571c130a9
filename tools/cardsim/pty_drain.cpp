// Loaded into a device server (LD_PRELOAD) that stands in front of the simulated card's
// pty, so that its close leaves the card what it has not read yet.
//
// A server drains its serial device before it closes it: it waits while the device's
// output queue (TIOCOUTQ) still holds bytes, then empties what is left (a flush of the
// output). On a UART the queue holds what is still to cross the line, so the flush
// finds nothing once the line has drained. A pty keeps no queue it can count: TIOCOUTQ
// reads 0 at once, and the flush throws away what the kernel has not yet moved to the
// card's end (it moves bytes on a work queue of its own, which a loaded machine holds
// up, and holds back what the card's end has no room for). The card would then lose
// bytes that a UART would long have sent, and with them the program's close.
//
// Here the output half of the close's flush of a pty's far end is dropped: what the
// server wrote stays on its way to the card, as on a line that has drained. The close
// asks for the queue (TIOCOUTQ) right before it flushes; a flush without that question
// is a purge the server's client asked for (RFC 2217 PURGE-DATA, which ser2net makes a
// flush of both halves), and goes through whole: it throws away what the card has not
// yet taken, as a UART's flush throws away its queue. The input half, and every other
// device, are left as they are.

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

#include <cstdarg>
#include <cstdint>

namespace {

// Unix98 pty slaves (the ends under /dev/pts) have majors 136 to 143.
constexpr unsigned kFirstPtyMajor = 136;
constexpr unsigned kLastPtyMajor = 143;

bool isPtyFarEnd(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned major = major(st.st_rdev);
    return major >= kFirstPtyMajor && major <= kLastPtyMajor;
}

// The descriptor whose output queue the server asked for last, if nothing came since.
thread_local int g_queueAskedOn = -1;

// The flush to make instead of `queue` on `fd`; -1: none at all.
int keptFlush(int fd, int queue) {
    const bool draining = g_queueAskedOn == fd;
    g_queueAskedOn = -1;
    if ((queue != TCOFLUSH && queue != TCIOFLUSH) || !draining || !isPtyFarEnd(fd)) return queue;
    return queue == TCIOFLUSH ? TCIFLUSH : -1;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int tcflush(int fd, int queue) noexcept {
    static const auto real = next<int (*)(int, int)>("tcflush");
    const int kept = keptFlush(fd, queue);
    return kept < 0 ? 0 : real(fd, kept);
}

// A server may flush with the ioctl itself (TCFLSH) rather than tcflush.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    static const auto real = next<int (*)(int, unsigned long, ...)>("ioctl");
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (request == TCFLSH) {
        const int kept = keptFlush(fd, static_cast<int>(reinterpret_cast<std::intptr_t>(argument)));
        if (kept < 0) return 0;
        argument = reinterpret_cast<void*>(static_cast<std::intptr_t>(kept));
    } else {
        g_queueAskedOn = request == TIOCOUTQ ? fd : -1;
    }
    return real(fd, request, argument);
}
