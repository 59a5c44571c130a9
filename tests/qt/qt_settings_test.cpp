#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/qt/qt_settings.h"
#include "file_test_watchdog.h"

namespace panelsmith::platform::qt {
namespace {

// Each test here opens real paths, named pipes among them: a blocking open must end the
// run within seconds, naming the test, not at CTest's timeout.
PANELSMITH_FILE_ROAD_TESTS();

std::string str(const QString& text) { return text.toStdString(); }

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct stat lstatOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.toLocal8Bit().constData(), &info), 0) << str(path);
    return info;
}

// Whether the file at `path` is still the one `before` describes, never replaced or written.
bool untouched(const QString& path, const struct stat& before) {
    const struct stat now = lstatOf(path);
    return now.st_ino == before.st_ino && now.st_dev == before.st_dev && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

// The store of the real program (organisation and application name), moved into a
// temporary folder through the variable the desktop uses for it.
class QtSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfigHome); }

    QString perUserFile() const { return m_dir.filePath(QStringLiteral("Ombrix/Panelsmith.conf")); }
    QStringList storedKeys(const QString& group) {
        QSettings raw(perUserFile(), QSettings::IniFormat);
        raw.beginGroup(group);
        return raw.childKeys();
    }
    // A store on `path` whose reports land in m_reports.
    QtSettings storeAt(const QString& path) {
        return QtSettings(path, [this](std::string_view line) { m_reports.emplace_back(line); });
    }

    QTemporaryDir m_dir;
    QByteArray m_oldConfigHome;
    std::vector<std::string> m_reports;
};

TEST_F(QtSettingsTest, ValuesComeBackUnderAnySpellingOfTheKey) {
    {
        QtSettings settings;
        settings.write(kFileGroup, "CardType", "2");
        settings.write(kPortsGroup, "COM1", "/dev/pts/7");
    }
    EXPECT_TRUE(QFile::exists(perUserFile()));
    QtSettings later;  // a new run reads what the last one stored
    EXPECT_EQ(later.read(kFileGroup, "CardType", "1"), "2");
    EXPECT_EQ(later.read(kFileGroup, "cardtype", "1"), "2");
    EXPECT_EQ(later.read(kFileGroup, "CARDTYPE", "1"), "2");
    EXPECT_EQ(later.read(kPortsGroup, "com1", ""), "/dev/pts/7");
    // Groups keep their values apart.
    EXPECT_EQ(later.read(kPortsGroup, "CardType", "none"), "none");
    EXPECT_EQ(later.read(kFileGroup, "Speed", "0"), "0");
}

TEST_F(QtSettingsTest, KeysKeepTheCallersSpellingAndOneValueEach) {
    QtSettings settings;
    settings.write(kFileGroup, "load", "/home/op/");
    EXPECT_EQ(storedKeys(QStringLiteral("File")), QStringList{QStringLiteral("load")});
    // Another spelling replaces the value instead of adding a second key.
    settings.write(kFileGroup, "Load", "/srv/cards/");
    EXPECT_EQ(storedKeys(QStringLiteral("File")), QStringList{QStringLiteral("Load")});
    EXPECT_EQ(settings.read(kFileGroup, "LOAD", ""), "/srv/cards/");
}

TEST_F(QtSettingsTest, TextIsStoredAsGiven) {
    QtSettings settings;
    settings.write(kFileGroup, "load", "C:\\Cards\\Studio 2\\");
    settings.write(kFileGroup, "Speed", "");
    EXPECT_EQ(settings.read(kFileGroup, "load", ""), "C:\\Cards\\Studio 2\\");
    EXPECT_EQ(settings.read(kFileGroup, "Speed", "fallback"), "");
}

