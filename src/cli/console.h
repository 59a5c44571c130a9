#pragma once

// The message boxes of a run without a window: each box becomes one line on stderr in
// the box's own words, and what the boxes said decides the run's exit status.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/message_box.h"

namespace panelsmith::cli {

/// The exit statuses of the commands.
enum class ExitStatus : int {
    Done = 0,
    /// The card or the line failed: no card, no answer, refused by the card.
    CardFailed = 1,
    /// A usage error, a file that cannot be read or written, or a setup the window
    /// would refuse.
    Refused = 2,
    /// A send stopped by a signal once its image had left whole: the card may have taken
    /// the setup.
    MayHaveSent = 3,
    /// Ctrl+C (128 + SIGINT).
    Interrupted = 130,
    /// Ended by SIGTERM (a logout, timeout, systemd): 128 + SIGTERM.
    Terminated = 143,
    /// Its terminal or session closed (SIGHUP): 128 + SIGHUP.
    HungUp = 129,
};

/// What a box says about the run: nothing (a notice on the way), success, or a failure.
enum class BoxMeaning : unsigned char { Notice, Success, CardFailed, Refused };

/// What a box of the program means for a command line run, from its text and icon.
BoxMeaning meaningOf(std::string_view text, platform::MessageIcon icon);

/// A box's text on one line: its lines joined by a space, its paragraphs by two.
std::string oneLine(std::string_view text);

/// A message box that writes each box as one line ("qrl-panelsmith: TEXT") through
/// `write` and answers it with its default button (Yes to a question: the command was
/// the operator's answer). Keeps the meaning of every box shown.
class ConsoleMessageBox final : public platform::MessageBox {
public:
    explicit ConsoleMessageBox(std::function<void(std::string_view line)> write) : m_write(std::move(write)) {}

    platform::MessageAnswer show(const std::string& text, platform::MessageIcon icon,
                                 platform::MessageButtons buttons = platform::MessageButtons::Ok,
                                 std::string_view title = platform::kProgramTitle) override;

    /// Whether a box of success was shown and no failure followed.
    bool succeeded() const { return m_success && !m_failure; }
    /// The status of the first failure shown; Done when none was.
    ExitStatus failure() const;
    /// Forgets the boxes shown so far (between a command's steps).
    void clear();
    /// Quiet: only the boxes that say a failure are written (each still counts).
    void setQuiet(bool quiet) { m_quiet = quiet; }
    /// How a box that says a failure is worded on its line (after "qrl-panelsmith: "):
    /// the run names its place there. Unset: the box's text on one line.
    void setFailureWords(std::function<std::string(const std::string& text)> words) { m_failureWords = std::move(words); }

private:
    std::function<void(std::string_view line)> m_write;
    std::function<std::string(const std::string& text)> m_failureWords;
    bool m_quiet = false;
    bool m_success = false;
    std::optional<BoxMeaning> m_failure;
};

/// Lines on a C stream (stdout, stderr), each flushed as it is written; keeps the
/// system's word on the first write that failed (a full disk, a closed pipe).
class LineStream {
public:
    explicit LineStream(std::FILE* stream) : m_stream(stream) {}
    void write(std::string_view line);
    /// Empty while every line got out; else the system's reason.
    const std::string& failure() const { return m_failure; }

private:
    std::FILE* m_stream;
    std::string m_failure;
};

/// The run's exit status once its results are out: `status`, unless a result line did
/// not reach `out` while the run gave its result (`resultGiven`: it succeeded, or a diff
/// found differences): then one line on `err` says so, and the status is Refused (the
/// result was written nowhere).
int statusAfterOutput(int status, bool resultGiven, const LineStream& out, LineStream& err);

}  // namespace panelsmith::cli
