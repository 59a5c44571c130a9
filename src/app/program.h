#pragma once

// What the program holds from start-up to exit: the platform services, the window model
// with the splash and About forms, the module-level state, the splash timer and the link.
// A plain holder: it runs no command and answers no event. What wires the window's events
// and the link's two sides to the procedures sits on top of it (app/application.h); a
// procedure takes the Program, or only the parts it touches.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/journal_entry.h"
#include "app/program_state.h"
#include "link/link.h"
#include "link/operator_side.h"
#include "link/setup_side.h"
#include "platform/platform.h"
#include "window/about.h"
#include "window/form.h"
#include "window/port_assignment.h"
#include "window/splash.h"

namespace panelsmith::app {

/// The main window's own timers (the link owns its five).
struct Timers {
    std::unique_ptr<platform::Timer> tmrSplash;
};

inline constexpr platform::Millis kSplashInterval{4000};

/// The program's parts. The window is loaded with its catalogues but has no events until
/// the wiring sets them.
class Program {
public:
    /// The link keeps `operatorSide` and `setupSide`: both must outlive the program.
    Program(platform::Services& services, link::OperatorSide& operatorSide, link::SetupSide& setupSide);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    platform::Services& svc;
    window::Form form;
    window::SplashModel splash;
    window::AboutModel about;
    window::PortAssignmentModel portAssignment;
    ProgramState state;
    /// The journal line held while `state.holdJournal` is set (journalTransfer).
    std::optional<JournalEntry> heldJournal;
    Timers timers;
    link::Link link;

    /// Called at each tick of the splash timer; the wiring hands it to its procedure.
    std::function<void()> onSplashTimer;
    /// Called once the program has ended (the main window was unloaded); main quits
    /// its event loop here.
    std::function<void()> onEnded;
    bool ended() const { return m_ended; }
    void markEnded();

    /// Shows a message box with the program title.
    platform::MessageAnswer message(const std::string& text, platform::MessageIcon icon,
                                    platform::MessageButtons buttons = platform::MessageButtons::Ok);

private:
    bool m_ended = false;
};

}  // namespace panelsmith::app
