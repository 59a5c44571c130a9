/*
 * Turns the program's arguments into an Invocation: either one command (get, send, restore, show,
 * diff, ports) with its options and operands, or the window with at most one file, or a request
 * for help or the version. parseArguments leaves a list that starts with a command to
 * parseOwnArguments and parseVerb alone. Any other list first loses the window toolkit's options
 * to takeToolkitOptions, and the result may keep them only when it opens the window or asks for
 * help or the version. A mistake never throws: it comes back as an Invocation whose error is set.
 * takePortFromEnvironment runs after parsing and fills a missing port, and usageText and
 * versionText give the printed texts.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/network_port.h"
#include "window/splash.h"

namespace panelsmith::cli {

namespace {

// The options a verb takes.
enum Takes : unsigned {
    // One bit each, so a verb's takes field is an OR of these bits; parseVerb accepts a flag only
    // when the verb's mask has the flag's bit set.
    kTakesPort = 1u << 0,
    kTakesJson = 1u << 1,
    kTakesVerify = 1u << 2,
    kTakesKeepCardId = 1u << 3,
    kTakesQuiet = 1u << 4,
    kTakesVerbose = 1u << 5,
};
// What every command that talks to the card takes: where, and how much to say.
constexpr unsigned kTakesCard = kTakesPort | kTakesQuiet | kTakesVerbose;

// One row per command: the word that names it, the Verb it yields, and what it accepts.
struct VerbName {
    std::string_view name;
    Verb verb;
    /// How many operands (FILE, or diff's A and B) the verb takes.
    std::size_t operands;
    // The OR of Takes bits this verb accepts; an option whose bit is missing here is refused as
    // unknown to the verb.
    unsigned takes;
};

// Searched in order by verbNamed. The operand counts are exact: restore takes none, so any word
// after it is unexpected, and diff needs two.
constexpr std::array kVerbs = {
    VerbName{"get", Verb::Get, 1, kTakesCard},
    VerbName{"send", Verb::Send, 1, kTakesCard | kTakesVerify | kTakesKeepCardId},
    VerbName{"restore", Verb::Restore, 0, kTakesCard},
    VerbName{"show", Verb::Show, 1, kTakesJson | kTakesQuiet},
    VerbName{"diff", Verb::Diff, 2, kTakesCard | kTakesJson},
    VerbName{"ports", Verb::Ports, 0, kTakesJson | kTakesQuiet},
};

// Matched both whole ("--port DEVICE") and as the prefix of "--port=DEVICE" in portValue.
constexpr std::string_view kPortOption = "--port";
constexpr std::string_view kPortShortOption = "-p";

// The options a Qt window program takes for itself (QGuiApplication, QApplication and
// the X11 platform's), each with one dash or two; a valued one takes its value from the
// next argument, and -style and -stylesheet also as "-style=NAME".
struct ToolkitOption {
    // The name without its dashes, compared exactly with what optionName returns.
    std::string_view name;
    // True when the option takes its value from the next argument.
    bool valued;
};
// Searched by toolkitOptionWords. "style" and "stylesheet" appear here as valued options and again
// in kToolkitJoinedOptions, so both the two-word form and the "=" form are recognised.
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

// The option an argument names without its one or two dashes, or nothing for a word.
std::string_view optionName(std::string_view arg) {
    // A lone "-" and any word without a dash give an empty name. "--" also gives an empty name
    // once both dashes are stripped, so neither is ever taken for a toolkit option.
    if (!arg.starts_with('-') || arg.size() < 2) return {};
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    return arg;
}

// How many arguments from `args[i]` on are one of the toolkit's options as Qt reads them
// (the option, and the value after it where it takes one): 0 for anything else. A
// valued option without its value is none of Qt's, which leaves it alone too.
std::size_t toolkitOptionWords(std::span<const std::string_view> args, std::size_t i) {
    // An empty name means a plain word, "-" or "--", none of them the toolkit's.
    const std::string_view name = optionName(args[i]);
    if (name.empty()) return 0;
    // With '=', only the joined names count, and as a single word: "-style=fusion" gives 1, while
    // "-platform=xcb" gives 0 and falls through to the caller's unknown-option handling.
    const std::size_t equals = name.find('=');
    if (equals != std::string_view::npos)
        return std::find(kToolkitJoinedOptions.begin(), kToolkitJoinedOptions.end(), name.substr(0, equals)) ==
                       kToolkitJoinedOptions.end()
                   ? 0
                   : 1;
    // Without '=', the name must match a table entry exactly, so "-displayx" gives 0.
    const auto* option =
        std::find_if(kToolkitOptions.begin(), kToolkitOptions.end(), [&](const ToolkitOption& o) { return o.name == name; });
    if (option == kToolkitOptions.end()) return 0;
    if (!option->valued) return 1;
    // "-display" as the last argument gives 0, so it is left in place and refused later as an
    // unknown option rather than swallowed.
    return i + 1 < args.size() ? 2 : 0;
}

// The refusal of a toolkit option given to a command, wherever it stands.
std::string windowOptionError(std::string_view verb, std::string_view option) {
    // For example, windowOptionError("get", "-platform") gives "get: option '-platform' is for the
    // window, which get does not open".
    return std::string(verb) + ": option '" + std::string(option) + "' is for the window, which " + std::string(verb) +
           " does not open";
}

/// The flags: each sets one member of the invocation.
struct Flag {
    // The spelling as typed, dashes included, compared with the whole argument.
    std::string_view name;
    // The bit a verb's mask must carry before this flag is accepted for it.
    Takes takes;
    // A pointer to the bool member that the flag sets to true.
    bool Invocation::*member;
};
// The long and short spellings share one member, so "-q --quiet" just sets quiet twice and is not
// refused.
constexpr std::array kFlags = {
    Flag{"--json", kTakesJson, &Invocation::json},
    Flag{"--verify", kTakesVerify, &Invocation::verify},
    Flag{"--keep-card-id", kTakesKeepCardId, &Invocation::keepCardId},
    Flag{"--quiet", kTakesQuiet, &Invocation::quiet},
    Flag{"-q", kTakesQuiet, &Invocation::quiet},
    Flag{"--verbose", kTakesVerbose, &Invocation::verbose},
    Flag{"-v", kTakesVerbose, &Invocation::verbose},
};

// The port's value as given (`--port DEVICE`, `--port=DEVICE`, `-p DEVICE`), or the
// usage error; `i` moves past a value taken from the next argument. (No `-pDEVICE`: a
// word such as -platform would be taken for a port.)
struct PortValue {
    // Empty both when the argument is not a port option and when it has no usable value; error
    // tells the two apart.
    std::optional<std::string_view> value;
    // Non-empty only when a port option was given without a device.
    std::string error;
};
// Returns neither value nor error for any other argument, so parseVerb goes on to try the argument
// as a flag.
PortValue portValue(std::span<const std::string_view> args, std::size_t& i) {
    const std::string_view arg = args[i];
    std::string_view value;
    if (arg.starts_with(std::string(kPortOption) + "=")) {
        value = arg.substr(kPortOption.size() + 1);
    } else if (arg == kPortOption || arg == kPortShortOption) {
        if (i + 1 < args.size()) value = args[++i];
    } else {
        return {};
    }
    // Also catches "--port=" with nothing after the '='.
    if (value.empty()) return {std::nullopt, "option --port needs a device"};
    return {value, {}};
}

// A linear search of kVerbs; null means the word names no command.
const VerbName* verbNamed(std::string_view name) {
    for (const VerbName& verb : kVerbs)
        if (verb.name == name) return &verb;
    return nullptr;
}

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// helpVerb records whose help was asked for; the default, Window, selects the general usage text.
Invocation asking(Verb verb, Verb helpVerb = Verb::Window) {
    Invocation invocation;
    invocation.verb = verb;
    invocation.helpVerb = helpVerb;
    return invocation;
}

// A non-empty error is the mark of a failed parse; the other members stay at their defaults.
Invocation usageError(std::string error) {
    Invocation invocation;
    invocation.error = std::move(error);
    return invocation;
}

// What the verb's operands are called in its messages.
std::string operandName(const VerbName& verb, std::size_t n) {
    // n is the index of the operand being reported: diff's first is "A" and its second "B", while
    // any one-operand verb always says "FILE".
    if (verb.operands == 1) return "FILE";
    return n == 0 ? "A" : "B";
}

// Walks the arguments after the verb once, refusing at the first bad one. Checks that depend on
// all of them (quiet with verbose, missing operands, diff's card side) come only after the loop.
Invocation parseVerb(const VerbName& verb, std::span<const std::string_view> args) {
    Invocation invocation;
    invocation.verb = verb.verb;
    const std::string name(verb.name);
    std::vector<std::string> operands;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help wins wherever it stands before "--", but only if no earlier argument was already
        // refused: "get --bogus --help" reports the bogus option.
        if (!optionsEnd && isHelp(arg)) return asking(Verb::Help, verb.verb);
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
            continue;
        }
        // A lone "-" counts as an operand (diff's card side), as does every word after "--".
        if (optionsEnd || !arg.starts_with("-") || arg == "-") {
            // Once the verb's count is full, any further operand is refused; for restore that is
            // its very first word.
            if (operands.size() == verb.operands)
                return usageError(name + ": unexpected argument '" + std::string(arg) + "'");
            // An empty argument does not start with '-', so it arrives here and is refused rather
            // than kept as a file name.
            if (arg.empty()) return usageError(name + ": " + operandName(verb, operands.size()) + " is empty");
            operands.emplace_back(arg);
            continue;
        }
        // show and ports lack this bit, so "--port" given to them goes on to be refused as an
        // unknown option.
        if ((verb.takes & kTakesPort) != 0) {
            const PortValue port = portValue(args, i);
            if (!port.error.empty()) return usageError(port.error);
            if (port.value) {
                // Any two of the spellings count as twice, for example "-p X --port=Y".
                if (invocation.port) return usageError("option --port given twice");
                // A non-empty answer from networkPortNameProblem is the reason for refusing the
                // device name.
                if (const std::string problem = platform::networkPortNameProblem(*port.value); !problem.empty())
                    return usageError("option --port: " + problem);
                invocation.port = std::string(*port.value);
                continue;
            }
        }
        const auto flag = std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& f) { return f.name == arg; });
        // A flag that exists but that this verb does not take, such as "show --verify", falls
        // through to the unknown-option error.
        if (flag != kFlags.end() && (verb.takes & flag->takes) != 0) {
            invocation.*(flag->member) = true;
            continue;
        }
        // A toolkit option given to a command gets its own message, naming the window, instead of
        // "unknown option".
        if (toolkitOptionWords(args, i) > 0) return usageError(windowOptionError(name, arg));
        return usageError(name + ": unknown option '" + std::string(arg) + "'");
    }
    // Checked after the loop, so "-v -q" and "-q -v" are both refused.
    if (invocation.quiet && invocation.verbose) return usageError(name + ": --quiet and --verbose exclude each other");
    // For example, "diff a.qcx" stops with one operand and reports "diff: B is missing".
    if (operands.size() < verb.operands)
        return usageError(name + ": " + operandName(verb, operands.size()) + " is missing");
    if (!operands.empty()) invocation.file = operands[0];
    if (operands.size() > 1) invocation.otherFile = operands[1];
    // kCardSide marks the side that is read from the card. At most one side may be the card, and a
    // port means nothing when neither side is.
    if (verb.verb == Verb::Diff) {
        const bool cardA = invocation.file == kCardSide;
        const bool cardB = invocation.otherFile == kCardSide;
        if (cardA && cardB) return usageError("diff: only one side can be the card (-)");
        if (invocation.port && !cardA && !cardB)
            return usageError("diff: --port names the card, but neither side is the card (-)");
    }
    return invocation;
}

// Moves the toolkit's options (and their values) out of `args` into `invocation`;
// `rest` gets every other argument. Nothing after "--" is an option.
void takeToolkitOptions(std::span<const std::string_view> args, Invocation& invocation,
                        std::vector<std::string_view>& rest) {
    // Keeps the order of the remaining arguments, so parseOwnArguments sees them as typed.
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--" and everything after it go to rest untouched, so parseOwnArguments still finds the
        // separator.
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            return;
        }
        const std::size_t words = toolkitOptionWords(args, i);
        if (words == 0) {
            rest.push_back(args[i]);
            continue;
        }
        const std::string_view name = optionName(args[i]);
        const std::size_t equals = name.find('=');
        // The name before any '='; it selects which of the platform, display and style members to
        // fill.
        const std::string_view base = name.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = name.substr(equals + 1);
        // A two-word option takes its value from the next argument, which replaces any value found
        // after '='.
        if (words == 2) value = args[i + 1];
        // The words are kept exactly as typed, dashes included, so they can be passed on as given.
        for (std::size_t n = 0; n < words; ++n) invocation.toolkitOptions.emplace_back(args[i + n]);
        // Together with the loop's ++i, this skips the value word that was just consumed.
        i += words - 1;
        if (!value) continue;
        // Only these three are recorded. "stylesheet" has a different base, so it never sets
        // style.
        if (base == "platform") invocation.platform = std::string(*value);
        if (base == "display") invocation.display = std::string(*value);
        if (base == "style") invocation.style = std::string(*value);
    }
}

Invocation parseOwnArguments(std::span<const std::string_view> args) {
    // An empty list gives a default Invocation with no file.
    if (args.empty()) return {};
    const std::string_view first = args.front();
    if (const VerbName* verb = verbNamed(first)) return parseVerb(*verb, args.subspan(1));
    // Options and the help and version words are searched for only before the first "--".
    const auto optionsEnd = std::find(args.begin(), args.end(), std::string_view{"--"});
    // Help and the version stand alone, wherever they are: a word beside one is a mistake,
    // not something to ignore.
    const auto asked = std::find_if(args.begin(), optionsEnd,
                                    [](std::string_view arg) { return isHelp(arg) || arg == "--version" || arg == "-V"; });
    if (asked != optionsEnd) {
        // The word reported is whichever is not the request itself: "foo --help" reports "foo",
        // and "--help foo" also reports "foo".
        if (args.size() > 1) return usageError("unexpected argument '" + std::string(args[asked == args.begin() ? 1 : 0]) + "'");
        return asking(isHelp(*asked) ? Verb::Help : Verb::Version);
    }
    // A first word that names no folder and has no extension is a mistyped command, not a
    // file. The window takes one file, as a file manager passes it, and no option of its own.
    if (!first.starts_with("-") && first.find_first_of("./") == std::string_view::npos)
        return usageError("unknown command '" + std::string(first) + "'");
    // Every dash word before "--" is refused, a lone "-" included, since the window takes no
    // option of its own.
    const auto option = std::find_if(args.begin(), optionsEnd, [](std::string_view arg) { return arg.starts_with("-"); });
    if (option != optionsEnd) return usageError("unknown option '" + std::string(*option) + "'");
    // The window opens one file: a second is the word too many, wherever "--" stands.
    std::vector<std::string_view> files(args.begin(), optionsEnd);
    // Words after "--" are counted as files as well, so "a -- b" is refused for its second file,
    // "b".
    if (optionsEnd != args.end()) files.insert(files.end(), optionsEnd + 1, args.end());
    if (files.size() > 1) return usageError("unexpected argument '" + std::string(files[1]) + "': the window opens one FILE");
    Invocation invocation;
    if (!files.empty()) invocation.file = std::string(files.front());
    return invocation;
}

}  // namespace

// Also the only entry point of the parse: everything above is private to this file.
Invocation parseArguments(std::span<const std::string_view> args) {
    // A command's options are its own: the toolkit's belong to the window alone, and help
    // and the version, which need no window, take them wherever they stand, as the window does.
    if (!args.empty() && verbNamed(args.front())) return parseOwnArguments(args);
    Invocation toolkit;
    std::vector<std::string_view> rest;
    takeToolkitOptions(args, toolkit, rest);
    Invocation invocation = parseOwnArguments(rest);
    // Without toolkit options, or with an error already found, the own parse stands as it is.
    if (toolkit.toolkitOptions.empty() || !invocation.error.empty()) return invocation;
    // A command named after a toolkit option, as in "-platform xcb get f", is refused here. rest
    // then starts with the command word, which names the error.
    if (invocation.verb != Verb::Window && invocation.verb != Verb::Help && invocation.verb != Verb::Version)
        return usageError(windowOptionError(rest.front(), toolkit.toolkitOptions.front()));
    // Only the window, help and version keep the toolkit's options and the values drawn from them.
    invocation.toolkitOptions = std::move(toolkit.toolkitOptions);
    invocation.platform = std::move(toolkit.platform);
    invocation.display = std::move(toolkit.display);
    invocation.style = std::move(toolkit.style);
    return invocation;
}

// An explicit --port, an earlier error, or an absent or empty variable leaves the invocation
// unchanged.
void takePortFromEnvironment(Invocation& invocation, std::optional<std::string_view> variable) {
    if (!invocation.error.empty() || invocation.port || !variable || variable->empty()) return;
    // diff uses the card only when one of its sides is kCardSide.
    const bool cardSide = invocation.file == kCardSide || invocation.otherFile == kCardSide;
    // show, ports, the window, and a diff between two files ignore the variable even when it is
    // set.
    const bool talksToCard = invocation.verb == Verb::Get || invocation.verb == Verb::Send ||
                             invocation.verb == Verb::Restore || (invocation.verb == Verb::Diff && cardSide);
    if (!talksToCard) return;
    // A bad value replaces the whole invocation with a usage error naming kPortVariable, so it is
    // not silently ignored.
    if (const std::string problem = platform::networkPortNameProblem(*variable); !problem.empty()) {
        invocation = usageError(std::string(kPortVariable) + ": " + problem);
        return;
    }
    invocation.port = std::string(*variable);
}

// Returns the help of one command, or the general usage for Window, Help and Version, which break
// out of the switch.
std::string usageText(Verb verb) {
    // Every transfer prints the card it talked to, and records itself in the journal.
    constexpr std::string_view kPortHelp =
        "  -p, --port DEVICE  the card's serial device (/dev/ttyUSB0, a /dev/serial/by-id/\n"
        "                 name), a port on a serial device server (rfc2217://HOST:PORT),\n"
        "                 or COM1 or COM2 as the settings map them (default:\n"
        "                 $PANELSMITH_PORT, else the Com port chosen in the settings)\n"
        "  -q, --quiet    only errors on stderr: no notices, no progress line\n"
        "  -v, --verbose  each stage of the dialogue with the card on stderr, with the\n"
        "                 time since the start\n";
    // The shorter help for verbs that never talk to a card, where -q has no progress line to hide.
    constexpr std::string_view kQuietHelp = "  -q, --quiet    only errors on stderr\n";
    constexpr std::string_view kCardText =
        "the card's model name, serial number and setup version on a line of their own:\n"
        "\"card Z410QRL serial 5A3431002A version 11\".\n";
    constexpr std::string_view kStopped = "130, 143 or 129 stopped by Ctrl+C, SIGTERM or SIGHUP.\n";
    switch (verb) {
        case Verb::Get:
            return "usage: qrl-panelsmith get [-q|-v] [--port DEVICE] FILE\n"
                   "Retrieves the card's setup and saves it as the configuration file FILE\n"
                   "(as Get Configuration, then Save As; a name without an extension gets .qcx).\n"
                   "Prints the file's path. A failed get leaves FILE as it was. Before the card\n"
                   "is asked, the file's place is proven: the save's new file is made there and\n"
                   "given FILE's name, then taken away again.\n"
                   "After the file's name, prints " +
                   std::string(kCardText) + std::string(kPortHelp) +
                   "Exit status: 0 saved; 1 no port, no card or no answer; 2 a usage error, FILE\n"
                   "cannot be written, or a setup the window would refuse; " +
                   std::string(kStopped);
        case Verb::Send:
            return "usage: qrl-panelsmith send [-q|-v] [--port DEVICE] [--verify] [--keep-card-id] FILE\n"
                   "Opens the configuration file FILE (as File > Open) and sends it to the card\n"
                   "(as Send Configuration). Prints the file's path.\n"
                   "After the file's name, prints " +
                   std::string(kCardText) + std::string(kPortHelp) +
                   "  --verify       then retrieve the card's setup and compare it setting by\n"
                   "                 setting with what was sent; each setting that differs is\n"
                   "                 named, and the send fails (status 1)\n"
                   "  --keep-card-id the card keeps its own Card ID texts: they are retrieved\n"
                   "                 first and sent in place of the file's\n"
                   "Exit status: 0 sent (and, with --verify, every setting as sent); 1 no port,\n"
                   "no card or no answer, refused by the card (a file of the other card type),\n"
                   "or --verify found a difference; 2 a usage error, or FILE cannot be read, is\n"
                   "damaged, or holds a setup or text the window would refuse; 3 stopped by a\n"
                   "signal once the setup had left for the card whole: the card may have taken\n"
                   "it; " +
                   std::string(kStopped);
        case Verb::Restore:
            return "usage: qrl-panelsmith restore [-q|-v] [--port DEVICE]\n"
                   "Restores the card to the factory defaults of its own type (as the Utilities\n"
                   "page's Restore button, answered Yes).\n"
                   "Prints " +
                   std::string(kCardText) + std::string(kPortHelp) +
                   "Exit status: 0 restored; 1 no port, no card or no answer, or refused by the\n"
                   "card; 2 a usage error; 3 stopped by a signal once the factory defaults had\n"
                   "left for the card whole: the card may have taken them; " +
                   std::string(kStopped);
        case Verb::Show:
            return "usage: qrl-panelsmith show [-q] [--json] FILE\n"
                   "Prints every setting of the configuration file FILE as the window shows it\n"
                   "(as File > Open): a line \"[PAGE]\" for each page, then one line\n"
                   "\"LABEL: VALUE\" for each setting, in the window's units; on a dual-input\n"
                   "card the settings of each input after \"Input A: \" or \"Input B: \".\n"
                   "  --json         the same as one JSON document: card, version and settings\n"
                   "                 (each with page, label and value)\n" +
                   std::string(kQuietHelp) +
                   "Exit status: 0 shown; 2 a usage error, or FILE cannot be read, is damaged,\n"
                   "or holds a setup or text the window would refuse.\n";
        case Verb::Diff:
            return "usage: qrl-panelsmith diff [-q|-v] [--json] [--port DEVICE] A B\n"
                   "Prints the settings that differ between the configurations A and B, one\n"
                   "line each: \"[PAGE] LABEL: VALUE-IN-A -> VALUE-IN-B\". Either side may be\n"
                   "- for the card, whose setup is retrieved first. Both must be of one card\n"
                   "type.\n" +
                   std::string(kPortHelp) +
                   "  --json         the same as one JSON document\n"
                   "Exit status: 0 none differ; 1 some differ; 2 a usage error, or trouble: a\n"
                   "file that cannot be read or shown, a card that could not be read, or\n"
                   "configurations of two card types; " +
                   std::string(kStopped);
        case Verb::Ports:
            return "usage: qrl-panelsmith ports [-q] [--json]\n"
                   "Lists the serial devices the machine has (as Assign Devices does, without\n"
                   "opening any): path, /dev/serial/by-id name, description, serial number and\n"
                   "state, one line each, then the device Com 1 and Com 2 stand for (a device\n"
                   "server's port is not checked).\n"
                   "  --json         the same as one JSON document\n" +
                   std::string(kQuietHelp) + "Exit status: 0 listed; 2 a usage error.\n";
        case Verb::Window:
        case Verb::Help:
        case Verb::Version: break;
    }
    return "usage: qrl-panelsmith [FILE]\n"
           "       qrl-panelsmith get [-q|-v] [--port DEVICE] FILE\n"
           "       qrl-panelsmith send [-q|-v] [--port DEVICE] [--verify] [--keep-card-id] FILE\n"
           "       qrl-panelsmith restore [-q|-v] [--port DEVICE]\n"
           "       qrl-panelsmith show [-q] [--json] FILE\n"
           "       qrl-panelsmith diff [-q|-v] [--json] [--port DEVICE] A B\n"
           "       qrl-panelsmith ports [-q] [--json]\n"
           "       qrl-panelsmith --help | --version | COMMAND --help\n"
           "\n"
           "Without a command the window starts, opening FILE (a .qcx configuration file)\n"
           "when one is given. The commands need no display: results on stdout, messages\n"
           "on stderr, each naming the port, device server or file it is about.\n"
           "\n"
           "Commands:\n"
           "  get      retrieve the card's setup into the configuration file FILE\n"
           "  send     send the configuration file FILE to the card\n"
           "  restore  restore the card to the factory defaults of its own type\n"
           "  show     print every setting of the configuration file FILE\n"
           "  diff     print the settings that differ between A and B (- for the card)\n"
           "  ports    list the serial devices and what Com 1 and Com 2 stand for\n"
           "\n"
           "DEVICE (-p, --port) is a serial device, a port on a serial device server\n"
           "(rfc2217://HOST:PORT), or COM1 or COM2; -q says only errors, -v each stage of\n"
           "the dialogue with the card. COMMAND --help says more.\n"
           "\n"
           "Each get, send and restore, from here or from the window, adds a line to the\n"
           "journal $XDG_STATE_HOME/qrl-panelsmith/journal.log (by default\n"
           "~/.local/state/qrl-panelsmith/journal.log): time, command, port, device, card,\n"
           "serial number, setup version, file, outcome and messages. The outcome is done,\n"
           "failed (a get whose file could not be saved included, with the reason),\n"
           "stopped, unconfirmed (a send or restore stopped once its setup had left for\n"
           "the card whole) or verified (a send --verify whose card holds every setting as\n"
           "sent). At 1 MiB it is renamed journal.log.1 (replacing the one before) and a\n"
           "new one begins.\n"
           "\n"
           "Exit status: 0 done; 1 the card or the line failed (no card, no answer,\n"
           "refused by the card, a file of the other card type, a send --verify found a\n"
           "difference), or diff found settings that differ; 2 a usage error, a file\n"
           "that cannot be read or written, a setup the window would refuse, diff's\n"
           "trouble (a card that could not be read, configurations of two card types);\n"
           "3 a send or restore stopped by a signal once the setup had left for the card\n"
           "whole: the card may have taken it; 130 interrupted (Ctrl+C), 143 terminated\n"
           "(SIGTERM), 129 hung up (SIGHUP).\n"
           "\n"
           "Environment: PANELSMITH_PORT the default DEVICE; XDG_CONFIG_HOME the settings'\n"
           "folder; XDG_STATE_HOME the journal's; QT_QPA_PLATFORM, DISPLAY and\n"
           "WAYLAND_DISPLAY the window's display.\n"
           "\n"
           "Examples:\n"
           "  qrl-panelsmith get --port /dev/ttyUSB0 studio1.qcx\n"
           "  qrl-panelsmith send -p rfc2217://rack3.plant:4001 studio1.qcx\n"
           "  PANELSMITH_PORT=COM2 qrl-panelsmith restore\n"
           "\n"
           "More in the manual page: man qrl-panelsmith\n";
}

// The program's name and the window's version text on a single line.
std::string versionText() { return "qrl-panelsmith " + window::versionText() + "\n"; }

}  // namespace panelsmith::cli
