/*
 * Checks how the command line becomes an Invocation: the verb, the port, one or two files, the
 * flags, the Qt options kept for the window, or a single-line error. Each test is a table of rows
 * run through parse() under SCOPED_TRACE, so a failure names its row. takePortFromEnvironment runs
 * after parsing, fills the port only where the parse left one open, and can add its own error.
 * usageText and versionText are checked for the words and exit statuses they must contain.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace panelsmith::cli {
namespace {

// Wraps parseArguments so rows can be written as brace lists of string views.
Invocation parse(std::vector<std::string_view> args) { return parseArguments(args); }

struct Accepted {
    std::vector<std::string_view> args;
    Verb verb;
    std::optional<std::string> port;
    std::string file;
    // Defaults to Window, so only rows that ask for help on a command name one.
    Verb helpVerb = Verb::Window;
};

TEST(ArgumentsTest, TakesEachFormOfTheCommandLine) {
    const std::vector<Accepted> rows = {
        {{}, Verb::Window, std::nullopt, ""},
        {{"/home/op/rack 3.qcx"}, Verb::Window, std::nullopt, "/home/op/rack 3.qcx"},
        {{"card.qcx"}, Verb::Window, std::nullopt, "card.qcx"},
        {{"--", "-odd name.qcx"}, Verb::Window, std::nullopt, "-odd name.qcx"},
        {{"get", "--port", "/dev/ttyUSB0", "a.qcx"}, Verb::Get, "/dev/ttyUSB0", "a.qcx"},
        {{"get", "a.qcx", "--port", "COM2"}, Verb::Get, "COM2", "a.qcx"},
        {{"send", "--port=/dev/ttyS1", "b.qcx"}, Verb::Send, "/dev/ttyS1", "b.qcx"},
        {{"send", "b.qcx"}, Verb::Send, std::nullopt, "b.qcx"},
        {{"send", "--port", "COM1", "--", "--b.qcx"}, Verb::Send, "COM1", "--b.qcx"},
        {{"restore", "--port", "/dev/ttyUSB3"}, Verb::Restore, "/dev/ttyUSB3", ""},
        {{"get", "--port", "rfc2217://rack3:4001", "a.qcx"}, Verb::Get, "rfc2217://rack3:4001", "a.qcx"},
        {{"get", "-p", "/dev/ttyUSB0", "a.qcx"}, Verb::Get, "/dev/ttyUSB0", "a.qcx"},
        {{"diff", "-p", "COM2", "-", "b.qcx"}, Verb::Diff, "COM2", "-"},
        {{"restore"}, Verb::Restore, std::nullopt, ""},
        {{"--help"}, Verb::Help, std::nullopt, ""},
        {{"-h"}, Verb::Help, std::nullopt, ""},
        {{"--version"}, Verb::Version, std::nullopt, ""},
        {{"get", "--help"}, Verb::Help, std::nullopt, "", Verb::Get},
        {{"send", "--port", "x", "b.qcx", "--help"}, Verb::Help, std::nullopt, "", Verb::Send},
        {{"restore", "-h"}, Verb::Help, std::nullopt, "", Verb::Restore},
        {{"show", "a.qcx"}, Verb::Show, std::nullopt, "a.qcx"},
        {{"show", "--json", "a.qcx"}, Verb::Show, std::nullopt, "a.qcx"},
        {{"diff", "a.qcx", "b.qcx"}, Verb::Diff, std::nullopt, "a.qcx"},
        {{"diff", "--port", "COM2", "-", "b.qcx"}, Verb::Diff, "COM2", "-"},
        {{"diff", "a.qcx", "-"}, Verb::Diff, std::nullopt, "a.qcx"},
        {{"ports"}, Verb::Ports, std::nullopt, ""},
        {{"ports", "--json"}, Verb::Ports, std::nullopt, ""},
        {{"send", "--verify", "--keep-card-id", "b.qcx"}, Verb::Send, std::nullopt, "b.qcx"},
        {{"diff", "--help"}, Verb::Help, std::nullopt, "", Verb::Diff},
        {{"ports", "-h"}, Verb::Help, std::nullopt, "", Verb::Ports},
    };
    for (const Accepted& row : rows) {
        std::string shown;
        // Joins the arguments into one string for the trace; the empty row shows as an empty
        // string.
        for (std::string_view arg : row.args) shown += std::string(arg) + " ";
        SCOPED_TRACE(shown);
        const Invocation got = parse(row.args);
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.verb, row.verb);
        EXPECT_EQ(got.port, row.port);
        EXPECT_EQ(got.file, row.file);
        EXPECT_EQ(got.helpVerb, row.helpVerb);
        // Every verb except Window, Help and Version included, runs without the window.
        EXPECT_EQ(got.withoutWindow(), row.verb != Verb::Window);
    }
}

TEST(ArgumentsTest, TakesEachFlagOnlyWhereItMeansSomething) {
    struct Row {
        std::vector<std::string_view> args;
        bool json, verify, keepCardId;
        std::string otherFile;
    };
    // --json applies to show, diff and ports; --verify and --keep-card-id only to send. otherFile
    // holds diff's side B and stays empty for every other verb. "--" lets "-x.qcx" be side A.
    const std::vector<Row> rows = {
        {{"show", "--json", "a.qcx"}, true, false, false, ""},
        {{"diff", "a.qcx", "--json", "b.qcx"}, true, false, false, "b.qcx"},
        {{"diff", "--", "-x.qcx", "-"}, false, false, false, "-"},
        {{"ports", "--json"}, true, false, false, ""},
        {{"send", "b.qcx", "--verify"}, false, true, false, ""},
        {{"send", "--keep-card-id", "b.qcx"}, false, false, true, ""},
        {{"send", "b.qcx"}, false, false, false, ""},
    };
    for (const Row& row : rows) {
        const Invocation got = parse(row.args);
        // Each row is traced by its last argument, since all rows share few verbs.
        SCOPED_TRACE(row.args.back());
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.json, row.json);
        EXPECT_EQ(got.verify, row.verify);
        EXPECT_EQ(got.keepCardId, row.keepCardId);
        EXPECT_EQ(got.otherFile, row.otherFile);
    }
}

TEST(ArgumentsTest, RefusesWhatItCannotRunInOneLine) {
    // One message per refusal, worded as shown: a command's own errors are prefixed with its name,
    // while port errors say "option --port" whether given as -p, --port or --port=. An empty
    // --port= value counts as missing. A flag valid elsewhere is an unknown option for a verb that
    // does not use it. diff requires A then B, at most one "-", and --port only together with a
    // "-" side. An rfc2217 address needs HOST:PORT.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> rows = {
        {{"fetch"}, "unknown command 'fetch'"},
        {{"fetch", "--port", "/dev/ttyS0"}, "unknown command 'fetch'"},
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"get", "--port", "/dev/ttyS0"}, "get: FILE is missing"},
        {{"send"}, "send: FILE is missing"},
        {{"get", "--port"}, "option --port needs a device"},
        {{"get", "-p"}, "option --port needs a device"},
        {{"get", "-p", "a", "--port", "b", "c.qcx"}, "option --port given twice"},
        {{"get", "-q", "--verbose", "a.qcx"}, "get: --quiet and --verbose exclude each other"},
        {{"show", "-v", "a.qcx"}, "show: unknown option '-v'"},
        {{"ports", "--verbose"}, "ports: unknown option '--verbose'"},
        {{"show", "-p", "COM1", "a.qcx"}, "show: unknown option '-p'"},
        {{"get", "--port=", "a.qcx"}, "option --port needs a device"},
        {{"get", "--port", "a", "--port", "b", "c.qcx"}, "option --port given twice"},
        {{"get", "--speed", "1200", "a.qcx"}, "get: unknown option '--speed'"},
        {{"get", "a.qcx", "b.qcx"}, "get: unexpected argument 'b.qcx'"},
        {{"restore", "a.qcx"}, "restore: unexpected argument 'a.qcx'"},
        {{"get", ""}, "get: FILE is empty"},
        {{"--help", "extra"}, "unexpected argument 'extra'"},
        {{"-h", "get"}, "unexpected argument 'get'"},
        {{"--version", "--help"}, "unexpected argument '--help'"},
        {{"show"}, "show: FILE is missing"},
        {{"show", "--port", "COM1", "a.qcx"}, "show: unknown option '--port'"},
        {{"diff", "a.qcx"}, "diff: B is missing"},
        {{"diff"}, "diff: A is missing"},
        {{"diff", "a.qcx", "b.qcx", "c.qcx"}, "diff: unexpected argument 'c.qcx'"},
        {{"diff", "-", "-"}, "diff: only one side can be the card (-)"},
        {{"diff", "--port", "COM1", "a.qcx", "b.qcx"}, "diff: --port names the card, but neither side is the card (-)"},
        {{"diff", "--port", "a", "--port=b", "-", "b.qcx"}, "option --port given twice"},
        {{"send", "--port", "rfc2217://a:1", "--port", "COM1", "b.qcx"}, "option --port given twice"},
        {{"ports", "--port", "COM1"}, "ports: unknown option '--port'"},
        {{"ports", "x"}, "ports: unexpected argument 'x'"},
        {{"get", "--json", "a.qcx"}, "get: unknown option '--json'"},
        {{"get", "--verify", "a.qcx"}, "get: unknown option '--verify'"},
        {{"restore", "--keep-card-id"}, "restore: unknown option '--keep-card-id'"},
        {{"get", "--port", "rfc2217://rack3", "a.qcx"},
         "option --port: rfc2217://rack3 is not a device server's address: it has no port number (write "
         "rfc2217://HOST:PORT)"},
    };
    for (const auto& [args, error] : rows) {
        SCOPED_TRACE(error);
        const Invocation got = parse(args);
        EXPECT_EQ(got.error, error);
        // No refused command line may fall through to opening the window.
        EXPECT_TRUE(got.withoutWindow()) << "a usage error must never start the window";
        // Every error fits on one line, with no newline inside it.
        EXPECT_EQ(got.error.find('\n'), std::string::npos);
    }
}

TEST(ArgumentsTest, QuietAndVerboseGoWithTheCommandsTheyChange) {
    struct Row {
        std::vector<std::string_view> args;
        bool quiet, verbose;
    };
    // -q/--quiet and -v/--verbose apply to every command, show and ports included, and may stand
    // before or after the file.
    const std::vector<Row> rows = {
        {{"get", "-q", "a.qcx"}, true, false},
        {{"send", "b.qcx", "--quiet"}, true, false},
        {{"restore", "-v"}, false, true},
        {{"diff", "--verbose", "-", "b.qcx"}, false, true},
        {{"show", "--quiet", "a.qcx"}, true, false},
        {{"ports", "-q"}, true, false},
        {{"get", "a.qcx"}, false, false},
    };
    for (const Row& row : rows) {
        // Every row has at least two arguments, so args[1] is always valid.
        SCOPED_TRACE(std::string(row.args[0]) + " " + std::string(row.args[1]));
        const Invocation got = parse(row.args);
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.quiet, row.quiet);
        EXPECT_EQ(got.verbose, row.verbose);
    }
}

TEST(ArgumentsTest, TheEnvironmentNamesThePortWhereNoOptionDoes) {
    struct Row {
        std::vector<std::string_view> args;
        std::optional<std::string_view> variable;
        std::optional<std::string> port;
        std::string error;
    };
    // The variable only fills in a missing port for get, send, restore, and diff with a "-" side;
    // --port takes precedence, and an unset or empty variable names no port. A malformed address
    // is refused with the variable's name as the prefix, and the port stays unset.
    const std::vector<Row> rows = {
        {{"get", "a.qcx"}, "rfc2217://rack3:4001", "rfc2217://rack3:4001", ""},
        {{"restore"}, "/dev/ttyUSB1", "/dev/ttyUSB1", ""},
        {{"diff", "a.qcx", "-"}, "COM2", "COM2", ""},
        // --port wins; unset or empty names nothing.
        {{"send", "--port", "COM1", "b.qcx"}, "/dev/ttyUSB1", "COM1", ""},
        {{"get", "a.qcx"}, std::nullopt, std::nullopt, ""},
        {{"get", "a.qcx"}, "", std::nullopt, ""},
        // Only a command that talks to a card takes it.
        {{"diff", "a.qcx", "b.qcx"}, "COM2", std::nullopt, ""},
        {{"show", "a.qcx"}, "COM2", std::nullopt, ""},
        {{"ports"}, "COM2", std::nullopt, ""},
        {{"get", "a.qcx"},
         "rfc2217://rack3",
         std::nullopt,
         "PANELSMITH_PORT: rfc2217://rack3 is not a device server's address: it has no port number (write "
         "rfc2217://HOST:PORT)"},
    };
    for (const Row& row : rows) {
        // A row with the variable unset is traced as "(unset)".
        SCOPED_TRACE(std::string(row.args[0]) + " " + std::string(row.variable.value_or("(unset)")));
        Invocation got = parse(row.args);
        takePortFromEnvironment(got, row.variable);
        EXPECT_EQ(got.error, row.error);
        EXPECT_EQ(got.port, row.port);
        EXPECT_TRUE(got.withoutWindow());
    }
}

TEST(ArgumentsTest, TheWindowTakesQtsOwnOptionsBesideItsFile) {
    struct Row {
        std::vector<std::string_view> args;
        std::string file;
        std::vector<std::string> toolkit;
        std::optional<std::string> platform, display, style;
        Verb verb = Verb::Window;
    };
    // Qt options are kept in toolkitOptions in their original order. platform, display and style
    // are also pulled out, in both "-x v" and "-x=v" forms and with one or two dashes. A valued
    // option always takes the next word, so "1234abc" and "Rack.2" are never taken as the file.
    // After "--" nothing is an option. Help and version keep the toolkit options on either side.
    const std::vector<Row> rows = {
        {{"-platform", "offscreen"}, "", {"-platform", "offscreen"}, "offscreen", {}, {}},
        {{"--platform", "xcb", "a.qcx"}, "a.qcx", {"--platform", "xcb"}, "xcb", {}, {}},
        {{"a.qcx", "-style", "Windows"}, "a.qcx", {"-style", "Windows"}, {}, {}, "Windows"},
        {{"-style=Fusion", "-reverse", "b.qcx"}, "b.qcx", {"-style=Fusion", "-reverse"}, {}, {}, "Fusion"},
        {{"-display", ":7", "-qwindowgeometry", "640x480+10+10", "-name", "rack"},
         "",
         {"-display", ":7", "-qwindowgeometry", "640x480+10+10", "-name", "rack"},
         {},
         ":7",
         {}},
        {{"-stylesheet=/x.qss", "-nograb", "--widgetcount", "-platformtheme", "gtk3"},
         "",
         {"-stylesheet=/x.qss", "-nograb", "--widgetcount", "-platformtheme", "gtk3"},
         {},
         {},
         {}},
        // An option's value is never taken for the file, whatever it looks like.
        {{"-session", "1234abc", "-title", "Rack.2", "c.qcx"}, "c.qcx", {"-session", "1234abc", "-title", "Rack.2"}, {}, {}, {}},
        // After "--" nothing is an option, for Qt either.
        {{"-reverse", "--", "-style"}, "-style", {"-reverse"}, {}, {}, {}},
        {{"--", "-reverse"}, "-reverse", {}, {}, {}, {}},
        // Help and the version need no window and mind no option of its, on either side.
        {{"-platform", "offscreen", "--version"}, "", {"-platform", "offscreen"}, "offscreen", {}, {}, Verb::Version},
        {{"--version", "-reverse"}, "", {"-reverse"}, {}, {}, {}, Verb::Version},
        {{"-reverse", "--help"}, "", {"-reverse"}, {}, {}, {}, Verb::Help},
        {{"--help", "-reverse"}, "", {"-reverse"}, {}, {}, {}, Verb::Help},
        {{"-h", "-style", "Fusion"}, "", {"-style", "Fusion"}, {}, {}, "Fusion", Verb::Help},
    };
    for (const Row& row : rows) {
        std::string shown;
        for (std::string_view arg : row.args) shown += std::string(arg) + " ";
        SCOPED_TRACE(shown);
        const Invocation got = parse(row.args);
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.verb, row.verb);
        EXPECT_EQ(got.file, row.file);
        EXPECT_EQ(got.toolkitOptions, row.toolkit);
        EXPECT_EQ(got.platform, row.platform);
        EXPECT_EQ(got.display, row.display);
        EXPECT_EQ(got.style, row.style);
    }

    // The commands have no window: its options are refused there, as any unknown one, and
    // an option Qt does not know, or one missing its value, stays unknown.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> refused = {
        // Worded one way wherever the option stands.
        {{"get", "-platform", "offscreen", "a.qcx"}, "get: option '-platform' is for the window, which get does not open"},
        {{"-platform", "offscreen", "get", "a.qcx"}, "get: option '-platform' is for the window, which get does not open"},
        {{"-reverse", "restore"}, "restore: option '-reverse' is for the window, which restore does not open"},
        {{"show", "a.qcx", "-reverse"}, "show: option '-reverse' is for the window, which show does not open"},
        {{"-reverse", "show", "a.qcx"}, "show: option '-reverse' is for the window, which show does not open"},
        {{"show", "a.qcx", "--style=Fusion"}, "show: option '--style=Fusion' is for the window, which show does not open"},
        // A valued option without its value is none of Qt's, for a command too.
        {{"show", "a.qcx", "-style"}, "show: unknown option '-style'"},
        {{"-platforms", "offscreen"}, "unknown option '-platforms'"},
        {{"a.qcx", "-style"}, "unknown option '-style'"},
        {{"a.qcx", "-stylee", "x"}, "unknown option '-stylee'"},
        {{"a.qcx", "-reverse", "--verbose"}, "unknown option '--verbose'"},
        {{"a.qcx", "--version"}, "unexpected argument 'a.qcx'"},
        {{"--help", "-reverse", "get"}, "unexpected argument 'get'"},
        {{"-display"}, "unknown option '-display'"},
        {{"-reverse=yes"}, "unknown option '-reverse=yes'"},
        // The window opens one file: the second is the fault, "--" or not.
        {{"-style", "Fusion", "one.qcx", "two.qcx"}, "unexpected argument 'two.qcx': the window opens one FILE"},
        {{"one.qcx", "--", "two.qcx"}, "unexpected argument 'two.qcx': the window opens one FILE"},
        {{"--", "one.qcx", "-reverse"}, "unexpected argument '-reverse': the window opens one FILE"},
        {{"--", "-platform", "offscreen"}, "unexpected argument 'offscreen': the window opens one FILE"},
    };
    for (const auto& [args, error] : refused) {
        SCOPED_TRACE(error);
        const Invocation got = parse(args);
        EXPECT_EQ(got.error, error);
        // Every refused toolkit combination also stays off the window.
        EXPECT_TRUE(got.withoutWindow());
    }
}

TEST(ArgumentsTest, UsageNamesEveryCommandAndTheExitStatuses) {
    // The window's usage text is the full one: every command, flag, environment variable, the
    // journal path and the exit status 130.
    const std::string usage = usageText(Verb::Window);
    for (std::string_view word : {"get", "send", "restore", "show", "diff", "ports", "--port", "--json", "--verify",
                                  "--keep-card-id", "--help", "--version", "130", "qrl-panelsmith/journal.log",
                                  "XDG_STATE_HOME"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    for (std::string_view word : {"PANELSMITH_PORT", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                  "rfc2217://HOST:PORT", "-q", "-v", "-p"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    for (Verb verb : {Verb::Get, Verb::Send, Verb::Restore, Verb::Show, Verb::Diff, Verb::Ports}) {
        const std::string text = usageText(verb);
        // rfind at position 0 checks only that the text begins with the prefix.
        EXPECT_EQ(text.rfind("usage: qrl-panelsmith ", 0), 0u);
        // Each command says every status it ends with.
        EXPECT_NE(text.find("Exit status: 0 "), std::string::npos) << text;
        EXPECT_NE(text.find(" 2 a usage error"), std::string::npos) << text;
    }
    for (Verb verb : {Verb::Get, Verb::Send, Verb::Restore, Verb::Diff}) {
        const std::string text = usageText(verb);
        EXPECT_NE(text.find("rfc2217://HOST:PORT"), std::string::npos) << text;
        // Only the commands that talk to a card mention the device-server address form and the
        // statuses 130, 143 or 129.
        EXPECT_NE(text.find("130, 143 or 129"), std::string::npos) << text;
    }
    // The expected line break between "a" and "file" pins the wrapping of diff's exit-status
    // wording.
    EXPECT_NE(usageText(Verb::Diff).find("or trouble: a\nfile"), std::string::npos);
    // No file is restored.
    EXPECT_EQ(usageText(Verb::Restore).find("file"), std::string::npos) << usageText(Verb::Restore);
    EXPECT_EQ(versionText().rfind("qrl-panelsmith ", 0), 0u);
    // The version text ends with a newline, so it can be printed as it is.
    EXPECT_EQ(versionText().back(), '\n');
}

}  // namespace
}  // namespace panelsmith::cli