// Files of earlier versions of the program were written by QSettings, and the README has
// operators edit the file by hand: both must read as QSettings reads them, and what the
// program writes must read back in QSettings.
TEST_F(QtSettingsTest, ReadsAndWritesAsQSettingsDoes) {
    // QSettings keeps what it parsed of a path while the file's size and time look the
    // same, which two files written within one tick can: each file gets a path of its own.
    int files = 0;
    auto freshPath = [&] { return m_dir.filePath(QStringLiteral("compare-%1.conf").arg(++files)); };
    const std::vector<std::string> values = {
        "2", "", "/srv/cards/", "C:\\Cards\\Studio 2\\", " leading", "trailing ", "a,b", "semi;colon", "eq=ual",
        "quo\"te", "@at", "@@two", "tab\there", "line\nbreak", "\x01" "9a", "del\x7f", "h\xc3\xb6me \xe2\x82\xac", "\\",
    };
    for (const std::string& value : values) {
        const QString theirsWrote = freshPath();
        {
            QSettings theirs(theirsWrote, QSettings::IniFormat);
            theirs.setValue(QStringLiteral("File/load"), QString::fromStdString(value));
        }
        EXPECT_EQ(storeAt(theirsWrote).read(kFileGroup, "load", "-"), value) << str(QString::fromUtf8(contentsOf(theirsWrote)));
        const QString oursWrote = freshPath();
        storeAt(oursWrote).write(kFileGroup, "load", value);
        QSettings theirs(oursWrote, QSettings::IniFormat);
        EXPECT_EQ(str(theirs.value(QStringLiteral("File/load")).toString()), value) << str(QString::fromUtf8(contentsOf(oursWrote)));
    }
    // Hand-written lines, read by both.
    const std::vector<const char*> lines = {
        "load = spaced value  ", "load=a, b ,c", "load=\"q;x\" ; comment", "load=x ; comment", "load=@Invalid()",
        "load=@String(abc)", "load=@ByteArray(xyz)", "load=\"a\" b", "load=\\x41\\101\\z", "load=a\\;b;c",
        "load=a\"b;c\"d", "load=\\\"x;y", "load = spaced = x", "\tload=tab", "load=\"  \" ", "load=\\",
        "load=\\x", "load=\\x4", "load=\\0", "load=@@", "load=@", "load=,",
    };
    for (const char* line : lines) {
        const QString path = freshPath();
        writeFile(path, QByteArray("[File]\n") + line + "\n");
        QSettings theirs(path, QSettings::IniFormat);
        EXPECT_EQ(storeAt(path).read(kFileGroup, "load", "-"),
                  str(theirs.value(QStringLiteral("File/load"), QStringLiteral("-")).toString()))
            << line;
    }
    EXPECT_TRUE(m_reports.empty());
}

// The README has operators add their own lines; a change of the program's keeps them all.
TEST_F(QtSettingsTest, AChangeRewritesOnlyItsLine) {
    const QString path = m_dir.filePath(QStringLiteral("own.conf"));
    const QByteArray before =
        "; serial adapters of the lab\r\n[Ports]\r\nCOM1 = /dev/ttyUSB0   ; left one\r\ncom2=/dev/ttyUSB1\r\n\r\n"
        "[File]\r\nCardType=1\r\nSpeed=0\r\nload=/srv/cards/\r\n\r\n[Notes]\r\nwho=me\r\n";
    writeFile(path, before);
    QtSettings settings = storeAt(path);
    EXPECT_EQ(settings.read(kPortsGroup, "COM1", ""), "/dev/ttyUSB0");
    EXPECT_EQ(settings.read(kPortsGroup, "COM2", ""), "/dev/ttyUSB1");
    // A key beyond the program's own is looked for when first asked.
    EXPECT_EQ(settings.read("Notes", "WHO", ""), "me");
    settings.write(kFileGroup, "CardType", "2");
    settings.write(kFileGroup, "Comm", "1");
    QByteArray expected = before;
    expected.replace("CardType=1\r\n", "CardType=2\r\n");
    expected.replace("load=/srv/cards/\r\n", "load=/srv/cards/\r\nComm=1\r\n");
    EXPECT_EQ(contentsOf(path), expected);
    EXPECT_TRUE(m_reports.empty());
}

// A file that cannot be made (here in a folder the system will not let anyone make): the
// values live on for the session, and one line says so however often they change.
TEST_F(QtSettingsTest, ASaveThatFailsKeepsTheValuesAndSaysSoOnce) {
    const QString path = QStringLiteral("/proc/self/no-such-folder/Panelsmith.conf");
    QtSettings settings = storeAt(path);
    EXPECT_TRUE(m_reports.empty());
    settings.write(kFileGroup, "CardType", "2");
    settings.write(kFileGroup, "CardType", "1");
    settings.write(kFileGroup, "Speed", "1");
    EXPECT_EQ(settings.read(kFileGroup, "CardType", ""), "1");
    EXPECT_EQ(settings.read(kFileGroup, "Speed", ""), "1");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find("could not save the settings to " + str(path)), std::string::npos) << m_reports[0];
    EXPECT_NE(m_reports[0].find("kept for this session"), std::string::npos) << m_reports[0];
}

