#include "file_test_watchdog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace panelsmith::watchdog {
namespace {

// The named pipe the blocked test opens; set only in the run the test below starts.
constexpr const char* kPipeVariable = "PANELSMITH_WATCHDOG_PIPE";
// The blocked test is one of the file road under a name of its own: this file's other
// test waits on a child without CPU time, as a blocked test does, and is not watched.
constexpr const char* kBlockedFile = "file road: a blocked open";

// A file-road fault planted: opening a named pipe to read without O_NONBLOCK waits for a
// writer, and none comes.
class BlockedOpen : public ::testing::Test {
public:
    void TestBody() override {
        const int fd = ::open(std::getenv(kPipeVariable), O_RDONLY);
        if (fd >= 0) ::close(fd);
        FAIL() << "the open of a named pipe without a writer returned";
    }
};

[[maybe_unused]] const bool kBlockedOpenRegistered = [] {
    if (std::getenv(kPipeVariable) == nullptr) return false;
    watchTestsOf(kBlockedFile);
    ::testing::RegisterTest("FileRoadWatchdogPlanted", "OpensANamedPipeWithoutAWriter", nullptr, nullptr, kBlockedFile,
                            __LINE__, []() -> ::testing::Test* { return new BlockedOpen; });
    return true;
}();

// The watchdog ends a binary whose file-road test blocks, by the test's name and with a
// failure, once the bound has passed: long before CTest's timeout would.
TEST(FileRoadWatchdogTest, EndsABinaryWhoseFileTestBlocksByName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("settings.conf"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);

    // The run's environment, built from nothing but the search path and the sanitizers'.
    QProcessEnvironment environment;
    const QProcessEnvironment caller = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "ASAN_SYMBOLIZER_PATH"})
        if (caller.contains(QString::fromLatin1(name)))
            environment.insert(QString::fromLatin1(name), caller.value(QString::fromLatin1(name)));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(kPipeVariable), pipe);

    QProcess run;
    run.setProcessEnvironment(environment);
    QElapsedTimer took;
    took.start();
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FileRoadWatchdogPlanted.*")});
    ASSERT_TRUE(run.waitForStarted(10000));
    // Far longer than the watchdog takes, far shorter than CTest's timeout.
    const bool ended = run.waitForFinished(60000);
    if (!ended) {
        run.kill();
        run.waitForFinished(5000);
    }
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    ASSERT_TRUE(ended) << errors.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(run.exitCode(), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("[ WATCHDOG ] FileRoadWatchdogPlanted.OpensANamedPipeWithoutAWriter")))
        << errors.toStdString();
    EXPECT_GE(took.elapsed(), kFileTestBound.count());
}

}  // namespace
}  // namespace panelsmith::watchdog
