// The records the inspecting commands print: JSON strings that any parser takes, and the
// differences between two lists of settings.

#include "cli/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panelsmith::cli {
namespace {

TEST(RecordsTest, JsonStringsEscapeWhatJsonMust) {
    // A bad multi-byte sequence gives one replacement per byte: three for the three-byte rows,
    // four for the four-byte rows. The last row, made of valid sequences next to those ranges,
    // passes through unchanged.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", R"("")"},
        {"Line 21", R"("Line 21")"},
        {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        {"tab\there\nend", R"("tab\u0009here\u000aend")"},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},       // UTF-8 stays
        {"caf\xE9", R"("caf\ufffd")"},            // a stray Latin-1 byte does not
        {"\xC3", R"("\ufffd")"},                  // nor a sequence cut short
        {"\x7F", R"("\u007f")"},
        // Well-formed-looking bytes that are no character: a surrogate, overlong forms,
        // a code point past U+10FFFF; the last characters of each range stay.
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd")"},
        {"\xF0\x8F\xBF\xBF", R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"\xED\x9F\xBF\xE0\xA0\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\"\xED\x9F\xBF\xE0\xA0\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\""},
    };
    // The streamed text names the input in the failure report.
    for (const auto& [text, json] : rows) EXPECT_EQ(jsonString(text), json) << text;
}

// Every setting made here sits on the "Video and SID" page with the same second field, so the
// tests vary only the slider number, label and value.
window::SettingText setting(int slider, std::string label, std::string value) {
    return {{window::Kind::Slider, slider}, 1, "Video and SID", std::move(label), std::move(value)};
}

// Settings are matched by control and label, not by position: b lists the two Freeze rows in the
// other order, yet only Input B's value counts as changed.
TEST(RecordsTest, DifferencesMatchSettingsByControlAndLabel) {
    const std::vector<window::SettingText> a = {setting(1, "Input A: Freeze", "302 frames"),
                                                setting(1, "Input B: Freeze", "2 frames"),
                                                setting(2, "Only in A", "x")};
    const std::vector<window::SettingText> b = {setting(1, "Input B: Freeze", "6 frames"),
                                                setting(1, "Input A: Freeze", "302 frames"),
                                                setting(3, "Only in B", "y")};
    const std::vector<Difference> found = differences(a, b);
    // One changed value plus one setting found only in each list; "Only in A" on slider 2 and
    // "Only in B" on slider 3 match nothing.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(differenceLine(found[0]), "[Video and SID] Input B: Freeze: 2 frames -> 6 frames");
    // A side that has no such setting prints as "(not shown)" in the line and as null in the JSON.
    EXPECT_EQ(differenceLine(found[1]), "[Video and SID] Only in A: x -> (not shown)");
    EXPECT_EQ(differenceLine(found[2]), "[Video and SID] Only in B: (not shown) -> y");
    EXPECT_EQ(differencesJson("Z411QRL-PX", found),
              R"({"card":"Z411QRL-PX","differences":[)"
              R"({"page":"Video and SID","label":"Input B: Freeze","a":"2 frames","b":"6 frames"},)"
              R"({"page":"Video and SID","label":"Only in A","a":"x","b":null},)"
              R"({"page":"Video and SID","label":"Only in B","a":null,"b":"y"}]})");
    // A list compared with itself yields no differences.
    EXPECT_TRUE(differences(a, a).empty());
}

TEST(RecordsTest, ALineIsOneLineWhateverATextHolds) {
    std::vector<window::SettingText> settings = {setting(1, "Text", "two\nlines\tand a tab")};
    settings.push_back({{window::Kind::Text, 3}, 9, "Utilities", "Card ID", "X"});
    // A bracketed page header comes before each page's settings, and the newline and tab inside a
    // value each become one space, so every entry stays one line.
    EXPECT_EQ(settingLines(settings),
              (std::vector<std::string>{"[Video and SID]", "Text: two lines and a tab", "[Utilities]", "Card ID: X"}));
}

}  // namespace
}  // namespace panelsmith::cli
