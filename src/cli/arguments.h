#pragma once

// The command line: `qrl-panelsmith [FILE]` starts the window (opening FILE), and the
// verbs run a transfer without one:
//
//   qrl-panelsmith get [-q|-v] --port DEVICE FILE           (-p DEVICE, or PANELSMITH_PORT)
//   qrl-panelsmith send [-q|-v] --port DEVICE FILE
//   qrl-panelsmith restore [-q|-v] --port DEVICE
//   qrl-panelsmith show [--json] FILE
//   qrl-panelsmith diff [--json] [--port DEVICE] A B      (- for the card)
//   qrl-panelsmith ports [--json]
//   qrl-panelsmith --help | --version | VERB --help

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace panelsmith::cli {

enum class Verb : unsigned char {
    Window,   ///< no verb: the window, with the file to open if one was given
    Get,      ///< retrieve the card's setup into a file
    Send,     ///< send a file's setup to the card
    Restore,  ///< send the factory defaults of the card's own type
    Show,     ///< print every setting of a configuration file
    Diff,     ///< print the settings that differ between two configurations
    Ports,    ///< list the serial devices and what the Com ports stand for
    Help,     ///< print the usage (of `helpVerb` when set) and stop
    Version,  ///< print the version and stop
};

/// What the command line asks for. `error` set means a usage error: nothing else holds.
struct Invocation {
    Verb verb = Verb::Window;
    /// --port: a device path, or COM1/COM2 as the settings' "Ports" map them; none:
    /// the port chosen in the settings ("Comm").
    std::optional<std::string> port;
    /// The configuration file of get, send and show, or the one the window opens (may be
    /// empty); diff's first side.
    std::string file;
    /// diff's second side.
    std::string otherFile;
    /// --json: show, diff and ports write their records as one JSON document.
    bool json = false;
    /// send --verify: the card's setup is retrieved after the send and compared.
    bool verify = false;
    /// send --keep-card-id: the card's own Card ID texts are retrieved first and sent
    /// in place of the file's.
    bool keepCardId = false;
    /// -q, --quiet: only errors on stderr (no notices, no progress line).
    bool quiet = false;
    /// -v, --verbose: each stage of the dialogue with the card on stderr, with its time.
    bool verbose = false;
    /// For Help: the verb whose usage is asked for (Window for the whole program's).
    Verb helpVerb = Verb::Window;
    /// The usage error, in one line without the program's name.
    std::string error;
    /// The window's toolkit options (-platform, -style, -display, ...), as given: the only
    /// arguments Qt is handed besides the program's name, so that it reads no other word
    /// (a file, anything after "--") as an option of its own.
    std::vector<std::string> toolkitOptions;
    /// Values of those options the program looks at before Qt starts, or to leave Qt's
    /// choice alone: -platform, -display and -style.
    std::optional<std::string> platform;
    std::optional<std::string> display;
    std::optional<std::string> style;

    /// Whether the run happens without the window (a verb, help, version or a usage error).
    bool withoutWindow() const { return verb != Verb::Window || !error.empty(); }
};

/// The word that stands for the card (on --port) as a side of diff.
inline constexpr std::string_view kCardSide = "-";

/// Takes apart the arguments after the program's name. Never fails: a usage error is
/// returned in `error`. The window also takes the options every Qt program takes
/// (`-platform NAME`, `-style NAME`, `-reverse`, ..., with one dash or two), anywhere
/// before a "--"; the commands run without a window and refuse them, before or after the
/// command's name alike.
Invocation parseArguments(std::span<const std::string_view> args);

/// The environment variable that names the port when --port is not given.
inline constexpr const char* kPortVariable = "PANELSMITH_PORT";

/// Takes the port from `variable` (PANELSMITH_PORT's value; unset or empty: nothing)
/// for a command that talks to a card without --port. A value that names no usable
/// port makes a usage error naming the variable.
void takePortFromEnvironment(Invocation& invocation, std::optional<std::string_view> variable);

/// The usage text of `verb` (Window: the whole program's), ending in a line end.
std::string usageText(Verb verb);
/// The name and version line, ending in a line end.
std::string versionText();

}  // namespace panelsmith::cli
