/*
 * Tests text import. readTextFields splits bytes into fields at carriage returns, drops some
 * characters and keeps the first 66 lines. readTextFile returns those fields from a file store, or
 * nothing when the file cannot be read.
 */
#include "files/text_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fakes.h"

namespace panelsmith::files {
namespace {

struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::string> firstFields;  // the rest must be empty
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextFieldsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFieldsTest, SplitsAndFiltersFields) {
    const TextCase& c = GetParam();
    const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    const TextFields fields = readTextFields(bytes);
    // Walks every field returned, so each field past the expected ones must be an empty string.
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i], i < c.firstFields.size() ? c.firstFields[i] : "") << "field " << i;
}

std::string lines(int count) {
    std::string text;
    // The LF is filtered out like any other dropped character, so lines(3) gives L0, L1 and L2.
    for (int i = 0; i < count; ++i) text += "L" + std::to_string(i) + "\r\n";
    return text;
}

std::vector<std::string> names(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back("L" + std::to_string(i));
    return out;
}

// In DroppedAndKeptCharacters, the tab, '!', the double quote, DEL and 0xE9 vanish, while '#',
// 'A', the space, '~' and 'z' remain. EmptyLines keeps leading spaces and counts empty lines. With
// 70 lines, the last four are lost.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextFieldsTest,
    ::testing::Values(TextCase{"Empty", "", {}},
                      TextCase{"CrLfLines", "north\r\nsouth\r\n", {"north", "south"}},
                      TextCase{"NoCarriageReturnIsOneField", "a\nb\nc", {"abc"}},
                      TextCase{"DroppedAndKeptCharacters", "\t#A !\"~\x7f\xe9z\r", {"#A ~z"}},
                      TextCase{"EmptyLines", "\r\r x\r", {"", "", " x"}},
                      TextCase{"FewerThan66Lines", lines(3), names(3)},
                      TextCase{"OnlyThe66FirstLines", lines(70), names(66)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileTest, ReadsTheFieldsOrNothing) {
    fakes::MemoryFileStore store;
    const std::string text = "north\r\nsouth\r\n";
    store.files["/data/notes.txt"] = std::vector<std::uint8_t>(text.begin(), text.end());
    // The same bytes as notes.txt, so only the unreadable mark makes locked.txt fail.
    store.files["/data/locked.txt"] = store.files["/data/notes.txt"];
    store.unreadable.insert("/data/locked.txt");
    const auto fields = readTextFile(store, "/data/notes.txt");
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ((*fields)[0], "north");
    EXPECT_EQ((*fields)[1], "south");
    EXPECT_FALSE(readTextFile(store, "/data/missing.txt").has_value());
    EXPECT_FALSE(readTextFile(store, "/data/locked.txt").has_value());
}

}  // namespace
}  // namespace panelsmith::files
