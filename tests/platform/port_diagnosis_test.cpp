#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/pty_helpers.h"
#include "platform/port_diagnosis.h"
#include "platform/port_lock.h"
#include "platform/serial_devices.h"

namespace panelsmith::platform {
namespace {

namespace fs = std::filesystem;

using fakes::PtyPair;

// A child process that runs `body` and reports one line back.
struct Child {
    pid_t pid = -1;
    int fromChild = -1;  // the child's report
    int toChild = -1;    // closed by the parent to let the child end

    std::string readLine() const {
        std::string line;
        char c = 0;
        while (::read(fromChild, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    void finish() {
        if (toChild >= 0) ::close(toChild);
        if (fromChild >= 0) ::close(fromChild);
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
        toChild = fromChild = -1;
        pid = -1;
    }
    ~Child() { finish(); }
};

template <class Body>
void start(Child& child, Body body) {
    int up[2];
    int down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        fakes::keepOnlyDescriptors({up[1], down[0]});
        const std::string report = body(down[0]) + "\n";
        (void)!::write(up[1], report.data(), report.size());
        char c = 0;
        (void)!::read(down[0], &c, 1);  // until the parent is done with us
        ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    child.fromChild = up[0];
    child.toChild = down[1];
}

struct PortDiagnosisTest : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(pty.slave().empty()) << "no pty: " << std::strerror(errno);
        dir = fs::temp_directory_path() / ("port-diagnosis-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    PtyPair pty;
    fs::path dir;
};

TEST_F(PortDiagnosisTest, AFreePtyAndALinkToItOpen) {
    EXPECT_EQ(lookAtDevice(pty.slave()).kind, PortFaultKind::None);
    fs::create_symlink(pty.slave(), dir / "port");
    EXPECT_EQ(lookAtDevice((dir / "port").string()).kind, PortFaultKind::None);
}

TEST_F(PortDiagnosisTest, PathsThatAreNoSerialDeviceSayWhich) {
    std::ofstream(dir / "file") << "not a port";
    fs::create_symlink(dir / "unplugged", dir / "by-id-link");
    struct Case {
        std::string path;
        PortFaultKind kind;
        bool danglingLink;
    };
    for (const Case& c : {Case{(dir / "missing").string(), PortFaultKind::NoSuchDevice, false},
                          Case{(dir / "by-id-link").string(), PortFaultKind::NoSuchDevice, true},
                          Case{(dir / "file").string(), PortFaultKind::NotSerial, false},
                          Case{dir.string(), PortFaultKind::NotSerial, false},
                          // A character device that is no terminal.
                          Case{"/dev/null", PortFaultKind::NotSerial, false}}) {
        const PortFault fault = lookAtDevice(c.path);
        EXPECT_EQ(fault.kind, c.kind) << c.path;
        EXPECT_EQ(fault.danglingLink, c.danglingLink) << c.path;
        EXPECT_FALSE(fault.systemText.empty()) << c.path;
    }
}

TEST_F(PortDiagnosisTest, AnotherProcessHoldingThePortExclusivelyIsNamed) {
    fakes::ExclusiveHolder holder(pty.slave());
    ASSERT_TRUE(holder.holding());

    const PortFault fault = lookAtDevice(pty.slave());
    EXPECT_EQ(fault.kind, PortFaultKind::InUse);
    EXPECT_EQ(fault.errorNumber, EBUSY);
    ASSERT_EQ(fault.holders.size(), 1u);
    EXPECT_EQ(fault.holders[0].pid, holder.pid());
    EXPECT_EQ(fault.holders[0].program, "port-holder");

    // Once the holder is gone the port is free again.
    holder.release();
    EXPECT_EQ(lookAtDevice(pty.slave()).kind, PortFaultKind::None);
}

// Another program that has the device open without an exclusive hold (a terminal
// program, a logger reading it) still has it: the device is refused and the holder named.
TEST_F(PortDiagnosisTest, ASharedHoldIsRefusedAndNamed) {
    Child holder;
    start(holder, [&](int) -> std::string {
        ::prctl(PR_SET_NAME, "cat");
        return ::open(pty.slave().c_str(), O_RDONLY | O_NOCTTY) >= 0 ? "holding" : "failed";
    });
    ASSERT_EQ(holder.readLine(), "holding");
    const PortFault fault = lookAtDevice(pty.slave());
    EXPECT_EQ(fault.kind, PortFaultKind::InUse);
    EXPECT_EQ(fault.holders, (std::vector<PortHolder>{{holder.pid, "cat"}}));
    EXPECT_EQ(openHolders(pty.slave()), fault.holders);
    EXPECT_EQ(portHolders(pty.slave()), fault.holders);
    // Let go, the device is free again.
    holder.finish();
    EXPECT_EQ(lookAtDevice(pty.slave()).kind, PortFaultKind::None);
}

TEST_F(PortDiagnosisTest, ALockFileOfALiveProcessNamesIt) {
    fs::create_symlink(pty.slave(), dir / "port");
    Child locker;
    start(locker, [](int) -> std::string {
        ::prctl(PR_SET_NAME, "lock-holder");
        return "ready";
    });
    ASSERT_EQ(locker.readLine(), "ready");
    // The test's own lock folder stands for the machine's.
    fs::create_directories(dir / "locks");
    ASSERT_EQ(::setenv("PANELSMITH_LOCK_DIRS", (dir / "locks").c_str(), 1), 0);
    // The UUCP form, under the device's kernel name: the pid right-aligned in ten
    // characters.
    char pid[16];
    std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(locker.pid));
    std::ofstream(dir / "locks" / lockFileName(pty.slave())) << pid;

    const auto holders = portHolders((dir / "port").string());
    ::unsetenv("PANELSMITH_LOCK_DIRS");
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, locker.pid);
    EXPECT_EQ(holders[0].program, "lock-holder");
}

// Advice that fits the device and the user: the group to join, only a new login for a
// user the group database has in the group already, and no group at all where joining
// one would not help (a device of root's alone).
TEST_F(PortDiagnosisTest, APortTheUserMayNotOpenSaysWhatWouldLetThemIn) {
    if (::geteuid() != 0) {
        // An ordinary user: its own pty, whose owner may not use it, in the group the
        // system gave it (tty), which the user is not in.
        struct stat info {};
        ASSERT_EQ(::stat(pty.slave().c_str(), &info), 0);
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)) + 1);
        groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        groups.push_back(::getegid());
        // Where the user is in the pty's group (a system that gives a pty the group of
        // its maker), only the owner-only case can be had.
        const bool inGroup = std::ranges::find(groups, info.st_gid) != groups.end();
        const std::string group = ::getgrgid(info.st_gid)->gr_name;
        const std::string me = ::getpwuid(::getuid())->pw_name;
        struct Case {
            mode_t mode;
            PermissionFix fix;
        };
        for (const Case& c : {Case{0060, PermissionFix::JoinGroup}, Case{0000, PermissionFix::OwnerOnly}}) {
            if (inGroup && c.fix == PermissionFix::JoinGroup) continue;
            ASSERT_EQ(::chmod(pty.slave().c_str(), c.mode), 0);
            const PortFault fault = lookAtDevice(pty.slave());
            EXPECT_EQ(fault.kind, PortFaultKind::PermissionDenied) << c.mode;
            EXPECT_EQ(fault.group, group);
            EXPECT_EQ(fault.owner, me);
            EXPECT_EQ(fault.user, me);
            EXPECT_EQ(fault.fix, c.fix) << c.mode;
        }
        ::chmod(pty.slave().c_str(), 0620);
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    const group* dialout = ::getgrnam("dialout");
    if (nobody == nullptr || dialout == nullptr) GTEST_SKIP() << "no user nobody or group dialout";
    const uid_t uid = nobody->pw_uid;
    const gid_t primary = nobody->pw_gid;
    const std::string primaryName = ::getgrgid(primary)->gr_name;
    // A group of this login that is none of the device's.
    const gid_t other = dialout->gr_gid == 1 ? 2 : 1;

