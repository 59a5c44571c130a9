// The journal's file: where it lies, that each line is appended whole, and that a path it
// cannot write is reported rather than waited on.

#include "platform/journal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace panelsmith::platform {
namespace {

namespace fs = std::filesystem;

/// Sets an environment variable for the test's life (unset: removed), and puts back what
/// was there.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentValue() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("panelsmith-journal-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(JournalTest, LiesUnderTheStateFolderTheEnvironmentNames) {
    struct Row {
        std::optional<std::string> state;
        std::optional<std::string> home;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"/srv/state", "/home/op", "/srv/state/qrl-panelsmith/journal.log"},
        {std::nullopt, "/home/op", "/home/op/.local/state/qrl-panelsmith/journal.log"},
        {"", "/home/op", "/home/op/.local/state/qrl-panelsmith/journal.log"},
        // A relative path is no state folder.
        {"state", "/home/op", "/home/op/.local/state/qrl-panelsmith/journal.log"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        EnvironmentValue state("XDG_STATE_HOME", row.state);
        EnvironmentValue home("HOME", row.home);
        EXPECT_EQ(journalPath(), row.path);
    }
}

TEST_F(JournalTest, AppendsEachLineAfterTheTimeAndMakesTheFolder) {
    const fs::path path = m_folder / "state" / "qrl-panelsmith" / "journal.log";
    FileJournal journal(path.string());
    EXPECT_TRUE(journal.append("get\tCOM1"));
    FileJournal again(path.string());
    EXPECT_TRUE(again.append("send\tCOM2"));
    EXPECT_EQ(journal.lastError(), "");
    const std::string text = contents(path);
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> entries;
    while (std::getline(lines, line)) {
        // 2026-12-13T16:41:47+0000, then the entry.
        ASSERT_GT(line.size(), 25u);
        EXPECT_EQ(line[10], 'T') << line;
        EXPECT_EQ(line[24], '\t') << line;
        entries.push_back(line.substr(25));
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"get\tCOM1", "send\tCOM2"}));
    EXPECT_EQ(text.back(), '\n');
    struct stat folder {};
    ASSERT_EQ(::stat((m_folder / "state").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(JournalTest, ALineCutShortByAFullDiskIsEndedBeforeTheNextOne) {
    const fs::path path = m_folder / "journal.log";
    { std::ofstream(path) << "2026-12-13T16:41:47+0000\tget\tCO"; }
    FileJournal journal(path.string());
    EXPECT_TRUE(journal.append("send\tCOM2"));
    const std::string text = contents(path);
    ASSERT_EQ(text.substr(0, 32), "2026-12-13T16:41:47+0000\tget\tCO\n");
    EXPECT_EQ(text.substr(32 + 25), "send\tCOM2\n");
}

TEST_F(JournalTest, APathItCannotWriteIsReportedAtOnce) {
    const fs::path fileAsFolder = m_folder / "plain";
    { std::ofstream(fileAsFolder) << "x"; }
    const fs::path pipe = m_folder / "pipe.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(m_folder / "folder.log");
    struct Row {
        fs::path path;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {fileAsFolder / "qrl-panelsmith" / "journal.log", "Not a directory"},
        // A named pipe without a reader: the open must not wait for one.
        {pipe, "No such device or address"},
        {m_folder / "folder.log", "Is a directory"},
    };
    for (const Row& row : rows) {
        FileJournal journal(row.path.string());
        EXPECT_FALSE(journal.append("get"));
        EXPECT_EQ(journal.lastError(), "journal not written: " + row.path.string() + ": " + row.reason);
    }
    FileJournal nowhere("");
    EXPECT_FALSE(nowhere.append("get"));
    EXPECT_NE(nowhere.lastError().find("no state folder"), std::string::npos);
}

// The entries of a journal file, without their times.
std::vector<std::string> entriesOf(const fs::path& path) {
    std::istringstream lines(contents(path));
    std::vector<std::string> entries;
    for (std::string line; std::getline(lines, line);) entries.push_back(line.substr(line.find('\t') + 1));
    return entries;
}

TEST_F(JournalTest, IsSetAsideOnceALineBringsItToItsSize) {
    const fs::path path = m_folder / "journal.log";
    const fs::path old = m_folder / "journal.log.1";
    // Each line is 25 + 5 bytes: the third reaches 90.
    FileJournal journal(path.string(), 90);
    for (const char* entry : {"one\t", "two\t", "thr\t"}) ASSERT_TRUE(journal.append(entry));
    // The line that reached the size is written first, then the whole file set aside.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(entriesOf(old), (std::vector<std::string>{"one\t", "two\t", "thr\t"}));
    for (const char* entry : {"fou\t", "fiv\t", "six\t", "sev\t"}) ASSERT_TRUE(journal.append(entry));
    // Only the last file set aside is kept.
    EXPECT_EQ(entriesOf(old), (std::vector<std::string>{"fou\t", "fiv\t", "six\t"}));
    EXPECT_EQ(entriesOf(path), (std::vector<std::string>{"sev\t"}));
}

TEST_F(JournalTest, ARotationAnotherProgramIsDoingIsNotWaitedFor) {
    const fs::path path = m_folder / "journal.log";
    FileJournal journal(path.string(), 60);
    ASSERT_TRUE(journal.append("one\t"));
    // Another program holds the file's lock, as it does while it sets the file aside.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_TRUE(journal.append("two\t"));
    EXPECT_EQ(entriesOf(path), (std::vector<std::string>{"one\t", "two\t"}));
    EXPECT_FALSE(fs::exists(m_folder / "journal.log.1"));
    ::close(other);
    // Once it is free, the next line sets the file aside.
    EXPECT_TRUE(journal.append("thr\t"));
    EXPECT_EQ(entriesOf(m_folder / "journal.log.1"), (std::vector<std::string>{"one\t", "two\t", "thr\t"}));
}

// Another program's lines land while this one's is on its way (between the open of the
// file and the write): the first fills the file and sets it aside, the next starts a
// fresh one. This line then goes to the file set aside, which is full, and the fresh
// file at the path must not be set aside over it: that would lose the whole file.
TEST_F(JournalTest, AFileAnotherProgramSetAsideMeanwhileIsNotReplaced) {
    const fs::path path = m_folder / "journal.log";
    // Each line is 25 + 4 bytes: the second brings a file to 58.
    FileJournal other(path.string(), 58);
    ASSERT_TRUE(other.append("one"));
    FileJournal late(path.string(), 58, [&] {
        EXPECT_TRUE(other.append("two"));
        EXPECT_TRUE(other.append("thr"));
        return journalTime();
    });
    EXPECT_TRUE(late.append("lat"));
    EXPECT_EQ(entriesOf(m_folder / "journal.log.1"), (std::vector<std::string>{"one", "two", "lat"}));
    EXPECT_EQ(entriesOf(path), (std::vector<std::string>{"thr"}));
}

}  // namespace
}  // namespace panelsmith::platform
