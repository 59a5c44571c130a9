#include "cli/arguments.h"

#include <algorithm>
#include <array>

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

// The options a Qt window program takes for itself (QGuiApplication, QApplication and
// the X11 platform's), each with one dash or two; a valued one takes its value from the
// next argument, and -style and -stylesheet also as "-style=NAME".
struct ToolkitOption {
    std::string_view name;
    bool valued;
};
constexpr std::array kToolkitOptions = {
    ToolkitOption{"platform", true},    ToolkitOption{"platformpluginpath", true},
    ToolkitOption{"platformtheme", true}, ToolkitOption{"plugin", true},
    ToolkitOption{"qwindowgeometry", true}, ToolkitOption{"geometry", true},
    ToolkitOption{"qwindowtitle", true}, ToolkitOption{"title", true},
    ToolkitOption{"qwindowicon", true},  ToolkitOption{"icon", true},
    ToolkitOption{"display", true},      ToolkitOption{"name", true},
    ToolkitOption{"visual", true},       ToolkitOption{"session", true},
    ToolkitOption{"style", true},        ToolkitOption{"stylesheet", true},
    ToolkitOption{"reverse", false},     ToolkitOption{"nograb", false},
    ToolkitOption{"dograb", false},      ToolkitOption{"widgetcount", false},
    ToolkitOption{"testability", false},
};
// Options given only as "-NAME=VALUE".
constexpr std::array kToolkitJoinedOptions = {std::string_view{"style"}, std::string_view{"stylesheet"},
                                              std::string_view{"qmljsdebugger"}};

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

// The option an argument names without its one or two dashes, or nothing for a word.
std::string_view optionName(std::string_view arg) {
    if (!arg.starts_with('-') || arg.size() < 2) return {};
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    return arg;
}

// Moves the toolkit's options (and their values) out of `args` into `invocation`;
// `rest` gets every other argument. Nothing after "--" is an option.
void takeToolkitOptions(std::span<const std::string_view> args, Invocation& invocation,
                        std::vector<std::string_view>& rest) {
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") optionsEnd = true;
        const std::string_view name = optionsEnd ? std::string_view{} : optionName(arg);
        const std::size_t equals = name.find('=');
        const std::string_view base = name.substr(0, equals);
        std::optional<std::string_view> value;
        bool valueFollows = false;
        if (equals != std::string_view::npos) {
            if (std::find(kToolkitJoinedOptions.begin(), kToolkitJoinedOptions.end(), base) == kToolkitJoinedOptions.end()) {
                rest.push_back(arg);
                continue;
            }
            value = name.substr(equals + 1);
        } else {
            const auto* option = std::find_if(kToolkitOptions.begin(), kToolkitOptions.end(),
                                              [&](const ToolkitOption& o) { return o.name == base; });
            // A valued option without its value is none of Qt's, which leaves it too.
            if (name.empty() || option == kToolkitOptions.end() || (option->valued && i + 1 >= args.size())) {
                rest.push_back(arg);
                continue;
            }
            valueFollows = option->valued;
            if (valueFollows) value = args[i + 1];
        }
        invocation.toolkitOptions.emplace_back(arg);
        if (valueFollows) invocation.toolkitOptions.emplace_back(args[++i]);
        if (!value) continue;
        if (base == "platform") invocation.platform = std::string(*value);
        if (base == "display") invocation.display = std::string(*value);
        if (base == "style") invocation.style = std::string(*value);
    }
}

Invocation parseOwnArguments(std::span<const std::string_view> args) {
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

}  // namespace

Invocation parseArguments(std::span<const std::string_view> args) {
    // A command's options are its own: the toolkit's belong to the window alone.
    if (!args.empty() && (isHelp(args.front()) || verbNamed(args.front()))) return parseOwnArguments(args);
    Invocation toolkit;
    std::vector<std::string_view> rest;
    takeToolkitOptions(args, toolkit, rest);
    Invocation invocation = parseOwnArguments(rest);
    if (toolkit.toolkitOptions.empty() || !invocation.error.empty()) return invocation;
    if (invocation.verb == Verb::Get || invocation.verb == Verb::Send || invocation.verb == Verb::Restore)
        return usageError(std::string(rest.front()) + ": option '" + toolkit.toolkitOptions.front() +
                          "' is for the window, which " + std::string(rest.front()) + " does not open");
    invocation.toolkitOptions = std::move(toolkit.toolkitOptions);
    invocation.platform = std::move(toolkit.platform);
    invocation.display = std::move(toolkit.display);
    invocation.style = std::move(toolkit.style);
    return invocation;
}

std::string usageText(Verb verb) {
    switch (verb) {
        case Verb::Get:
            return "usage: qrl-panelsmith get [--port DEVICE] FILE\n"
                   "Retrieves the card's setup and saves it as the configuration file FILE\n"
                   "(as Get Configuration, then Save As; a name without an extension gets .qcx).\n"
                   "Prints the file's path. A failed get leaves FILE as it was.\n"
                   "  --port DEVICE  the card's serial device, or COM1 or COM2 as the settings\n"
                   "                 map them (default: the Com port chosen in the settings)\n";
        case Verb::Send:
            return "usage: qrl-panelsmith send [--port DEVICE] FILE\n"
                   "Opens the configuration file FILE (as File > Open) and sends it to the card\n"
                   "(as Send Configuration).\n"
                   "  --port DEVICE  the card's serial device, or COM1 or COM2 as the settings\n"
                   "                 map them (default: the Com port chosen in the settings)\n";
        case Verb::Restore:
            return "usage: qrl-panelsmith restore [--port DEVICE]\n"
                   "Restores the card to the factory defaults of its own type (as the Utilities\n"
                   "page's Restore button, answered Yes).\n"
                   "  --port DEVICE  the card's serial device, or COM1 or COM2 as the settings\n"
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