    struct Case {
        gid_t deviceGroup;
        mode_t mode;
        gid_t loginGroup;
        std::string expected;  // kind, errno, group, owner, user, fix
    };
    const auto line = [](const std::string& group, PermissionFix fix) {
        return std::to_string(static_cast<int>(PortFaultKind::PermissionDenied)) + " " + std::to_string(EACCES) +
               " " + group + " root nobody " + std::to_string(static_cast<int>(fix));
    };
    for (const Case& c :
         {Case{dialout->gr_gid, 0660, primary, line("dialout", PermissionFix::JoinGroup)},
          Case{0, 0600, primary, line(::getgrgid(0)->gr_name, PermissionFix::OwnerOnly)},
          Case{dialout->gr_gid, 0600, primary, line("dialout", PermissionFix::OwnerOnly)},
          // nobody's own group in the database, but not in this login.
          Case{primary, 0660, other, line(primaryName, PermissionFix::NewLogin)}}) {
        ASSERT_EQ(::chown(pty.slave().c_str(), 0, c.deviceGroup), 0);
        ASSERT_EQ(::chmod(pty.slave().c_str(), c.mode), 0);
        Child user;
        start(user, [&](int) -> std::string {
            if (::setgroups(0, nullptr) != 0 || ::setgid(c.loginGroup) != 0 || ::setuid(uid) != 0) return "no drop";
            const PortFault fault = lookAtDevice(pty.slave());
            return std::to_string(static_cast<int>(fault.kind)) + " " + std::to_string(fault.errorNumber) + " " +
                   fault.group + " " + fault.owner + " " + fault.user + " " +
                   std::to_string(static_cast<int>(fault.fix));
        });
        EXPECT_EQ(user.readLine(), c.expected) << c.mode << " group " << c.deviceGroup;
    }
}

// A process of the test's own playing a bridge, as socat makes a virtual serial port of
// a network line: it makes a pty, holds its master and keeps its slave open too (so that
// the line stays up between the programs that use it); it also holds `other`'s slave.
// Reports the slave of its own pty.
std::string startBridge(Child& bridge, const std::string& other) {
    start(bridge, [&](int) -> std::string {
        ::prctl(PR_SET_NAME, "bridge");
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return "";
        const char* slave = ::ptsname(master);
        if (slave == nullptr || ::open(slave, O_RDWR | O_NOCTTY) < 0 || ::open(other.c_str(), O_RDWR | O_NOCTTY) < 0)
            return "";
        return slave;
    });
    return bridge.readLine();
}

// The bridge's own line is no one else's: its master makes it the line's other end, which
// neither a look nor the open counts, and which is named apart. A pty of which it holds
// the slave alone is that program's; and another program on the bridge's line is still
// a holder.
TEST_F(PortDiagnosisTest, ABridgeHoldingTheLinesOtherEndIsNoHolder) {
    Child bridge;
    const std::string line = startBridge(bridge, pty.slave());
    ASSERT_FALSE(line.empty());
    struct stat info {};
    ASSERT_EQ(::stat(line.c_str(), &info), 0);
    const PortHolder other{bridge.pid, "bridge"};

    EXPECT_EQ(lookAtDevice(line).kind, PortFaultKind::None);
    EXPECT_TRUE(openHolders(line).empty());
    EXPECT_TRUE(portHolders(line).empty());
    for (const OpenDevices& open : {OpenDevices::scan(), OpenDevices::scan(info)}) {
        EXPECT_TRUE(open.holdersOf(info).empty());
        EXPECT_EQ(open.otherEndsOf(info), std::vector<PortHolder>{other});
    }
    const PortFault held = lookAtDevice(pty.slave());
    EXPECT_EQ(held.kind, PortFaultKind::InUse);
    EXPECT_EQ(held.holders, std::vector<PortHolder>{other});

    Child reader;
    start(reader, [&](int) -> std::string {
        ::prctl(PR_SET_NAME, "cat");
        return ::open(line.c_str(), O_RDONLY | O_NOCTTY) >= 0 ? "holding" : "failed";
    });
    ASSERT_EQ(reader.readLine(), "holding");
    EXPECT_EQ(lookAtDevice(line).holders, (std::vector<PortHolder>{{reader.pid, "cat"}}));
}

// In a child the test forked: a mount namespace of its own, where a devpts instance of
// its own stands at /dev/pts, as a container's or a build root's does. Root makes it
// alone, as a chroot's is made: the program there then sees the machine's processes,
// which the system hides from a user namespace of its own (an ordinary user's way in).
// Empty once made, else why not.
std::string ownDevpts() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool done = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) ::close(fd);
        return done;
    };
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0) {
        // The machine's root needs no user namespace.
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        (void)put("/proc/self/setgroups", "deny");  // not there before Linux 3.19
        if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return std::string("no identity in a user namespace: ") + std::strerror(errno);
    } else {
        return std::string("no mount namespace of its own, nor a user namespace to make one in: ") +
               std::strerror(errno);
    }
    // Nothing mounted here may reach the machine's own mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mounts stay shared with the machine's: ") + std::strerror(errno);
    if (::mount("devpts", "/dev/pts", "devpts", 0, "newinstance,ptmxmode=0666") != 0)
        return std::string("no devpts of its own: ") + std::strerror(errno);
    return {};
}

