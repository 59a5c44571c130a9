/*
 * Checks the streaming INI reader and rewriter. readIniValues picks the three keys of kWanted out
 * of text that textSource hands over in chunks of a chosen size. rewriteIni streams the same kind
 * of text to a sink while applying IniChange entries. Two helpers wrap these calls so each test
 * compares a plain vector of strings or the rewritten text, and both record a failure when the
 * call itself fails. Tables of named cases cover the reading rules, the round trip of a value
 * through its written form, byte-exact rewriting, chunk boundaries, overlong lines, long runs of
 * closing comments, and sources or sinks that fail.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/settings_ini.h"

namespace panelsmith::platform {
namespace {

// The order here fixes the order of every expected values vector below: CardType, load, then COM1.
constexpr std::array<SettingKey, 3> kWanted{{{"File", "CardType"}, {"File", "load"}, {"Ports", "COM1"}}};

// The value read for each of kWanted ("-" when absent).
std::vector<std::string> valuesIn(const std::string& text, std::size_t chunk = 64 * 1024) {
    // The chunk sets how many bytes textSource gives per read. The 64 KiB default takes every
    // short test text in one read, and smaller sizes force lines to be split across reads.
    const auto found = readIniValues(textSource(text, chunk), kWanted);
    EXPECT_TRUE(found.has_value());
    std::vector<std::string> values;
    // If the read failed, the EXPECT above has already recorded it, and default entries are read
    // instead so the result still has kWanted.size() places; an entry without lines is shown as
    // "-".
    for (const IniFound& f : found.value_or(std::vector<IniFound>(kWanted.size()))) values.push_back(f.lines ? f.value : "-");
    return values;
}

std::string rewritten(const std::string& text, const std::vector<IniChange>& changes, std::size_t chunk = 64 * 1024) {
    std::string out;
    // The sink appends each piece to out and returns true so writing goes on. A sink that returns
    // false is how AFailingSourceOrSinkIsAFailure makes a rewrite fail.
    const bool ok = rewriteIni(textSource(text, chunk), [&out](std::string_view bytes) {
        out.append(bytes);
        return true;
    }, changes);
    EXPECT_TRUE(ok);
    return out;
}

TEST(SettingsIniTest, ReadsTheWantedKeysAsQSettingsDoes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> values;  // CardType, load, COM1
    };
    // Group names are case-sensitive ("[file]" is not File), while key names match in any case.
    // Comments start at ';' unless the ';' is quoted. Of a key seen twice, the later line wins,
    // even in a later section of the same group. In the escapes case, \x32 reads as "2" and \101
    // as "A". An unquoted comma makes a list, which reads as "". "@@" stands for a literal '@',
    // "@Invalid()" reads as "", and "@ByteArray(...)" reads as its contents.
    const std::vector<Case> cases = {
        {"plain", "[File]\nCardType=2\nload=/srv/cards/\n[Ports]\nCOM1=/dev/ttyUSB0\n", {"2", "/srv/cards/", "/dev/ttyUSB0"}},
        {"no file text", "", {"-", "-", "-"}},
        {"keys in any case, blanks around", "[File]\n  cardtype =  2 \nLOAD\t=\t/a b/ \n", {"2", "/a b/", "-"}},
        {"groups match exactly", "[file]\nCardType=2\n[Ports ]\nCOM1=x\n[ Ports]\n", {"-", "-", "x"}},
        {"header text after the bracket", "[File] ; the program's\nCardType=2\n[Ports\nCOM1=y\n", {"2", "-", "y"}},
        {"other groups and the root hold nothing of ours",
         "CardType=9\n[General]\nCardType=8\n[Files]\nCardType=7\n[File]\n[Port]\nCOM1=z\n", {"-", "-", "-"}},
        {"the last line of a key counts, across sections",
         "[File]\nCardType=1\n[Ports]\nCOM1=a\n[File]\ncardType=2\n", {"2", "-", "a"}},
        {"comments", "; CardType=5\n[File]\n;CardType=6\nCardType=2 ; two\nload=\"a;b\" ; quoted\n", {"2", "a;b", "-"}},
        {"escapes", "[File]\nload=C:\\\\Cards\\\\Studio 2\\\\\nCardType=\\x32\n[Ports]\nCOM1=\\\"\\t\\101\n",
         {"2", "C:\\Cards\\Studio 2\\", "\"\tA"}},
        {"quotes keep blanks", "[File]\nload=\" /x \"\nCardType=\"\"\n", {"", " /x ", "-"}},
        {"a list reads as empty text", "[File]\nload=a,b\nCardType=\"1,2\"\n", {"1,2", "", "-"}},
        {"@ forms", "[File]\nload=@@home\nCardType=@Invalid()\n[Ports]\nCOM1=@ByteArray(/dev/x)\n", {"", "@home", "/dev/x"}},
        {"lines without =", "[File]\nCardType\nload=/a\n", {"-", "/a", "-"}},
        {"CRLF and CR line ends", "[File]\r\nCardType=2\r\n[Ports]\rCOM1=/dev/p\r", {"2", "-", "/dev/p"}},
        {"no line end at the text's end", "[File]\nCardType=2", {"2", "-", "-"}},
        {"UTF-8 kept", "[File]\nload=/h\xc3\xb6me/\n", {"-", "/h\xc3\xb6me/", "-"}},
    };
    // The case name goes into the failure message so a mismatch names its row.
    for (const Case& c : cases) EXPECT_EQ(valuesIn(c.text), c.values) << c.name;
}

TEST(SettingsIniTest, ValuesComeBackFromTheirLine) {
    // The values cover a NUL inside the text (built with an explicit length of 6, since the
    // literal would end at the NUL), control bytes, DEL, multibyte UTF-8, blanks at either end,
    // separators, quotes, '@' forms and a lone backslash. Each must come back unchanged.
    const std::vector<std::string> values = {
        "2", "", "/srv/cards/", "C:\\Cards\\Studio 2\\", " leading", "trailing ", "a,b", "semi;colon", "eq=ual",
        "quo\"te", "@at", "@@two", "@Invalid()", "tab\there", "line\nbreak", std::string("nul\0" "1x", 6), "\x01" "9a",
        "del\x7f", "h\xc3\xb6me", "\xe2\x82\xac", "  ", "\\",
    };
    for (const std::string& value : values) {
        const std::string line = iniValueLine(value);
        // The written form must hold no CR or LF, since either would split the setting's line in a
        // file.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_EQ(iniValueText(line), value) << line;
        // And as a whole line of a file.
        EXPECT_EQ(valuesIn("[File]\nload=" + line + "\n")[1], value) << line;
    }
}

TEST(SettingsIniTest, RewritingKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<IniChange> changes;
        std::string expected;
    };
    // A missing key is added at the end of the group's first section, ahead of that section's
    // closing blank and comment lines. A missing group is appended after a blank line, and an
    // unended last line is ended first. Another spelling of a key is replaced with the given
    // spelling, and later copies are dropped, though their section header stays. New lines take
    // the text's line end, and a replaced line that had no end still has none.
    const std::vector<Case> cases = {
        {"empty text", "", {{"File", "CardType", "1"}, {"File", "Speed", "0"}}, "[File]\nCardType=1\nSpeed=0\n"},
        {"value replaced in place, comments and unknown keys kept",
         "; mine\n[File]\nCardType=1 ; was\nx = y\n\n[Ports]\nCOM1=/dev/ttyUSB0\n",
         {{"File", "CardType", "2"}},
         "; mine\n[File]\nCardType=2\nx = y\n\n[Ports]\nCOM1=/dev/ttyUSB0\n"},
        {"new key closes the group's first section, before its blank and comment lines",
         "[File]\nCardType=1\n\n; ports\n[Ports]\nCOM1=a\n[File]\nx=1\n",
         {{"File", "Speed", "0"}},
         "[File]\nCardType=1\nSpeed=0\n\n; ports\n[Ports]\nCOM1=a\n[File]\nx=1\n"},
        {"the group's last section", "[Ports]\nCOM1=a\n[File]\nCardType=1\n", {{"File", "Speed", "0"}},
         "[Ports]\nCOM1=a\n[File]\nCardType=1\nSpeed=0\n"},
        {"another spelling is replaced, later copies go",
         "[File]\ncardtype=1\nload=/a/\n[File]\nCARDTYPE=2\n", {{"File", "CardType", "1"}},
         "[File]\nCardType=1\nload=/a/\n[File]\n"},
        {"new group after a blank line, the last line ended", "[File]\nCardType=1", {{"Ports", "COM2", "/dev/x"}},
         "[File]\nCardType=1\n\n[Ports]\nCOM2=/dev/x\n"},
        {"a key joins a last line without its end", "[File]\nCardType=1", {{"File", "Speed", "0"}},
         "[File]\nCardType=1\nSpeed=0\n"},
        {"a replaced last line keeps having no end", "[File]\nSpeed=1", {{"File", "Speed", "0"}}, "[File]\nSpeed=0"},
        {"CRLF text gets CRLF lines", "[Ports]\r\nCOM1=a\r\n", {{"Ports", "COM1", "b"}, {"File", "CardType", "2"}},
         "[Ports]\r\nCOM1=b\r\n\r\n[File]\r\nCardType=2\r\n"},
        {"value written escaped", "[File]\n", {{"File", "load", "C:\\a;b\\"}}, "[File]\nload=\"C:\\\\a;b\\\\\"\n"},
        {"groups match exactly", "[file]\nSpeed=1\n", {{"File", "Speed", "0"}}, "[file]\nSpeed=1\n\n[File]\nSpeed=0\n"},
        {"no change", "[File]\r\n odd line\n", {}, "[File]\r\n odd line\n"},
    };
    // Every byte outside the changed lines must come back unchanged, including comments, unknown
    // keys and odd lines.
    for (const Case& c : cases) EXPECT_EQ(rewritten(c.text, c.changes), c.expected) << c.name;
}

// Lines cross the source's chunks anywhere, a "\r\n" included; what is read and written
// must not depend on where.
TEST(SettingsIniTest, ChunksOfAnySizeGiveTheSameResult) {
    // The text mixes CRLF, lone CR and LF ends, a quoted value holding ';', a second File section
    // and a last line with no end, so the chunk cuts fall inside each of these.
    const std::string text =
        "; head\r\n[File]\r\nCardType=2\r\nload=\"/a;b/\"\r\n\r\n[Ports]\rCOM1=/dev/ttyUSB0\n[File]\nSpeed=1";
    // Speed exists only in the second File section and is replaced there. COM2 is new to Ports,
    // and Comm is new to File.
    const std::vector<IniChange> changes = {{"File", "Speed", "0"}, {"Ports", "COM2", "/dev/x"}, {"File", "Comm", "1"}};
    // The results of a single read are the reference for every chunk size below; the next check
    // pins that reference itself.
    const std::vector<std::string> expectedValues = valuesIn(text);
    EXPECT_EQ(expectedValues, (std::vector<std::string>{"2", "/a;b/", "/dev/ttyUSB0"}));
    const std::string expectedText = rewritten(text, changes);
    std::mt19937 random(19);
    // The chunk size grows by 1 to 3 each round, drawn from a generator with a fixed seed so runs
    // repeat. It goes from 1 byte up to one past the text's length, where the whole text arrives
    // in one read.
    for (std::size_t chunk = 1; chunk <= text.size() + 1; chunk += 1 + random() % 3) {
        EXPECT_EQ(valuesIn(text, chunk), expectedValues) << chunk;
        EXPECT_EQ(rewritten(text, changes, chunk), expectedText) << chunk;
    }
}

// A line far longer than any setting is copied through whole and never taken for one, even
// when it looks like a section or a key of ours.
TEST(SettingsIniTest, OverlongLinesPassThroughUnread) {
    // At 200 KiB the line is longer than even the 64 KiB default chunk, so it always arrives over
    // several reads.
    const std::string longValue(200 * 1024, 'v');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases = {
        {"a long section is not ours", "[File]\nCardType=1\n[" + longValue + "]\nCardType=2\nload=/x/\n", {"1", "-", "-"}},
        {"a long value is skipped", "[File]\nload=" + longValue + "\nCardType=2\n", {"2", "-", "-"}},
        {"a long line last, without its end", "[File]\nCardType=2\n" + longValue, {"2", "-", "-"}},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {std::size_t{1000}, std::size_t{64 * 1024}}) {
            EXPECT_EQ(valuesIn(c.text, chunk), c.values) << c.name;
            // Nothing changes, so the text comes back as it was; with a change, only that line.
            EXPECT_EQ(rewritten(c.text, {}, chunk), c.text) << c.name;
        }
        const std::string changed = rewritten(c.text, {{"File", "CardType", "3"}});
        // Replacing a one-digit CardType with "3" keeps the length. Where CardType were absent,
        // "CardType=3\n" would add 11 bytes.
        EXPECT_EQ(changed.size(), c.text.size() + (c.values[0] == "-" ? 11 : 0)) << c.name;
        // The long line must appear whole in the result, not cut or dropped.
        EXPECT_NE(changed.find(longValue), std::string::npos) << c.name;
    }
}

// The blank and comment lines closing a section that is to take a new key are held back
// only up to a bound: past it they are written, and the key still lands in its section
// after them, every line kept once.
TEST(SettingsIniTest, ManyClosingCommentLinesAreKeptAndTheKeyStaysInItsSection) {
    std::string comments;
    while (comments.size() < 200 * 1024) comments += "; note\n\n";
    // The repeated "; note\n\n" runs to over 200 KiB between File's last key and [Ports], so the
    // held-back closing lines pass the bound and must be written out before the key arrives.
    const std::string text = "[File]\nCardType=1\n" + comments + "[Ports]\nCOM1=a\n";
    for (std::size_t chunk : {std::size_t{1000}, std::size_t{64 * 1024}}) {
        const std::string changed = rewritten(text, {{"File", "Speed", "0"}}, chunk);
        // "Speed=0\n" is 8 bytes, and it must be the only growth.
        ASSERT_EQ(changed.size(), text.size() + 8) << chunk;
        // The search includes the preceding "\n" so it matches a whole line. Erasing 8 bytes from
        // key + 1 then removes exactly "Speed=0\n".
        const std::size_t key = changed.find("\nSpeed=0\n");
        ASSERT_NE(key, std::string::npos) << chunk;
        // Landing before "[Ports]" means the key is still in the File section.
        EXPECT_LT(key, changed.find("[Ports]")) << chunk;
        std::string without = changed;
        without.erase(key + 1, 8);
        EXPECT_EQ(without, text) << chunk;
    }
}

TEST(SettingsIniTest, AFailingSourceOrSinkIsAFailure) {
    int calls = 0;
    // The first call copies an 18-byte text into the buffer and returns its length; every later
    // call returns -1, which marks a failed read.
    const ByteSource failsLater = [&calls](std::span<char> buffer) -> std::ptrdiff_t {
        if (++calls > 1) return -1;
        const std::string_view text = "[File]\nCardType=2\n";
        std::copy(text.begin(), text.end(), buffer.begin());
        return static_cast<std::ptrdiff_t>(text.size());
    };
    EXPECT_FALSE(readIniValues(failsLater, kWanted).has_value());
    // The counter is reset so the rewrite also gets one good read before the failure.
    calls = 0;
    EXPECT_FALSE(rewriteIni(failsLater, [](std::string_view) { return true; }, {}));
    const std::vector<IniChange> changes = {{"File", "CardType", "1"}};
    // The source is good here, and the sink refuses its first piece. A change is given so that
    // something is written.
    EXPECT_FALSE(rewriteIni(textSource("[File]\nCardType=2\n"), [](std::string_view) { return false; }, changes));
}

}  // namespace
}  // namespace panelsmith::platform