// Every start writes the card type and the speed; with the same values the file is not
// written at all (a new file would have a new inode).
TEST_F(QtSettingsTest, TheSameValueLeavesTheFileAlone) {
    const QString path = m_dir.filePath(QStringLiteral("own.conf"));
    writeFile(path, "[File]\ncardtype = 2\nSpeed=0\n[Ports]\nCOM1=/dev/ttyUSB0\n");
    const struct stat before = lstatOf(path);
    {
        QtSettings settings = storeAt(path);
        settings.write(kFileGroup, "Speed", "0");
        settings.write(kPortsGroup, "COM1", "/dev/ttyUSB0");
        EXPECT_TRUE(untouched(path, before));
        // Another spelling is a change, once.
        settings.write(kFileGroup, "CardType", "2");
        const struct stat respelt = lstatOf(path);
        EXPECT_FALSE(untouched(path, before));
        settings.write(kFileGroup, "CardType", "2");
        EXPECT_TRUE(untouched(path, respelt));
    }
    EXPECT_EQ(contentsOf(path), "[File]\nCardType=2\nSpeed=0\n[Ports]\nCOM1=/dev/ttyUSB0\n");
}

// Two windows of the program share the file; each keeps a copy of what it read at its
// start. Whatever each writes, in whatever order, the file ends with every last write.
TEST_F(QtSettingsTest, TwoWindowsOnOneFileKeepEachOthersWrites) {
    const QString path = m_dir.filePath(QStringLiteral("shared.conf"));
    writeFile(path, "[File]\nCardType=1\nComm=1\n");
    QtSettings first = storeAt(path);
    QtSettings second = storeAt(path);
    struct Write {
        QtSettings* by;
        std::string_view group, key, value;
    };
    const Write kWrites[] = {
        {&first, kFileGroup, "CardType", "2"},
        {&second, kFileGroup, "Comm", "2"},
        {&second, kPortsGroup, "COM1", "/dev/ttyUSB1"},
        {&first, kPortsGroup, "COM2", "/dev/ttyUSB2"},
        // Its own copy says 1 already, the file says 2: the file takes it.
        {&second, kFileGroup, "CardType", "1"},
        {&first, kFileGroup, "Comm", "1"},
    };
    for (const Write& w : kWrites) w.by->write(w.group, w.key, w.value);
    EXPECT_EQ(contentsOf(path), "[File]\nCardType=1\nComm=1\n\n[Ports]\nCOM1=/dev/ttyUSB1\nCOM2=/dev/ttyUSB2\n");
    // A third window starting now reads them all.
    QtSettings third = storeAt(path);
    for (const Write& w : kWrites) {
        if (w.key == "CardType" || w.key == "Comm") continue;
        EXPECT_EQ(third.read(w.group, w.key, "-"), w.value) << w.key;
    }
    EXPECT_TRUE(m_reports.empty());
    // No lock is left behind.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
}

// Writes at the same moment from two windows (here two threads with a store each) are
// made one after the other: every key ends with its last value.
TEST_F(QtSettingsTest, WritesAtTheSameMomentAreMadeOneAfterTheOther) {
    const QString path = m_dir.filePath(QStringLiteral("busy.conf"));
    constexpr int kWrites = 40;
    auto writer = [&path](std::string key) {
        QtSettings settings(path, [](std::string_view) {});
        settings.setLockWait(std::chrono::minutes(1));
        for (int i = 1; i <= kWrites; ++i) settings.write(kPortsGroup, key, std::to_string(i));
    };
    std::thread a(writer, "COM1");
    std::thread b(writer, "COM2");
    a.join();
    b.join();
    QtSettings after = storeAt(path);
    EXPECT_EQ(after.read(kPortsGroup, "COM1", "-"), std::to_string(kWrites));
    EXPECT_EQ(after.read(kPortsGroup, "COM2", "-"), std::to_string(kWrites));
}

