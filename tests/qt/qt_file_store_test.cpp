#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/qt/posix_files.h"
#include "platform/qt/qt_file_store.h"
#include "file_test_watchdog.h"

namespace panelsmith::platform::qt {
namespace {

// Each test here opens real paths, named pipes among them: a blocking open must end the
// run within seconds, naming the test, not at CTest's timeout.
PANELSMITH_FILE_ROAD_TESTS();

using Bytes = std::vector<std::uint8_t>;

class QtFileStoreTest : public ::testing::Test {
protected:
    std::string path(const QString& name) const { return m_dir.filePath(name).toStdString(); }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
    QTemporaryDir m_dir;
    QtFileStore m_store;
};

TEST_F(QtFileStoreTest, WrittenBytesReadBackWhole) {
    Bytes image(348);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    image[0] = 0;  // zero bytes and high bytes travel unchanged
    ASSERT_TRUE(m_store.writeAtomically(path("card.qcx"), image));
    EXPECT_TRUE(m_store.exists(path("card.qcx")));
    const ReadResult read = m_store.readAll(path("card.qcx"), 4096);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.bytes, image);
    // Overwriting replaces the content.
    ASSERT_TRUE(m_store.writeAtomically(path("card.qcx"), Bytes{1, 2}));
    EXPECT_EQ(m_store.readAll(path("card.qcx"), 4096).bytes, (Bytes{1, 2}));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("card.qcx")});
}

TEST_F(QtFileStoreTest, ReadOutcomes) {
    ASSERT_TRUE(m_store.writeAtomically(path("big.qcx"), Bytes(100, 0x55)));
    ASSERT_TRUE(m_store.writeAtomically(path("empty.qcx"), Bytes{}));
    EXPECT_EQ(m_store.readAll(path("missing.qcx"), 100).status, ReadStatus::NotFound);
    EXPECT_FALSE(m_store.exists(path("missing.qcx")));
    EXPECT_EQ(m_store.readAll(path("big.qcx"), 100).status, ReadStatus::Ok);
    const ReadResult tooLarge = m_store.readAll(path("big.qcx"), 99);
    EXPECT_EQ(tooLarge.status, ReadStatus::TooLarge);
    EXPECT_TRUE(tooLarge.bytes.empty());
    const ReadResult empty = m_store.readAll(path("empty.qcx"), 100);
    EXPECT_EQ(empty.status, ReadStatus::Ok);
    EXPECT_TRUE(empty.bytes.empty());
    // A folder is no file.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(m_store.readAll(path("folder"), 100).status, ReadStatus::Failed);
    EXPECT_FALSE(m_store.exists(path("folder")));
}

TEST_F(QtFileStoreTest, AFileThatCannotBeReadSaysWhyInTheSystemsWords) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(m_store.writeAtomically(path("locked.qcx"), Bytes{1}));
    ASSERT_EQ(::chmod(path("locked.qcx").c_str(), 0), 0);
    struct Row {
        std::string path;
        std::string why;
    };
    std::vector<Row> rows = {
        {path("folder"), "it is a folder, not a regular file"},
        {path(QString(300, QLatin1Char('n'))), "File name too long"},
        {path("plain.qcx/inside.qcx"), "Not a directory"},
    };
    ASSERT_TRUE(m_store.writeAtomically(path("plain.qcx"), Bytes{1}));
    // Root reads any file.
    if (::geteuid() != 0) rows.push_back({path("locked.qcx"), "it cannot be read (Permission denied)"});
    for (const Row& row : rows) {
        const ReadResult read = m_store.readAll(row.path, 100);
        EXPECT_EQ(read.status, ReadStatus::Failed) << row.why;
        EXPECT_EQ(read.why, row.why);
    }
}

