#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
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

}  // namespace
}  // namespace panelsmith::platform::qt