// Another program holding the file's lock too long: the change waits for the next
// write, said once; nothing is written meanwhile and nothing is lost.
TEST_F(QtSettingsTest, AWriteWaitsForTheLockAndKeepsTheChangeWhenItStaysHeld) {
    const QString path = m_dir.filePath(QStringLiteral("held.conf"));
    writeFile(path, "[File]\nSpeed=0\n");
    const struct stat before = lstatOf(path);
    QtSettings settings = storeAt(path);
    settings.setLockWait(std::chrono::milliseconds(50));
    {
        QLockFile other(path + QStringLiteral(".lock"));
        ASSERT_TRUE(other.tryLock(0));
        settings.write(kFileGroup, "CardType", "2");
        settings.write(kFileGroup, "Speed", "1");
        EXPECT_TRUE(untouched(path, before));
        EXPECT_EQ(settings.read(kFileGroup, "CardType", "-"), "2");
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_NE(m_reports[0].find("held.conf.lock"), std::string::npos) << m_reports[0];
        EXPECT_NE(m_reports[0].find("kept for this session"), std::string::npos) << m_reports[0];
    }
    settings.write(kPortsGroup, "COM1", "/dev/ttyS0");
    EXPECT_EQ(contentsOf(path), "[File]\nSpeed=1\nCardType=2\n\n[Ports]\nCOM1=/dev/ttyS0\n");
}

// A link to the settings file stays a link: the file it leads to is replaced (a relative
// link resolved from the link's folder), or made when the link leads nowhere yet.
TEST_F(QtSettingsTest, WritesThroughALinkToItsTarget) {
    QDir(m_dir.path()).mkpath(QStringLiteral("real"));
    struct Case {
        const char* name;
        const char* linkTarget;  // as the link holds it
        const char* file;        // the file it leads to, in the temporary folder
        bool exists;
    };
    const Case cases[] = {
        {"absolute link to a file", nullptr, "real/abs.conf", true},
        {"relative link to a file", "real/rel.conf", "real/rel.conf", true},
        {"link to a link to a file", "chain-mid", "real/chain.conf", true},
        {"link to no file yet", "real/later.conf", "real/later.conf", false},
        {"link into a folder not made yet", "new/folder/n.conf", "new/folder/n.conf", false},
    };
    for (const Case& c : cases) {
        const QString file = m_dir.filePath(QString::fromLatin1(c.file));
        const QString link = m_dir.filePath(QStringLiteral("link-") + QString::number(&c - cases));
        const QByteArray target = c.linkTarget ? QByteArray(c.linkTarget) : file.toLocal8Bit();
        if (c.exists) writeFile(file, "[File]\nCardType=1\n\n[Other]\nx=1\n");
        if (target == "chain-mid") {
            ASSERT_EQ(::symlink("real/chain.conf", m_dir.filePath(QStringLiteral("chain-mid")).toLocal8Bit()), 0);
        }
        ASSERT_EQ(::symlink(target.constData(), link.toLocal8Bit().constData()), 0) << c.name;
        QtSettings settings = storeAt(link);
        EXPECT_EQ(settings.read(kFileGroup, "CardType", "none"), c.exists ? "1" : "none") << c.name;
        settings.write(kFileGroup, "CardType", "2");
        EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode)) << c.name;
        char held[4096];
        const ssize_t length = ::readlink(link.toLocal8Bit().constData(), held, sizeof held);
        EXPECT_EQ(QByteArray(held, length < 0 ? 0 : static_cast<int>(length)), target) << c.name;
        EXPECT_EQ(contentsOf(file), c.exists ? "[File]\nCardType=2\n\n[Other]\nx=1\n" : "[File]\nCardType=2\n") << c.name;
        EXPECT_TRUE(settings.usesFile()) << c.name;
    }
    EXPECT_TRUE(m_reports.empty());
}