// A named pipe must never hold the window: opened to read, it would wait for a writer,
// and read, it would hand over another program's bytes. The open itself meets the pipe
// when one takes a file's place after the path was looked at; it must not wait then
// either. Bytes wait in the pipe, so that reading it would show.
TEST_F(QtFileStoreTest, NamedPipeIsNeitherWaitedForNorRead) {
    const std::string pipe = path("pipe.qcx");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(pipe.c_str(), path("to-pipe.qcx").c_str()), 0);
    EXPECT_EQ(m_store.readAll(pipe, 100).status, ReadStatus::Failed);
    EXPECT_EQ(m_store.readAll(path("to-pipe.qcx"), 100).status, ReadStatus::Failed);
    for (const LastLink lastLink : {LastLink::Follow, LastLink::Refuse}) {
        const OpenedFile opened = openRegularFile(pipe, lastLink);
        EXPECT_EQ(opened.fd, -1);
        EXPECT_FALSE(opened.absent);
        EXPECT_EQ(opened.why, "is a named pipe (FIFO), not a regular file");
    }
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "QCF", 3), 3);
    EXPECT_EQ(m_store.readAll(pipe, 100).status, ReadStatus::Failed);
    EXPECT_EQ(openRegularFile(pipe, LastLink::Follow).fd, -1);
    char left[4] = {};
    EXPECT_EQ(::read(writer, left, sizeof left), 3);  // still waiting there
    ::close(writer);
    // A link to a regular file is read through; refused where the caller follows links itself.
    ASSERT_TRUE(m_store.writeAtomically(path("card.qcx"), Bytes{7, 8}));
    ASSERT_EQ(::symlink(path("card.qcx").c_str(), path("to-card.qcx").c_str()), 0);
    EXPECT_EQ(m_store.readAll(path("to-card.qcx"), 100).bytes, (Bytes{7, 8}));
    const OpenedFile linked = openRegularFile(path("to-card.qcx"), LastLink::Refuse);
    EXPECT_EQ(linked.fd, -1);
    const OpenedFile missing = openRegularFile(path("missing.qcx"), LastLink::Follow);
    EXPECT_TRUE(missing.absent);
}

// After the new file is renamed into place, its folder is synced, so that a power cut
// cannot bring the old file back: the folder of the link's target where the path is a
// link. The new file is in place by then, so a folder that cannot be synced does not
// fail the save; a save that failed renamed nothing and syncs nothing.
TEST(QtFileStoreFolderSync, FollowsEveryRenameIntoPlace) {
    QTemporaryDir dir;
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(real).mkdir(QStringLiteral("targets")));
    const std::string file = (real + QStringLiteral("/card.qcx")).toStdString();
    const std::string link = (real + QStringLiteral("/link.qcx")).toStdString();
    const std::string target = (real + QStringLiteral("/targets/site.qcx")).toStdString();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    std::vector<std::string> synced;
    bool syncWorks = true;
    QtFileStore store([&](const std::string& folder) {
        synced.push_back(folder);
        return syncWorks && syncFolder(folder);
    });

    ASSERT_TRUE(store.writeAtomically(file, Bytes{1}));
    EXPECT_EQ(synced, std::vector<std::string>{real.toStdString()});
    ASSERT_TRUE(store.writeAtomically(target, Bytes{2}));
    ASSERT_TRUE(store.writeAtomically(link, Bytes{3}));
    EXPECT_EQ(synced, (std::vector<std::string>{real.toStdString(), folderOf(target), folderOf(target)}));
    EXPECT_EQ(store.readAll(target, 100).bytes, Bytes{3});
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());

    synced.clear();
    syncWorks = false;
    EXPECT_TRUE(store.writeAtomically(file, Bytes{4, 5}));
    EXPECT_EQ(store.readAll(file, 100).bytes, (Bytes{4, 5}));
    EXPECT_EQ(synced.size(), 1u);

    synced.clear();
    EXPECT_FALSE(store.writeAtomically(file + "/inside.qcx", Bytes{6}));
    EXPECT_TRUE(synced.empty());
}

TEST(QtFileStoreFolderSync, SyncsARealFolderOnly) {
    QTemporaryDir dir;
    EXPECT_TRUE(syncFolder(dir.path().toStdString()));
    EXPECT_FALSE(syncFolder(dir.path().toStdString() + "/missing"));
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly));
    EXPECT_FALSE(syncFolder(dir.filePath(QStringLiteral("plain")).toStdString()));
}

