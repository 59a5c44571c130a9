#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "fakes/pty_helpers.h"
#include "platform/port_lock.h"

namespace panelsmith::platform {
namespace {

namespace fs = std::filesystem;

/// A process that lives until the test ends, under the name a terminal program has.
class LiveProcess {
public:
    explicit LiveProcess(const char* name) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::prctl(PR_SET_NAME, name);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            (void)!::write(ready[1], "r", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    ~LiveProcess() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
};

/// The pid of a process that has ended (and been reaped).
int endedPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

std::string uucpText(int pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", pid);
    return text;
}

std::string binaryPid(int pid) { return std::string(reinterpret_cast<const char*>(&pid), sizeof pid); }

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PortLockTest : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(pty.slave().empty());
        root = fs::temp_directory_path() / ("port-lock-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* name : {"run-lock", "tmp", "var-tmp"}) fs::create_directories(root / name);
        folders = {(root / "run-lock").string(),
                   {(root / "run-lock").string(), (root / "tmp").string(), (root / "var-tmp").string()}};
        // The device as a configuration names it: a by-id link.
        fs::create_symlink(pty.slave(), root / "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
        device = (root / "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0").string();
        name = lockFileName(device);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path lockIn(const char* folder) const { return root / folder / name; }

    fakes::PtyPair pty;
    fs::path root;
    LockFolders folders;
    std::string device;
    std::string name;
};

TEST_F(PortLockTest, ALockIsNamedAfterTheDevicesKernelNameWhateverPathNamesIt) {
    std::string kernel = pty.slave().substr(std::string("/dev/").size());
    std::ranges::replace(kernel, '/', '_');
    EXPECT_EQ(name, "LCK.." + kernel);
    EXPECT_EQ(lockFileName(pty.slave()), name);
    // A path that leads nowhere keeps its own name.
    EXPECT_EQ(lockFileName("/dev/ttyUSB7"), "LCK..ttyUSB7");
}

// Every form a live holder's lock takes, in every folder: the device is that program's,
// and its lock stays.
TEST_F(PortLockTest, ALiveHoldersLockIsNeverRemovedAndNamesIt) {
    LiveProcess minicom("minicom");
    struct Case {
        const char* folder;
        std::string content;
    };
    for (const Case& c : {Case{"run-lock", uucpText(minicom.pid())}, Case{"run-lock", binaryPid(minicom.pid())},
                          Case{"tmp", std::to_string(minicom.pid()) + "\n"},
                          Case{"var-tmp", uucpText(minicom.pid()) + "minicom\nroot\n"}}) {
        std::ofstream(lockIn(c.folder), std::ios::binary) << c.content;
        PortLock lock(folders);
        const PortFault fault = lock.acquire(device);
        EXPECT_EQ(fault.kind, PortFaultKind::InUse) << c.folder;
        ASSERT_EQ(fault.holders.size(), 1u) << c.folder;
        EXPECT_EQ(fault.holders[0].pid, minicom.pid());
        EXPECT_EQ(fault.holders[0].program, "minicom");
        EXPECT_EQ(fault.lockFile, lockIn(c.folder).string());
        EXPECT_EQ(contentOf(lockIn(c.folder)), c.content) << c.folder;
        EXPECT_TRUE(lock.held().empty());
        fs::remove(lockIn(c.folder));
    }
}

// A lock that names no process it can tell may be one being written: the device counts
// as taken, as other serial programs take it.
TEST_F(PortLockTest, ALockThatNamesNoProcessCountsAsTaken) {
    for (const std::string& content : {std::string(), std::string("garbage\n"), std::string("-5\n")}) {
        std::ofstream(lockIn("run-lock"), std::ios::binary) << content;
        PortLock lock(folders);
        const PortFault fault = lock.check(device);
        EXPECT_EQ(fault.kind, PortFaultKind::InUse) << '"' << content << '"';
        EXPECT_TRUE(fault.holders.empty());
        EXPECT_EQ(fault.lockFile, lockIn("run-lock").string()) << "the reason names the file";
        EXPECT_TRUE(fs::exists(lockIn("run-lock")));
    }
}

// In a folder anyone may write, a lock counts only where someone who may use the device
// made it: root, the device's owner, or a member of its group. Another user's lock there
// neither keeps the device nor is removed; in the usual folders every lock counts.
TEST_F(PortLockTest, ALockAnyoneCouldHaveWrittenCountsOnlyFromAUserOfTheDevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    const uid_t user = nobody->pw_uid;
    const gid_t usersGroup = nobody->pw_gid;
    // A group nobody is not in.
    const gid_t otherGroup = usersGroup == 0 ? 1 : 0;
    folders.anyones = {(root / "tmp").string(), (root / "var-tmp").string()};
    LiveProcess holder("minicom");
    struct Case {
        const char* why;
        const char* folder;
        uid_t lockOwner;
        uid_t deviceOwner;
        gid_t deviceGroup;
        bool counts;
    };
    for (const Case& c : {Case{"root's", "tmp", 0, 0, otherGroup, true},
                          Case{"the device owner's", "var-tmp", user, user, otherGroup, true},
                          Case{"a member of the device's group", "tmp", user, 0, usersGroup, true},
                          Case{"another user's", "tmp", user, 0, otherGroup, false},
                          Case{"another user's in a usual folder", "run-lock", user, 0, otherGroup, true}}) {
        ASSERT_EQ(::chown(pty.slave().c_str(), c.deviceOwner, c.deviceGroup), 0);
        std::ofstream(lockIn(c.folder)) << uucpText(holder.pid());
        ASSERT_EQ(::chown(lockIn(c.folder).c_str(), c.lockOwner, static_cast<gid_t>(-1)), 0);
        PortLock lock(folders);
        const PortFault fault = lock.acquire(device);
        EXPECT_EQ(fault.kind, c.counts ? PortFaultKind::InUse : PortFaultKind::None) << c.why;
        EXPECT_TRUE(fs::exists(lockIn(c.folder))) << c.why;
        lock.release();
        fs::remove(lockIn(c.folder));
    }
}

// A live process of another user cannot be signalled (kill answers EPERM): its lock is
// live, never stale, and is never removed.
TEST_F(PortLockTest, AnotherUsersLiveProcessKeepsItsLock) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    LiveProcess holder("minicom");  // root's
    std::ofstream(lockIn("run-lock")) << uucpText(holder.pid());
    // The lock folder is open to every user, as /run/lock is.
    fs::permissions(root / "run-lock", fs::perms::all | fs::perms::sticky_bit);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t user = ::fork();
    ASSERT_GE(user, 0);
    if (user == 0) {
        ::close(report[0]);
        std::string line = "no drop";
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0) {
            PortLock lock(folders);
            const PortFault fault = lock.acquire(device);
            line = std::to_string(static_cast<int>(fault.kind)) + " " +
                   (fault.holders.empty() ? std::string("-") : std::to_string(fault.holders[0].pid));
        }
        (void)!::write(report[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string line;
    char c = 0;
    while (::read(report[0], &c, 1) == 1) line += c;
    ::close(report[0]);
    ::waitpid(user, nullptr, 0);
    EXPECT_EQ(line, std::to_string(static_cast<int>(PortFaultKind::InUse)) + " " + std::to_string(holder.pid()));
    EXPECT_EQ(contentOf(lockIn("run-lock")), uucpText(holder.pid()));
}

TEST_F(PortLockTest, AStaleLockIsRemovedAndTheProgramsOwnTakesItsPlace) {
    const int ended = endedPid();
    for (const std::string& content : {uucpText(ended), binaryPid(ended)}) {
        std::ofstream(lockIn("tmp"), std::ios::binary) << content;
        std::ofstream(lockIn("run-lock"), std::ios::binary) << content;
        PortLock lock(folders);
        EXPECT_FALSE(lock.acquire(device).failed());
        EXPECT_FALSE(fs::exists(lockIn("tmp")));
        EXPECT_EQ(lock.held(), lockIn("run-lock").string());
        EXPECT_EQ(contentOf(lockIn("run-lock")), uucpText(::getpid()));
        lock.release();
        EXPECT_FALSE(fs::exists(lockIn("run-lock")));
    }
}

// Another user's stale lock in a folder with the sticky bit: it stays, and the reason
// names it and the process it names.
TEST_F(PortLockTest, AStaleLockTheUserMayNotRemoveIsNamed) {
    const int ended = endedPid();
    std::ofstream(lockIn("run-lock")) << uucpText(ended);
    PortLock lock(folders);
    lock.removeFile = [](const std::string&) {
        errno = EPERM;
        return false;
    };
    const PortFault fault = lock.acquire(device);
    EXPECT_EQ(fault.kind, PortFaultKind::StaleLock);
    EXPECT_EQ(fault.lockFile, lockIn("run-lock").string());
    ASSERT_EQ(fault.holders.size(), 1u);
    EXPECT_EQ(fault.holders[0].pid, ended);
    EXPECT_TRUE(fs::exists(lockIn("run-lock")));
    EXPECT_TRUE(lock.held().empty());
}

// A stale lock that another program's removal leaves behind once more, between the look
// and the making of the program's own: the second look removes it, and the program's own
// lock still takes its place.
TEST_F(PortLockTest, AStaleLockLeftAgainAfterTheLookStillGivesWayToTheOwn) {
    const int ended = endedPid();
    std::ofstream(lockIn("run-lock")) << uucpText(ended);
    PortLock lock(folders);
    int removals = 0;
    lock.removeFile = [&](const std::string& path) {
        const bool removed = ::unlink(path.c_str()) == 0;
        if (++removals == 1) std::ofstream(path) << uucpText(ended);
        return removed;
    };
    EXPECT_FALSE(lock.acquire(device).failed());
    EXPECT_EQ(removals, 2);
    EXPECT_EQ(lock.held(), lockIn("run-lock").string());
    EXPECT_EQ(contentOf(lockIn("run-lock")), uucpText(::getpid()));
}

// A look that must change nothing (the list of devices) leaves a stale lock in place.
TEST_F(PortLockTest, ALookWithoutRemovalLeavesAStaleLock) {
    std::ofstream(lockIn("var-tmp")) << uucpText(endedPid());
    PortLock lock(folders);
    EXPECT_FALSE(lock.check(device, false).failed());
    EXPECT_TRUE(fs::exists(lockIn("var-tmp")));
}

// Only regular files are locks. A named pipe under a lock's name (anyone may make one in
// /tmp) must not hold the program: it is left alone, as are links and folders.
TEST_F(PortLockTest, NoneButARegularFileIsReadAsALockAndNothingBlocks) {
    LiveProcess holder("minicom");
    const fs::path elsewhere = root / "elsewhere";
    std::ofstream(elsewhere) << uucpText(holder.pid());
    ASSERT_EQ(::mkfifo(lockIn("tmp").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo(lockIn("var-tmp").c_str(), 0666), 0);
    fs::create_symlink(elsewhere, lockIn("run-lock"));

    std::promise<PortFault> looked;
    std::future<PortFault> result = looked.get_future();
    std::thread([this, &looked] {
        PortLock lock(folders);
        looked.set_value(lock.check(device));
    }).detach();
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let a reader stuck on a pipe go, so that the test can end.
        for (const char* folder : {"tmp", "var-tmp"}) ::close(::open(lockIn(folder).c_str(), O_RDWR | O_NONBLOCK));
        result.wait();
        FAIL() << "the look blocked on a named pipe";
    }
    EXPECT_FALSE(result.get().failed());
    EXPECT_TRUE(fs::exists(lockIn("tmp")));
    EXPECT_TRUE(fs::is_symlink(lockIn("run-lock")));
}

TEST_F(PortLockTest, TheOwnLockIsReadableByAllAndRemovedOnlyWhileItIsStillOwn) {
    const mode_t before = ::umask(077);
    PortLock lock(folders);
    ASSERT_FALSE(lock.acquire(device).failed());
    ::umask(before);
    struct stat info {};
    ASSERT_EQ(::stat(lockIn("run-lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Another program took the device after ours was removed under us: its lock stays.
    LiveProcess other("picocom");
    std::ofstream(lockIn("run-lock"), std::ios::trunc) << uucpText(other.pid());
    lock.release();
    EXPECT_EQ(contentOf(lockIn("run-lock")), uucpText(other.pid()));
}

// Where the lock folder does not take the program's lock (not writable by this user,
// missing), the device is used without one.
TEST_F(PortLockTest, AFolderThatTakesNoLockLeavesTheDeviceUsable) {
    folders.own = (root / "missing").string();
    PortLock lock(folders);
    EXPECT_FALSE(lock.acquire(device).failed());
    EXPECT_TRUE(lock.held().empty());
}

TEST(LockFoldersTest, TheEnvironmentStandsForTheMachinesFolders) {
    struct Case {
        const char* value;
        std::string own;
        std::vector<std::string> read;
    };
    const char* saved = std::getenv("PANELSMITH_LOCK_DIRS");
    const std::string keep = saved ? saved : "";
    for (const Case& c : {Case{"/a", "/a", {"/a"}}, Case{"/a:/b::/c", "/a", {"/a", "/b", "/c"}},
                          Case{"", "/run/lock", {}}}) {
        ::setenv("PANELSMITH_LOCK_DIRS", c.value, 1);
        const LockFolders folders = LockFolders::system();
        EXPECT_EQ(folders.own, c.own) << c.value;
        if (!c.read.empty()) EXPECT_EQ(folders.read, c.read) << c.value;
        else EXPECT_GT(folders.read.size(), 4u);
    }
    if (saved) ::setenv("PANELSMITH_LOCK_DIRS", keep.c_str(), 1);
    else ::unsetenv("PANELSMITH_LOCK_DIRS");
}

}  // namespace
}  // namespace panelsmith::platform