// Each save syncs the folder its new file was renamed into (through a link, the target's),
// so that a power cut cannot bring the old file back. The file is in place by then, so a
// folder that cannot be synced fails nothing and reports nothing.
TEST_F(QtSettingsTest, EachSaveSyncsTheFolderItRenamedInto) {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("real")));
    const QString link = m_dir.filePath(QStringLiteral("link.conf"));
    ASSERT_EQ(::symlink("real/p.conf", link.toLocal8Bit().constData()), 0);
    std::vector<std::string> synced;
    bool syncWorks = true;
    {
        QtSettings settings(link, [this](std::string_view line) { m_reports.emplace_back(line); }, kProgramSettings,
                            [&](const std::string& folder) {
                                synced.push_back(folder);
                                return syncWorks && syncFolder(folder);
                            });
        settings.write(kFileGroup, "CardType", "2");
        EXPECT_EQ(synced, std::vector<std::string>{str(m_dir.filePath(QStringLiteral("real")))});
        syncWorks = false;
        settings.write(kFileGroup, "Comm", "1");
        EXPECT_EQ(synced.size(), 2u);
        settings.write(kFileGroup, "Comm", "1");  // nothing changed, nothing saved
        EXPECT_EQ(synced.size(), 2u);
        EXPECT_TRUE(settings.usesFile());
    }
    EXPECT_EQ(contentsOf(m_dir.filePath(QStringLiteral("real/p.conf"))), "[File]\nCardType=2\nComm=1\n");
    EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode));
    EXPECT_TRUE(m_reports.empty());
}

