#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace panelsmith::cli {
namespace {

Invocation parse(std::vector<std::string_view> args) { return parseArguments(args); }

struct Accepted {
    std::vector<std::string_view> args;
    Verb verb;
    std::optional<std::string> port;
    std::string file;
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
        {{"restore"}, Verb::Restore, std::nullopt, ""},
        {{"--help"}, Verb::Help, std::nullopt, ""},
        {{"-h"}, Verb::Help, std::nullopt, ""},
        {{"--version"}, Verb::Version, std::nullopt, ""},
        {{"get", "--help"}, Verb::Help, std::nullopt, "", Verb::Get},
        {{"send", "--port", "x", "b.qcx", "--help"}, Verb::Help, std::nullopt, "", Verb::Send},
        {{"restore", "-h"}, Verb::Help, std::nullopt, "", Verb::Restore},
    };
    for (const Accepted& row : rows) {
        std::string shown;
        for (std::string_view arg : row.args) shown += std::string(arg) + " ";
        SCOPED_TRACE(shown);
        const Invocation got = parse(row.args);
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.verb, row.verb);
        EXPECT_EQ(got.port, row.port);
        EXPECT_EQ(got.file, row.file);
        EXPECT_EQ(got.helpVerb, row.helpVerb);
        EXPECT_EQ(got.withoutWindow(), row.verb != Verb::Window);
    }
}

TEST(ArgumentsTest, RefusesWhatItCannotRunInOneLine) {
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> rows = {
        {{"fetch"}, "unknown command 'fetch'"},
        {{"fetch", "--port", "/dev/ttyS0"}, "unknown command 'fetch'"},
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"get", "--port", "/dev/ttyS0"}, "get: FILE is missing"},
        {{"send"}, "send: FILE is missing"},
        {{"get", "--port"}, "option --port needs a device"},
        {{"get", "--port=", "a.qcx"}, "option --port needs a device"},
        {{"get", "--port", "a", "--port", "b", "c.qcx"}, "option --port given twice"},
        {{"get", "--speed", "1200", "a.qcx"}, "get: unknown option '--speed'"},
        {{"get", "a.qcx", "b.qcx"}, "get: unexpected argument 'b.qcx'"},
        {{"restore", "a.qcx"}, "restore: unexpected argument 'a.qcx'"},
        {{"get", ""}, "get: FILE is empty"},
        {{"get", "--port", "rfc2217://rack3", "a.qcx"},
         "option --port: rfc2217://rack3 is not a device server's address: it has no port number (write "
         "rfc2217://HOST:PORT)"},
    };
    for (const auto& [args, error] : rows) {
        SCOPED_TRACE(error);
        const Invocation got = parse(args);
        EXPECT_EQ(got.error, error);
        EXPECT_TRUE(got.withoutWindow()) << "a usage error must never start the window";
        EXPECT_EQ(got.error.find('\n'), std::string::npos);
    }
}

TEST(ArgumentsTest, UsageNamesEveryCommandAndTheExitStatuses) {
    const std::string usage = usageText(Verb::Window);
    for (std::string_view word : {"get", "send", "restore", "--port", "--help", "--version", "130"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    for (Verb verb : {Verb::Get, Verb::Send, Verb::Restore})
        EXPECT_EQ(usageText(verb).rfind("usage: qrl-panelsmith ", 0), 0u);
    EXPECT_EQ(versionText().rfind("qrl-panelsmith ", 0), 0u);
    EXPECT_EQ(versionText().back(), '\n');
}

}  // namespace
}  // namespace panelsmith::cli