TEST_F(QtFileStoreTest, FailedWriteReportsFailureAndLeavesNoTrace) {
    ASSERT_TRUE(m_store.writeAtomically(path("plain"), Bytes{9, 9, 9}));
    // The parent "folder" is a file: nothing can be created there.
    EXPECT_FALSE(m_store.writeAtomically(path("plain") + "/card.qcx", Bytes{1}));
    EXPECT_EQ(m_store.readAll(path("plain"), 100).bytes, (Bytes{9, 9, 9}));
    // The target is a folder: the new content cannot take its place, the folder stays
    // and no temporary file is left beside it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken")));
    ASSERT_TRUE(m_store.writeAtomically(path("taken/inside"), Bytes{4}));
    EXPECT_FALSE(m_store.writeAtomically(path("taken"), Bytes{1, 2, 3}));
    EXPECT_EQ(m_store.readAll(path("taken/inside"), 100).bytes, (Bytes{4}));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("plain"), QStringLiteral("taken")}));
}

// A disk with no room left: the file may not grow past 100 bytes. The error comes when
// the buffered bytes are flushed, not when they are written; the old file must survive
// it whole. The limit is set in a child process, so the test needs no privileges.
TEST_F(QtFileStoreTest, FullDiskLeavesTheOldFileWhole) {
    const Bytes old(205, 0x0A);
    ASSERT_TRUE(m_store.writeAtomically(path("site.qcx"), old));
    const auto saveOnFullDisk = [this] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = m_store.writeAtomically(path("site.qcx"), Bytes(410, 0x0B));
        std::_Exit(written ? 1 : 0);
    };
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(saveOnFullDisk(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(m_store.readAll(path("site.qcx"), 4096).bytes, old);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("site.qcx")});
}

// The longest name a file may have in `folder`.
std::size_t longestName(const std::string& folder) { return static_cast<std::size_t>(::pathconf(folder.c_str(), _PC_NAME_MAX)); }

// A new file is written beside its place and put there whole, with no name meanwhile or
// (where the file system makes no unnamed files) a short hidden one: a file saved over
// keeps its permissions, nothing is left beside it, and a name as long as the file system
// allows is saved over as often as it is saved (a temporary name made longer than the
// target's would not fit). A proof of the place changes nothing.
TEST_F(QtFileStoreTest, ANewFileTakesItsPlaceWholeWithOrWithoutANameOfItsOwn) {
    const std::size_t longest = longestName(m_dir.path().toStdString());
    const std::string card = path("card.qcx");
    const std::string longName = path(QString(static_cast<qsizetype>(longest), QLatin1Char('l')));
    const std::string tooLong = path(QString(static_cast<qsizetype>(longest + 1), QLatin1Char('t')));
    const auto placed = [](const std::string& target, const Bytes& bytes, NewFile::Naming naming) {
        NewFile file(target, naming);
        return file.write(bytes.data(), bytes.size()) && file.place();
    };
    for (const NewFile::Naming naming : {NewFile::Naming::Unnamed, NewFile::Naming::Named}) {
        SCOPED_TRACE(naming == NewFile::Naming::Unnamed ? "unnamed" : "named");
        for (const std::string& target : {card, longName}) {
            ASSERT_TRUE(placed(target, Bytes{1, 2}, naming));
            ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
            ASSERT_TRUE(placed(target, Bytes{3}, naming));
            EXPECT_EQ(m_store.readAll(target, 100).bytes, Bytes{3});
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0640u);
            // Proven over the old file, and where none stands: neither is touched.
            EXPECT_TRUE(NewFile(target, naming).tryPlace());
            EXPECT_EQ(m_store.readAll(target, 100).bytes, Bytes{3});
            ASSERT_EQ(::unlink(target.c_str()), 0);
            EXPECT_TRUE(NewFile(target, naming).tryPlace());
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
        }
        ASSERT_TRUE(placed(card, Bytes{4}, naming));
        NewFile refused(tooLong, naming);
        EXPECT_EQ(refused.error(), 0) << "the folder takes new files";
        EXPECT_FALSE(refused.tryPlace());
        EXPECT_EQ(refused.error(), ENAMETOOLONG);
        NewFile unplaced(tooLong, naming);
        EXPECT_TRUE(unplaced.write("x", 1));
        EXPECT_FALSE(unplaced.place());
        EXPECT_EQ(unplaced.error(), ENAMETOOLONG);
        EXPECT_EQ(NewFile(path("missing/card.qcx"), naming).error(), ENOENT);
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("card.qcx")});
}