// In a child the test forked: joins the user namespace (where it has one of its own) and
// the mount namespace of process `pid`, as a program started in a container does. Empty
// once in, else why not.
std::string joinNamespaces(pid_t pid) {
    for (const std::string kind : {"user", "mnt"}) {
        struct stat mine {};
        struct stat theirs {};
        const std::string theirPath = "/proc/" + std::to_string(pid) + "/ns/" + kind;
        if (::stat(("/proc/self/ns/" + kind).c_str(), &mine) != 0 || ::stat(theirPath.c_str(), &theirs) != 0)
            return "no " + kind + " namespace to join: " + std::strerror(errno);
        if (mine.st_ino == theirs.st_ino && mine.st_dev == theirs.st_dev) continue;
        const int fd = ::open(theirPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::setns(fd, 0) != 0) return "the " + kind + " namespace could not be joined: " + std::strerror(errno);
        ::close(fd);
    }
    return {};
}

// A container's own ptys (a devpts instance of its own at its /dev/pts) are numbered from
// 0, as the machine's are: its /dev/pts/N has the number of the machine's /dev/pts/N and
// is another line. A program there that holds its /dev/pts/N holds nothing of the
// machine's, which its holder alone holds, and the program there, looking at its own
// line, sees no holder in the machine's.
TEST_F(PortDiagnosisTest, ALikeNumberedPtyOfAnotherDevptsInstanceIsAnotherLine) {
    struct stat info {};
    ASSERT_EQ(::stat(pty.slave().c_str(), &info), 0);
    const unsigned index = ptyIndex(info.st_rdev).value();
    Child reader;
    start(reader, [&](int) -> std::string {
        ::prctl(PR_SET_NAME, "cat");
        return ::open(pty.slave().c_str(), O_RDONLY | O_NOCTTY) >= 0 ? "holding" : "failed";
    });
    ASSERT_EQ(reader.readLine(), "holding");

    // The container's ptys: their masters are opened until one has the test's pty's index
    // (a terminal or a test harness there holds them).
    Child keeper;
    start(keeper, [&](int) -> std::string {
        ::prctl(PR_SET_NAME, "pty-keeper");
        if (const std::string why = ownDevpts(); !why.empty()) return "skip: " + why;
        // A machine with many ptys in use needs as many descriptors.
        rlimit files {};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
            files.rlim_cur = files.rlim_max;
            (void)::setrlimit(RLIMIT_NOFILE, &files);
        }
        for (unsigned made = 0;;) {
            const int master = ::open("/dev/pts/ptmx", O_RDWR | O_NOCTTY);
            if (master < 0) return "skip: no pty " + std::to_string(index) + " of its own: " + std::strerror(errno);
            int unlock = 0;
            if (::ioctl(master, TIOCGPTN, &made) != 0 || ::ioctl(master, TIOCSPTLCK, &unlock) != 0) return "no pty";
            if (made == index) return "ready";
            if (made > index) return "its ptys were numbered past " + std::to_string(index);
        }
    });
    const std::string ready = keeper.readLine();
    if (ready.starts_with("skip: ")) GTEST_SKIP() << ready.substr(6);
    ASSERT_EQ(ready, "ready");
    // A program in the container holds its /dev/pts/N, and looks at it.
    Child contained;
    start(contained, [&](int) -> std::string {
        ::prctl(PR_SET_NAME, "contained");
        if (const std::string why = joinNamespaces(keeper.pid); !why.empty()) return "skip: " + why;
        const std::string slave = "/dev/pts/" + std::to_string(index);
        struct stat own {};
        if (::open(slave.c_str(), O_RDWR | O_NOCTTY) < 0 || ::stat(slave.c_str(), &own) != 0) return "no slave";
        if (own.st_rdev != info.st_rdev || own.st_dev == info.st_dev) return "not a like-numbered pty";
        const PortFault look = lookAtDevice(slave);
        std::string said = "holding " + std::to_string(static_cast<int>(look.kind)) + ":";
        for (const PortHolder& holder : look.holders) said += " " + holder.program;
        return said;
    });
    const std::string said = contained.readLine();
    if (said.starts_with("skip: ")) GTEST_SKIP() << said.substr(6);
    EXPECT_EQ(said, "holding " + std::to_string(static_cast<int>(PortFaultKind::None)) + ":");

    // On the machine, its line's reader is named, and the container's program is not.
    const std::vector<PortHolder> held{{reader.pid, "cat"}};
    EXPECT_EQ(lookAtDevice(pty.slave()).holders, held);
    EXPECT_EQ(openHolders(pty.slave()), held);
    // Nor is the container's holder of the masters the machine's line's other end: they
    // were opened through its devpts's own ptmx, which tells their instance.
    for (const OpenDevices& open : {OpenDevices::scan(), OpenDevices::scan(info)}) {
        EXPECT_EQ(open.holdersOf(info), held);
        EXPECT_TRUE(open.otherEndsOf(info).empty());
    }
    // The reader gone, the line is free.
    reader.finish();
    EXPECT_EQ(lookAtDevice(pty.slave()).kind, PortFaultKind::None);
    EXPECT_TRUE(openHolders(pty.slave()).empty());
    EXPECT_TRUE(portHolders(pty.slave()).empty());
}

