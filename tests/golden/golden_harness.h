#pragma once

// A whole program on the fakes, recorded for a golden file. This harness is the one
// place where the golden scenarios meet the program itself: how it is built and
// started, how the operator's actions reach it, and what of its state is read back
// for the record. Scenarios use only this class, the fakes and the card simulator, so
// that a reshape of the program's insides has to adapt this harness alone.
//
// What is recorded, in virtual time: the bytes on the line both ways, the card's view
// of them, the port's opens, closes and speed changes, every message box with its
// answer, every file dialog, every settings write and every change of the status
// panels, menus, toolbar, tab control and window. At the end: the program's state, the
// setup image, the settings, the files, the whole window and its controls.
//
// Made for review: times count from the step above ("+1020"), the start-up that most
// runs share is written once (kSharedStartUpName) and referred to, and the menu items
// and toolbar buttons that changed at one instant share a line for each state. The
// shortcuts and positions of menu items and toolbar buttons never change; the window
// at the end of each record states them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardsim/cardsim.h"
#include "fakes/fakes.h"
#include "golden/golden_record.h"

namespace panelsmith::fakes {
struct ProgramFixture;
}

namespace panelsmith::cardsim::testing {
class CardOnFakePort;
}

namespace panelsmith::golden {

using platform::Millis;

/// The device COM1 stands for; the card (when plugged) answers on the port whatever
/// device was opened.
inline constexpr const char* kCardDevice = "/dev/card";
/// The device COM2 stands for; it does not exist unless a scenario adds it.
inline constexpr const char* kSecondDevice = "/dev/com2";

/// How long a record goes on after the scenario's last step: longer than any of the
/// program's timers and waits (the connection's 60 s wait is the longest), so that
/// whatever a scenario leaves running shows in the record.
inline constexpr Millis kSettleTime{65000};

/// The name of the file (beside the records, with ".txt") that holds the start-up most
/// records share.
inline constexpr std::string_view kSharedStartUpName = "_startup";

/// How the controls appear in the record.
enum class ControlsRecord {
    Changes,  ///< only what differs from the window after a plain start-up
    Whole,    ///< every property of every control
};

class GoldenRun {
public:
    /// A program built on fresh fakes (COM1 is kCardDevice, which exists), recording
    /// from the start; it has not been started yet.
    GoldenRun();
    ~GoldenRun();
    GoldenRun(const GoldenRun&) = delete;
    GoldenRun& operator=(const GoldenRun&) = delete;

    fakes::FakePlatform& platform();
    /// The window, for reading; operator actions go through the methods below.
    const window::Form& form() const;

    /// Start-up as main runs it: splash, port probe, the stored card type's layout.
    void start();
    /// What start() logged up to the next step, as the record writes it.
    std::string startUpLines() const;
    /// The text of the shared start-up file: what a plain start-up logs. A record whose
    /// start-up logged the same refers to this file instead of repeating it.
    static std::string sharedStartUp();

    // The operator's actions. Each is logged as a step, then run.
    void clickMenu(window::MenuItem item);
    void clickToolbar(window::ToolbarButton button);
    void clickCommand(int index);
    void setSlider(int index, int value);
    void setCheck(int index, int value);
    void clickOption(int index);
    void selectCombo(int index, int listIndex);
    void setText(int index, std::string_view text);
    void selectPage(int page);
    /// The window's close box.
    void closeWindow();

    /// Lets events run while `span` of virtual time passes.
    void wait(Millis span);
    /// Runs `action` once, `delay` from now, as soon as events run (inside a transfer's
    /// waits too).
    void after(Millis delay, std::string label, std::function<void()> action);
    /// Runs `action` while the next message box is open.
    void whileNextBoxShown(std::string label, std::function<void()> action);

    // The line.
    /// Puts the simulated card on the line (replacing one plugged before).
    cardsim::Card& plugCard(cardsim::CardOptions options = {});
    void unplugCard();
    /// Another device on the line: sends `chatter` every `every` while the port is open,
    /// and ignores whatever it is sent.
    void plugTalker(Bytes chatter, Millis every);

    /// Lets `settle` of virtual time pass (recorded: whatever still happens), takes the
    /// line's devices off and returns the whole record.
    std::string finish(ControlsRecord controls, Millis settle = kSettleTime);

private:
    void hook();
    /// Records the program's bytes as the line's first listener.
    void listen();
    void step(const std::string& label);
    void formChanged(window::FormPart part);
    std::string endState();

    std::unique_ptr<fakes::ProgramFixture> m_fixture;
    Log m_log;
    std::unique_ptr<cardsim::testing::CardOnFakePort> m_card;
    std::vector<std::unique_ptr<platform::Timer>> m_timers;
    std::optional<std::size_t> m_startStep;
    std::vector<CommandItem> m_menus;
    std::vector<CommandItem> m_toolbar;
    std::string m_status1, m_status2, m_tabs;
    bool m_shown = false, m_splash = false, m_about = false;
};

}  // namespace panelsmith::golden
