#include "file_test_watchdog.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace panelsmith::watchdog {

namespace {

using Clock = std::chrono::steady_clock;

/// How often the watchdog looks at a running test of the file road.
constexpr std::chrono::milliseconds kLookEvery{100};

std::set<std::string>& watchedFiles() {
    static std::set<std::string> files;
    return files;
}

// The CPU time the thread behind `clock` has had; nothing when it cannot be read.
std::chrono::nanoseconds cpuTimeOf(clockid_t clock) {
    timespec spent{};
    if (::clock_gettime(clock, &spent) != 0) return std::chrono::nanoseconds::max();
    return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

// Whether the thread `tid` of this process sleeps where a signal could wake it, as in the
// open of a named pipe that waits for its writer. A thread that runs, waits for the
// processor or waits on the disk (an fsync on a busy machine) is getting on.
bool asleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // "tid (name) S ...": the name may hold anything, its closing parenthesis is the last.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

class FileRoadWatchdog : public ::testing::EmptyTestEventListener {
public:
    ~FileRoadWatchdog() override { stop(); }

    void OnTestProgramStart(const ::testing::UnitTest&) override {
        if (!m_thread.joinable()) m_thread = std::thread([this] { watch(); });
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { stop(); }

    void OnTestStart(const ::testing::TestInfo& test) override {
        if (watchedFiles().count(test.file()) == 0) return;
        clockid_t clock{};
        if (::pthread_getcpuclockid(::pthread_self(), &clock) != 0) return;
        std::lock_guard lock(m_mutex);
        m_name = std::string(test.test_suite_name()) + "." + test.name();
        m_clock = clock;
        m_tid = static_cast<pid_t>(::syscall(SYS_gettid));
        m_started = Clock::now();
        m_armed = true;
        m_changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard lock(m_mutex);
        m_armed = false;
        m_changed.notify_all();
    }

private:
    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    // Waits for a watched test, then follows its thread until it ends; ends the binary
    // when the bound has passed and the thread has slept without CPU time long enough.
    void watch() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            m_changed.wait(lock, [this] { return m_armed || m_stopping; });
            const Clock::time_point started = m_started;
            std::chrono::nanoseconds spent = cpuTimeOf(m_clock);
            Clock::time_point lastProgress = started;
            while (m_armed && !m_stopping && m_started == started) {
                m_changed.wait_for(lock, kLookEvery);
                if (!m_armed || m_stopping || m_started != started) break;
                const Clock::time_point now = Clock::now();
                if (const auto cpu = cpuTimeOf(m_clock); cpu != spent || !asleep(m_tid)) {
                    spent = cpu;
                    lastProgress = now;
                }
                if (now - started >= kFileTestBound && now - lastProgress >= kFileTestStillness)
                    giveUp(now - started, now - lastProgress);
            }
        }
    }

    [[noreturn]] void giveUp(Clock::duration running, Clock::duration still) {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        std::fprintf(stderr,
                     "\n[ WATCHDOG ] %s has run %.1f s, the last %.1f s asleep without any CPU time: blocked "
                     "in the file road (a blocking open or read?). Ending the test binary.\n",
                     m_name.c_str(), duration_cast<milliseconds>(running).count() / 1000.0,
                     duration_cast<milliseconds>(still).count() / 1000.0);
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    bool m_stopping = false;
    bool m_armed = false;
    std::string m_name;
    clockid_t m_clock{};
    pid_t m_tid = 0;
    Clock::time_point m_started;
};

}  // namespace

bool watchTestsOf(const char* file) {
    watchedFiles().insert(file);
    return true;
}

void installFileRoadWatchdog() { ::testing::UnitTest::GetInstance()->listeners().Append(new FileRoadWatchdog); }

}  // namespace panelsmith::watchdog