// A program killed while it held a pty exclusively left the mark on the slave, which the
// pty keeps while its master is open: the kernel refuses every user but root, and no one
// holds the line. The refusal says so, and names the line's other end where this user
// can see it (the bridge, another user's process to nobody).
TEST_F(PortDiagnosisTest, APtyLeftExclusiveByAnEndedProgramSaysSo) {
    Child bridge;
    const std::string line = startBridge(bridge, pty.slave());
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(::chmod(line.c_str(), 0666), 0);
    Child marker;
    start(marker, [&](int) -> std::string {
        const int fd = ::open(line.c_str(), O_RDWR | O_NOCTTY);
        return fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? "marked" : "failed";
    });
    ASSERT_EQ(marker.readLine(), "marked");
    ::kill(marker.pid, SIGKILL);
    marker.finish();

    // What a user who may not look past the mark is told: "LeftExclusive n: holders".
    const auto refused = [&line] {
        if (::open(line.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) >= 0 || errno != EBUSY) return std::string("opened");
        const PortFault fault = busyDevice(line);
        std::string said = std::to_string(static_cast<int>(fault.kind)) + " " + std::to_string(fault.errorNumber) + ":";
        for (const PortHolder& holder : fault.holders) said += " " + std::to_string(holder.pid) + " " + holder.program;
        return said;
    };
    const std::string leftExclusive = std::to_string(static_cast<int>(PortFaultKind::LeftExclusive)) + " " +
                                      std::to_string(EBUSY) + ":";
    if (::geteuid() != 0) {
        EXPECT_EQ(refused(), leftExclusive + " " + std::to_string(bridge.pid) + " bridge");
        return;
    }
    // Root looks past the mark; it names the bridge all the same.
    const PortFault fault = busyDevice(line);
    EXPECT_EQ(fault.kind, PortFaultKind::LeftExclusive);
    EXPECT_EQ(fault.holders, (std::vector<PortHolder>{{bridge.pid, "bridge"}}));
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    Child user;
    start(user, [&](int) -> std::string {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            return "no drop";
        return refused();
    });
    EXPECT_EQ(user.readLine(), leftExclusive);
}

TEST(PortFaultTest, ErrorsSortIntoTheirKinds) {
    struct Case {
        int error;
        PortFaultKind kind;
    };
    for (const Case& c : {Case{EACCES, PortFaultKind::PermissionDenied}, Case{EPERM, PortFaultKind::PermissionDenied},
                          Case{EBUSY, PortFaultKind::InUse}, Case{ENOENT, PortFaultKind::NoSuchDevice},
                          Case{ENODEV, PortFaultKind::NoSuchDevice}, Case{ENXIO, PortFaultKind::NoSuchDevice},
                          Case{ENOTTY, PortFaultKind::NotSerial}, Case{EIO, PortFaultKind::Other}}) {
        const PortFault fault = faultFromError("/nonexistent/port", c.error);
        EXPECT_EQ(fault.kind, c.kind) << c.error;
        EXPECT_EQ(fault.errorNumber, c.error);
        EXPECT_EQ(fault.systemText, std::strerror(c.error));
    }
}

}  // namespace
}  // namespace panelsmith::platform