// Before a save is asked for, the file store proves it possible by taking the save's own
// first steps: a fault of the folder is named with the folder, one of the name alone.
// Nothing of the proof is left, and the files it looked at are as they were.
TEST_F(QtFileStoreTest, WhyUnwritableProvesThePlaceTheSaveWillTake) {
    const std::size_t longest = longestName(m_dir.path().toStdString());
    ASSERT_TRUE(m_store.writeAtomically(path("plain"), Bytes{9}));
    ASSERT_TRUE(m_store.writeAtomically(path("card.qcx"), Bytes{8}));
    const std::string longName = path(QString(static_cast<qsizetype>(longest), QLatin1Char('l')));
    ASSERT_TRUE(m_store.writeAtomically(longName, Bytes{7}));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("targets")));
    ASSERT_EQ(::symlink(path("targets/site.qcx").c_str(), path("link.qcx").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("pipe.qcx").c_str(), 0600), 0);
    const QStringList before = entries();
    struct Row {
        std::string path;
        std::string why;
    };
    const std::vector<Row> rows = {
        {path("card.qcx"), ""},
        {path("new.qcx"), ""},
        {longName, ""},
        {path(QString(static_cast<qsizetype>(longest - 3), QLatin1Char('n'))) + ".qcx", "File name too long"},
        {path("missing/card.qcx"), path("missing") + ": No such file or directory"},
        {path("plain/card.qcx"), path("plain") + ": Not a directory"},
        // Nothing but a file is replaced by the save.
        {path("pipe.qcx"), "it is a named pipe (FIFO), not a regular file"},
        // Through a link, the link's target is made.
        {path("link.qcx"), ""},
    };
    for (const Row& row : rows) EXPECT_EQ(m_store.whyUnwritable(row.path), row.why) << row.path;
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(QDir(QString::fromStdString(path("targets"))).isEmpty());
    EXPECT_EQ(m_store.readAll(path("card.qcx"), 100).bytes, Bytes{8});
    EXPECT_EQ(m_store.readAll(longName, 100).bytes, Bytes{7});
    EXPECT_FALSE(m_store.writeAtomically(path("pipe.qcx"), Bytes{6}));
    EXPECT_EQ(m_store.writeFailure(), "it is a named pipe (FIFO), not a regular file");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path("pipe.qcx"))).exists());
    EXPECT_EQ(entries(), before);
}

// The faults of permission, as a user who is not the superuser (where the test runs as
// root, a child of it runs as nobody): a folder the user may not write in, and another
// user's file in a folder that keeps each user's files their own (the sticky bit, as
// /tmp), which the user may not save over, though a file of a new name is theirs to make.
TEST_F(QtFileStoreTest, WhyUnwritableFindsWhatTheUserMayNotDo) {
    const bool root = ::geteuid() == 0;
    const passwd* nobody = ::getpwnam("nobody");
    if (root && nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
    ASSERT_EQ(::chmod(m_dir.path().toUtf8().constData(), 0755), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("read-only")));
    ASSERT_EQ(::chmod(path("read-only").c_str(), 0555), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    ASSERT_TRUE(m_store.writeAtomically(path("shared/theirs.qcx"), Bytes{5}));
    ASSERT_EQ(::chmod(path("shared/theirs.qcx").c_str(), 0666), 0);
    struct Row {
        std::string path;
        std::string why;
    };
    std::vector<Row> rows = {{path("read-only/card.qcx"), path("read-only") + ": Permission denied"},
                             {path("shared/mine.qcx"), ""}};
    // Only a file made by another user than the one who asks is another's.
    if (root) rows.push_back({path("shared/theirs.qcx"), "Operation not permitted"});
    const auto ask = [&] {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
            std::_Exit(2);
        int wrong = 0;
        for (const Row& row : rows) {
            const std::string why = m_store.whyUnwritable(row.path);
            if (why == row.why) continue;
            std::cerr << row.path << ": \"" << why << "\", not \"" << row.why << "\"\n";
            ++wrong;
        }
        std::_Exit(wrong == 0 ? 0 : 1);
    };
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(ask(), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QDir(QString::fromStdString(path("read-only"))).isEmpty());
    EXPECT_EQ(QDir(QString::fromStdString(path("shared"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("theirs.qcx")});
    EXPECT_EQ(m_store.readAll(path("shared/theirs.qcx"), 100).bytes, Bytes{5});
}

}  // namespace
}  // namespace panelsmith::platform::qt