// What a settings path must never be opened as: a named pipe (opening it to read would
// block until something writes; reading would take another program's bytes), a device
// (a run as root renamed a text file over one), a folder, a loop of links. The store runs
// on the defaults and in memory, says why in one line, and leaves the thing alone.
TEST_F(QtSettingsTest, LeavesAnythingButARegularFileAlone) {
    const QString dir = m_dir.path();
    auto at = [&](const char* name) { return QDir(dir).filePath(QString::fromLatin1(name)); };
    ASSERT_EQ(::mkfifo(at("fifo").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(at("linked-fifo").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("folder")));
    // A device node of the test's own (the null device's numbers) where that is allowed:
    // the old way of writing renamed a file over exactly such a node.
    const bool ownNode = ::mknod(at("node").toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Link {
        const char* name;
        const char* target;
    };
    for (const Link& l : {Link{"to-fifo", "linked-fifo"}, Link{"to-dev-null", "/dev/null"}, Link{"to-dev-zero", "/dev/zero"},
                          Link{"to-folder", "folder"}, Link{"to-node", "node"}, Link{"loop-a", "loop-b"},
                          Link{"loop-b", "loop-a"}})
        ASSERT_EQ(::symlink(l.target, at(l.name).toLocal8Bit().constData()), 0);

    // The test holds both named pipes open with settings waiting in them: a store that
    // opened one would not block but would take those bytes.
    const QByteArray waiting = "[File]\nCardType=2\n";
    std::vector<int> pipeEnds;
    for (const char* fifo : {"fifo", "linked-fifo"}) {
        const int end = ::open(at(fifo).toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(end, 0);
        ASSERT_EQ(::write(end, waiting.constData(), waiting.size()), waiting.size());
        pipeEnds.push_back(end);
    }

    struct Case {
        const char* path;
        const char* says;  // in the line about it
        const char* thing; // what the path leads to, which must stay as it was
    };
    std::vector<Case> cases = {
        {"fifo", "is a named pipe (FIFO), not a regular file", "fifo"},
        {"to-fifo", "which is a named pipe (FIFO), not a regular file", "linked-fifo"},
        {"to-dev-null", "is a link to /dev/null, which is a character device, not a regular file", "/dev/null"},
        {"to-dev-zero", "is a link to /dev/zero, which is a character device, not a regular file", "/dev/zero"},
        {"folder", "is a folder, not a regular file", "folder"},
        {"to-folder", "which is a folder, not a regular file", "folder"},
        {"loop-a", "is a chain of symbolic links that does not end", "loop-b"},
    };
    if (ownNode) cases.push_back({"to-node", "which is a character device, not a regular file", "node"});
    for (const Case& c : cases) {
        const QString path = at(c.path);
        const QString thing = c.thing[0] == '/' ? QString::fromLatin1(c.thing) : at(c.thing);
        const struct stat pathBefore = lstatOf(path);
        const struct stat thingBefore = lstatOf(thing);
        const QStringList folderBefore = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        m_reports.clear();
        {
            QtSettings settings = storeAt(path);
            EXPECT_EQ(settings.read(kFileGroup, "CardType", "1"), "1") << c.path;
            EXPECT_FALSE(settings.usesFile()) << c.path;
            // Changes live on for the session.
            settings.write(kFileGroup, "CardType", "2");
            settings.write(kFileGroup, "load", "/srv/");
            EXPECT_EQ(settings.read(kFileGroup, "CardType", "1"), "2") << c.path;
            EXPECT_EQ(settings.read(kFileGroup, "LOAD", ""), "/srv/") << c.path;
            EXPECT_EQ(settings.read(kFileGroup, "Comm", "-1"), "-1") << c.path;
        }
        ASSERT_EQ(m_reports.size(), 1u) << c.path;
        EXPECT_NE(m_reports[0].find("settings file " + str(path) + " "), std::string::npos) << m_reports[0];
        EXPECT_NE(m_reports[0].find(c.says), std::string::npos) << m_reports[0];
        EXPECT_NE(m_reports[0].find("changes for this session only"), std::string::npos) << m_reports[0];
        EXPECT_EQ(m_reports[0].find('\n'), std::string::npos);
        EXPECT_TRUE(untouched(path, pathBefore)) << c.path;
        const struct stat thingAfter = lstatOf(thing);
        EXPECT_EQ(thingAfter.st_ino, thingBefore.st_ino) << c.thing;
        EXPECT_EQ(thingAfter.st_mode, thingBefore.st_mode) << c.thing;
        EXPECT_EQ(thingAfter.st_rdev, thingBefore.st_rdev) << c.thing;
        // No temporary file was left, nor anything made beside.
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), folderBefore) << c.path;
    }
    for (const int end : pipeEnds) {
        char buffer[64];
        EXPECT_EQ(::read(end, buffer, sizeof buffer), waiting.size()) << "the bytes in a named pipe were taken";
        ::close(end);
    }
}

// Thread CPU time, which other processes on the machine do not add to.
double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A settings file grown huge (a script appending to it, another program's keys): the
// program's few keys are found in one pass, and nothing but a change of theirs writes it.
TEST_F(QtSettingsTest, AHugeFileIsReadInOnePassAndNotRewrittenUnchanged) {
    const QString path = m_dir.filePath(QStringLiteral("huge.conf"));
    QByteArray text = "[Ports]\nCOM1=/dev/ttyUSB0\n\n[Other]\n";
    constexpr int kKeys = 2'000'000;
    text.reserve(36 * 1024 * 1024);
    for (int i = 0; i < kKeys; ++i) text += "key" + QByteArray::number(1000000 + i) + "=" + QByteArray::number(i % 100000) + "\n";
    text += "\n[File]\nCardType=2\nSpeed=0\n";
    ASSERT_GT(text.size(), 30 * 1024 * 1024);
    writeFile(path, text);
    const struct stat before = lstatOf(path);

    const double start = cpuSeconds();
    QtSettings settings = storeAt(path);
    const double reading = cpuSeconds() - start;
    EXPECT_EQ(settings.read(kFileGroup, "CardType", "1"), "2");
    EXPECT_EQ(settings.read(kPortsGroup, "COM1", ""), "/dev/ttyUSB0");
    // QSettings took about 30 s for such a file; one pass takes a fraction of a second, so
    // this bound holds on any machine however loaded, and fails only on a return to a
    // cost per key far above a line's.
    EXPECT_LT(reading, 5.0);

    // What a start-up writes, unchanged: the file stays as it was.
    settings.write(kFileGroup, "Speed", "0");
    settings.write(kFileGroup, "CardType", "2");
    settings.write(kPortsGroup, "COM1", "/dev/ttyUSB0");
    EXPECT_TRUE(untouched(path, before));
    // A change rewrites its line and nothing else.
    settings.write(kFileGroup, "Speed", "1");
    text.replace("\nSpeed=0\n", "\nSpeed=1\n");
    EXPECT_TRUE(contentsOf(path) == text);
    EXPECT_TRUE(m_reports.empty());
}

}  // namespace
}  // namespace panelsmith::platform::qt
