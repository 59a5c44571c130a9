#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "platform/qt/qt_file_store.h"

namespace panelsmith::platform::qt {
namespace {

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
