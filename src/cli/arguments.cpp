#include "cli/arguments.h"

#include <array>

#include "platform/network_port.h"
#include "window/splash.h"

namespace panelsmith::cli {

namespace {

struct VerbName {
    std::string_view name;
    Verb verb;
    /// The verb takes FILE.
    bool takesFile;
};

constexpr std::array kVerbs = {
    VerbName{"get", Verb::Get, true},
    VerbName{"send", Verb::Send, true},
    VerbName{"restore", Verb::Restore, false},
};

constexpr std::string_view kPortOption = "--port";

const VerbName* verbNamed(std::string_view name) {
    for (const VerbName& verb : kVerbs)
        if (verb.name == name) return &verb;
    return nullptr;
}

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

Invocation asking(Verb verb, Verb helpVerb = Verb::Window) {
    Invocation invocation;
    invocation.verb = verb;
    invocation.helpVerb = helpVerb;
    return invocation;
}

Invocation usageError(std::string error) {
    Invocation invocation;
    invocation.error = std::move(error);
    return invocation;
}

Invocation parseVerb(const VerbName& verb, std::span<const std::string_view> args) {
    Invocation invocation;
    invocation.verb = verb.verb;
    bool fileGiven = false;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!optionsEnd && isHelp(arg)) return asking(Verb::Help, verb.verb);
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && (arg == kPortOption || arg.starts_with(std::string(kPortOption) + "="))) {
            std::string_view value;
            if (arg.size() > kPortOption.size()) {
                value = arg.substr(kPortOption.size() + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return usageError("option --port needs a device");
            }
            if (value.empty()) return usageError("option --port needs a device");
            if (invocation.port) return usageError("option --port given twice");
            if (const std::string problem = platform::networkPortNameProblem(value); !problem.empty())
                return usageError("option --port: " + problem);
            invocation.port = std::string(value);
            continue;
        }
        if (!optionsEnd && arg.starts_with("-") && arg != "-")
            return usageError(std::string(verb.name) + ": unknown option '" + std::string(arg) + "'");
        if (!verb.takesFile || fileGiven)
            return usageError(std::string(verb.name) + ": unexpected argument '" + std::string(arg) + "'");
        if (arg.empty()) return usageError(std::string(verb.name) + ": FILE is empty");
        invocation.file = std::string(arg);
        fileGiven = true;
    }
    if (verb.takesFile && !fileGiven) return usageError(std::string(verb.name) + ": FILE is missing");
    return invocation;
}

}  // namespace

Invocation parseArguments(std::span<const std::string_view> args) {
    if (args.empty()) return {};
    const std::string_view first = args.front();
    if (isHelp(first)) return asking(Verb::Help);
    if (first == "--version" || first == "-V") return asking(Verb::Version);
    if (const VerbName* verb = verbNamed(first)) return parseVerb(*verb, args.subspan(1));
    // The window takes one file, as a file manager passes it.
    std::size_t fileAt = 0;
    if (first == "--") fileAt = 1;
    if (fileAt < args.size() && args[fileAt].starts_with("-") && fileAt == 0)
        return usageError("unknown option '" + std::string(first) + "'");
    if (args.size() > fileAt + 1) return usageError("unknown command '" + std::string(first) + "'");
    // A word that names no folder and has no extension is a mistyped command, not a file.
    if (fileAt == 0 && first.find_first_of("./") == std::string_view::npos)
        return usageError("unknown command '" + std::string(first) + "'");
    Invocation invocation;
    if (fileAt < args.size()) invocation.file = std::string(args[fileAt]);
    return invocation;
}

std::string usageText(Verb verb) {
    switch (verb) {
        case Verb::Get:
            return "usage: qrl-panelsmith get [--port DEVICE] FILE\n"
                   "Retrieves the card's setup and saves it as the configuration file FILE\n"
                   "(as Get Configuration, then Save As; a name without an extension gets .qcx).\n"
                   "Prints the file's path. A failed get leaves FILE as it was.\n"
                   "  --port DEVICE  the card's serial device, a device server's port\n"
                   "                 (rfc2217://HOST:PORT), or COM1 or COM2 as the settings\n"
                   "                 map them (default: the Com port chosen in the settings)\n";
        case Verb::Send:
            return "usage: qrl-panelsmith send [--port DEVICE] FILE\n"
                   "Opens the configuration file FILE (as File > Open) and sends it to the card\n"
                   "(as Send Configuration).\n"
                   "  --port DEVICE  the card's serial device, a device server's port\n"
                   "                 (rfc2217://HOST:PORT), or COM1 or COM2 as the settings\n"
                   "                 map them (default: the Com port chosen in the settings)\n";
        case Verb::Restore:
            return "usage: qrl-panelsmith restore [--port DEVICE]\n"
                   "Restores the card to the factory defaults of its own type (as the Utilities\n"
                   "page's Restore button, answered Yes).\n"
                   "  --port DEVICE  the card's serial device, a device server's port\n"
                   "                 (rfc2217://HOST:PORT), or COM1 or COM2 as the settings\n"
                   "                 map them (default: the Com port chosen in the settings)\n";
        case Verb::Window:
        case Verb::Help:
        case Verb::Version: break;
    }
    return "usage: qrl-panelsmith [FILE]\n"
           "       qrl-panelsmith get [--port DEVICE] FILE\n"
           "       qrl-panelsmith send [--port DEVICE] FILE\n"
           "       qrl-panelsmith restore [--port DEVICE]\n"
           "       qrl-panelsmith --help | --version | COMMAND --help\n"
           "\n"
           "Without a command the window starts, opening FILE (a .qcx configuration file)\n"
           "when one is given. The commands need no display: results on stdout, messages\n"
           "on stderr.\n"
           "\n"
           "Commands:\n"
           "  get      retrieve the card's setup into the configuration file FILE\n"
           "  send     send the configuration file FILE to the card\n"
           "  restore  restore the card to the factory defaults of its own type\n"
           "\n"
           "Exit status: 0 done; 1 the card or the line failed (no card, no answer,\n"
           "refused by the card, a file of the other card type); 2 a usage error, a file\n"
           "that cannot be read or written, or a setup the window would refuse; 130\n"
           "interrupted (Ctrl+C).\n";
}

std::string versionText() { return "qrl-panelsmith " + window::versionText() + "\n"; }

}  // namespace panelsmith::cli
