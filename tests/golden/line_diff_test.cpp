// The diff a failing golden record prints: only what changed, with its surroundings.
#include "golden/line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace panelsmith::golden {
namespace {

/// "1\n2\n...N\n", with the lines in `changed` written "N changed".
std::string numbered(int count, std::initializer_list<int> changed = {}) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(i);
        if (std::find(changed.begin(), changed.end(), i) != changed.end()) text += " changed";
        text += '\n';
    }
    return text;
}

TEST(LineDiffTest, SmallCases) {
    struct Case {
        const char* about;
        std::string expected, actual, diff;
    };
    const Case cases[] = {
        {"equal texts", "a\nb\n", "a\nb\n", ""},
        {"both empty", "", "", ""},
        {"one line changed", "a\nb\nc\n", "a\nB\nc\n", "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n"},
        {"a line added at the end", "a\n", "a\nb\n", "@@ -1,1 +1,2 @@\n a\n+b\n"},
        {"a line removed at the start", "a\nb\n", "b\n", "@@ -1,2 +1,1 @@\n-a\n b\n"},
        {"into an empty text", "", "a\n", "@@ -0,0 +1,1 @@\n+a\n"},
        {"a line moved", "a\nb\nc\n", "b\nc\na\n", "@@ -1,3 +1,3 @@\n-a\n b\n c\n+a\n"},
        {"the last line break lost", "a\nb\n", "a\nb",
         "@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ no line break at the end\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(lineDiff(c.expected, c.actual), c.diff) << c.about;
}

// Two values that changed 74 lines apart: two hunks of seven lines, nothing between.
TEST(LineDiffTest, ChangesFarApartAreTwoHunksWithTheirContext) {
    EXPECT_EQ(lineDiff(numbered(100), numbered(100, {10, 84})),
              "@@ -7,7 +7,7 @@\n 7\n 8\n 9\n-10\n+10 changed\n 11\n 12\n 13\n"
              "@@ -81,7 +81,7 @@\n 81\n 82\n 83\n-84\n+84 changed\n 85\n 86\n 87\n");
}

// Changes closer than twice the context share one hunk, the lines between kept.
TEST(LineDiffTest, ChangesCloseTogetherShareAHunk) {
    EXPECT_EQ(lineDiff(numbered(20), numbered(20, {5, 11})),
              "@@ -2,13 +2,13 @@\n 2\n 3\n 4\n-5\n+5 changed\n 6\n 7\n 8\n 9\n 10\n-11\n+11 changed\n 12\n 13\n 14\n");
    EXPECT_EQ(lineDiff(numbered(20), numbered(20, {5, 12})).find("\n@@"), std::string::npos) << "6 lines apart";
    EXPECT_NE(lineDiff(numbered(20), numbered(20, {5, 13})).find("\n@@"), std::string::npos) << "7 lines apart";
}

// An added block shifts the numbers of the lines after it; the diff stays short.
TEST(LineDiffTest, AddedLinesShiftTheLinesAfterThem) {
    std::string actual = numbered(30);
    actual.insert(actual.find("\n16\n") + 1, "new 1\nnew 2\n");
    EXPECT_EQ(lineDiff(numbered(30), actual), "@@ -13,6 +13,8 @@\n 13\n 14\n 15\n+new 1\n+new 2\n 16\n 17\n 18\n");
}

TEST(LineDiffTest, ContextAndLengthFollowTheOptions) {
    EXPECT_EQ(lineDiff(numbered(10), numbered(10, {5}), {.context = 1}), "@@ -4,3 +4,3 @@\n 4\n-5\n+5 changed\n 6\n");
    EXPECT_EQ(lineDiff(numbered(10), numbered(10, {5}), {.context = 0}), "@@ -5,1 +5,1 @@\n-5\n+5 changed\n");
    // Past the limit the hunks are counted, not shown.
    EXPECT_EQ(lineDiff(numbered(100), numbered(100, {10, 50, 90}), {.context = 0, .mostLines = 6}),
              "@@ -10,1 +10,1 @@\n-10\n+10 changed\n@@ -50,1 +50,1 @@\n-50\n+50 changed\n"
              "... and 2 more changed lines\n");
}

// Texts with nothing in common stay a plain removal and addition, however long.
TEST(LineDiffTest, TextsWithNothingInCommon) {
    std::string a, b;
    for (int i = 0; i < 3000; ++i) a += "a" + std::to_string(i) + "\n", b += "b" + std::to_string(i) + "\n";
    const std::string diff = lineDiff(a, b, {.context = 3, .mostLines = 10});
    EXPECT_EQ(diff, "... and 6000 more changed lines\n");
    EXPECT_EQ(lineDiff("x\ny\n", "p\nq\n"), "@@ -1,2 +1,2 @@\n-x\n-y\n+p\n+q\n");
}

}  // namespace
}  // namespace panelsmith::golden
