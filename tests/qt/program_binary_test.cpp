#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace panelsmith {
namespace {

// The real program as the operator starts it.
struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QString errors;
    QString output;
};

ProgramRun runProgram(const QProcessEnvironment& environment, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PANELSMITH_PROGRAM), {});
    ProgramRun run;
    if (!process.waitForStarted(5000)) return run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

/// The program's environment, built from nothing: no display, and its settings, home,
/// caches and runtime folder in `home`, so that nothing the caller set (its settings and
/// their serial port, a platform, a script) reaches it. Only the search path and the
/// sanitizers' options are taken over.
QProcessEnvironment withoutDisplay(const QTemporaryDir& home) {
    QProcessEnvironment environment;
    const QProcessEnvironment caller = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "ASAN_SYMBOLIZER_PATH"}) {
        const QString key = QString::fromLatin1(name);
        if (caller.contains(key)) environment.insert(key, caller.value(key));
    }
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    // Lock files, were a port opened, in the run's own folder.
    environment.insert(QStringLiteral("PANELSMITH_LOCK_DIRS"), home.path());
    return environment;
}

TEST(ProgramBinaryTest, WithoutADisplayItSaysSoAndStops) {
    QTemporaryDir home;
    struct Case {
        const char* platform;  // nullptr: not set
    };
    for (const Case& c : {Case{nullptr}, Case{"xcb"}, Case{"wayland"}}) {
        QProcessEnvironment environment = withoutDisplay(home);
        if (c.platform) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        const ProgramRun run = runProgram(environment, 10000);
        ASSERT_TRUE(run.finished) << (c.platform ? c.platform : "unset");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("no display found"))) << run.errors.toStdString();
    }
}

// A DISPLAY that names a server nobody answers at: the program's own line and status,
// not the toolkit's abort. The display is a TCP port of the loopback that this test
// holds bound without listening, so that nothing can answer there while it runs.
TEST(ProgramBinaryTest, ADisplayThatDoesNotAnswerIsSaidAndStops) {
    constexpr int kX11FirstPort = 6000;
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    for (int candidate = 6100; candidate < 6400 && port == 0; ++candidate) {
        address.sin_port = htons(static_cast<std::uint16_t>(candidate));
        if (::bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) port = candidate;
    }
    ASSERT_NE(port, 0) << "no free port to hold";
    QTemporaryDir home;
    for (const char* platform : {static_cast<const char*>(nullptr), "xcb"}) {
        QProcessEnvironment environment = withoutDisplay(home);
        if (platform) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("127.0.0.1:%1").arg(port - kX11FirstPort));
        const ProgramRun run = runProgram(environment, 10000);
        ASSERT_TRUE(run.finished) << (platform ? platform : "unset");
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("qrl-panelsmith: "))) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("the display does not answer"))) << run.errors.toStdString();
    }
    ::close(held);
}

TEST(ProgramBinaryTest, StartsAndEndsOnFileExit) {
    QTemporaryDir home;
    const QString store = home.filePath(QStringLiteral("Ombrix/Panelsmith.conf"));
    {
        // No real serial port is touched.
        QSettings settings(store, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Ports/COM1"), home.filePath(QStringLiteral("no-com1")));
        settings.setValue(QStringLiteral("Ports/COM2"), home.filePath(QStringLiteral("no-com2")));
        settings.setValue(QStringLiteral("File/Speed"), QStringLiteral("1"));
    }
    QProcessEnvironment environment = withoutDisplay(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PANELSMITH_EXIT_AFTER_START"), QStringLiteral("1"));
    // The splash stays up to four seconds before the exit can come.
    const ProgramRun run = runProgram(environment, 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The per-user settings the start-up writes, in the program's own store.
    QSettings settings(store, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("File/CardType")).toString(), QStringLiteral("1"));
    EXPECT_EQ(settings.value(QStringLiteral("File/Speed")).toString(), QStringLiteral("0"));
}

/// The environment of a scripted run on the offscreen platform, whose serial ports are
/// files that do not exist.
QProcessEnvironment scriptedRun(const QTemporaryDir& home) {
    QProcessEnvironment environment = withoutDisplay(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QSettings settings(home.filePath(QStringLiteral("Ombrix/Panelsmith.conf")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Ports/COM1"), home.filePath(QStringLiteral("no-com1")));
    settings.setValue(QStringLiteral("Ports/COM2"), home.filePath(QStringLiteral("no-com2")));
    return environment;
}

/// A scripted run in `home` of `commands`, then "shot HOME/shot.png" and "exit"; the run
/// must end well.
ProgramRun runThenShoot(const QTemporaryDir& home, const QString& commands) {
    QProcessEnvironment environment = scriptedRun(home);
    environment.insert(QStringLiteral("PANELSMITH_SCRIPT"),
                       QStringLiteral("%1;shot %2;exit").arg(commands, home.filePath(QStringLiteral("shot.png"))));
    ProgramRun run = runProgram(environment, 30000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return run;
}

TEST(ProgramBinaryTest, AScriptedRunOpensAPageAndSavesWhatItShows) {
    // Bar Graph Settings shows its swatches, the error regions' in (191, 0, 0); the page
    // shown first has nothing in that colour, and the splash's emblem (which has) must
    // not stand in for the window.
    struct Case {
        const char* before;  // the command before the shot
        bool red;
    };
    for (const Case& c : {Case{"page BarGraphSettings", true}, Case{"", false}}) {
        SCOPED_TRACE(c.before);
        QTemporaryDir home;
        runThenShoot(home, QLatin1String(c.before));
        const QImage image(home.filePath(QStringLiteral("shot.png")));
        ASSERT_FALSE(image.isNull());
        bool red = false;
        for (int y = 0; y < image.height() && !red; ++y)
            for (int x = 0; x < image.width() && !red; ++x) red = image.pixelColor(x, y) == QColor(191, 0, 0);
        EXPECT_EQ(red, c.red);
    }
}

// A script that names no page or slider says so and ends the run there: the commands
// after it do not run.
TEST(ProgramBinaryTest, AScriptNamingNoControlEndsTheRun) {
    struct Case {
        const char* command;
        const char* said;
    };
    const Case cases[] = {
        {"page 2", "script: no page 2"},
        {"slider NoSuchSlider 3", "script: no slider NoSuchSlider"},
        {"slider CardId 3", "script: no slider CardId"},
        {"slider VitcLine525 high", "script: no number high"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QTemporaryDir home;
        const ProgramRun run = runThenShoot(home, QLatin1String(c.command));
        EXPECT_TRUE(run.output.contains(QLatin1String(c.said))) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("shot.png"))));
    }
}

}  // namespace
}  // namespace panelsmith
