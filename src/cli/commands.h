#pragma once

// The run of a command line: get, send and restore without a window, on the same code
// as the window's commands (the link, the formats, the file reader and writer, the app's
// command functions and its two link sides), with the message boxes as lines on stderr.

#include <functional>
#include <string_view>

#include "cli/arguments.h"
#include "platform/event_pump.h"
#include "platform/file_store.h"
#include "platform/journal.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "platform/settings.h"
#include "platform/timer.h"

namespace panelsmith::cli {

/// The platform pieces a run uses; none of them needs a display. The owner keeps them
/// alive for the run. `operatorSettings` is only read.
struct RunPlatform {
    platform::TimerFactory& timers;
    platform::Clock& clock;
    platform::EventPump& events;
    const platform::Settings& operatorSettings;
    platform::SerialPort& serial;
    platform::FileStore& files;
    /// The serial devices the machine has, for a Com port the settings do not map (as the
    /// window's Com Port menu chooses); none: such a port is its fixed default.
    platform::SerialDeviceList* devices = nullptr;
    /// Where each transfer is recorded; none: nothing is.
    platform::Journal* journal = nullptr;
};

/// Where a run's output goes: results to `out`, messages to `err` (each call one line,
/// without its line end), and the progress line to `progress` (a whole line to draw in
/// place, empty to clear it; unset when stderr is no terminal).
struct RunOutput {
    std::function<void(std::string_view line)> out;
    std::function<void(std::string_view line)> err;
    std::function<void(std::string_view line)> progress;
};

/// How often a run looks for Ctrl+C and redraws its progress line.
inline constexpr platform::Millis kInterruptPollInterval{100};

/// Whether `invocation` is a command that needs the platform: a transfer (get, send,
/// restore), or show, diff and ports.
bool needsCard(const Invocation& invocation);
/// Answers an invocation that needs no platform (help, version, a usage error): the
/// text on `output`, and the exit status (0, or 2 for a usage error).
int answer(const Invocation& invocation, const RunOutput& output);
/// Runs `invocation` (a verb, help, version or a usage error) and returns the exit
/// status: 0 done; 1 the card or the line failed (a send --verify that found a
/// difference included); 2 a usage error, a file that cannot be read or written, or a
/// setup the window would refuse; 3 a send stopped by a signal once its image had left
/// whole, so the card may have taken it; 130, 143 or 129 stopped by SIGINT,
/// SIGTERM or SIGHUP (interrupt()). diff: 0 none differ, 1 some differ, 2 for any trouble.
int run(const Invocation& invocation, RunPlatform platform, const RunOutput& output);

/// Whether a run of `invocation` that ended with `status` gave its result on stdout:
/// any run that succeeded, and a diff that found differences (1, as diff's own).
bool gaveResult(const Invocation& invocation, int status);

/// Asks the running command to stop, as `signal` (SIGINT for Ctrl+C, SIGTERM or SIGHUP)
/// does: the line is closed as the window's exit closes it (a send's image still on its
/// way is cut short, the SYN let cross), nothing more is written, one line says so, and
/// the run returns 128 + `signal` (3 where the image had left whole). Safe to
/// call from a signal handler; the run notices it within kInterruptPollInterval.
void interrupt(int signal);

}  // namespace panelsmith::cli
