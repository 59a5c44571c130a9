#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "link/session.h"
#include "platform/platform.h"
#include "window/about.h"
#include "window/form.h"
#include "window/slider_labels.h"
#include "window/splash.h"

namespace panelsmith::app {

using Bytes = std::vector<std::uint8_t>;

/// The program's module-level state, alive from start-up to exit.
struct ProgramState {
    /// The setup image; element 0 is 24, element 1 the version.
    Bytes transSetup;
    /// The 10-byte model name of the current card.
    std::array<std::uint8_t, 10> cardName{};
    int setupVersionZ410 = 0;
    int setupVersionZ411 = 0;
    std::string fileName;
    bool fileIsQrl = false;
    /// Set by the format-10 builder when it limited the video invalid duration.
    bool valueClampedAtSend = false;
    /// Look-up tables for slider labels and levels, built at start-up.
    window::LookupTables lookupTables;
    /// Start-up has finished: the transfer-sensitive commands may run.
    bool started = false;
};

/// The main window's timers. tmrSplash belongs to the splash; the other five to the link.
struct Timers {
    std::unique_ptr<platform::Timer> tmrSplash;
    std::unique_ptr<platform::Timer> timeComCon;
    std::unique_ptr<platform::Timer> RetranTimer;
    std::unique_ptr<platform::Timer> AckPause;
    std::unique_ptr<platform::Timer> tSendRec;
    std::unique_ptr<platform::Timer> tmrBaudChange;
};

inline constexpr platform::Millis kSplashInterval{4000};
inline constexpr platform::Millis kConnectionWatchdogInterval{10000};
inline constexpr platform::Millis kRetransmitInterval{1000};
inline constexpr platform::Millis kAckPauseInterval{50};
inline constexpr platform::Millis kTransferWatchdogInterval{20000};
inline constexpr platform::Millis kBaudChangeWaitInterval{30000};

/// The whole program: platform services, the window model, the module-level state and
/// the link's record. It receives the window's events and hands each to its procedure.
class Program : public window::FormEvents {
public:
    explicit Program(platform::Services& services);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    platform::Services& svc;
    window::Form form;
    window::SplashModel splash;
    window::AboutModel about;
    ProgramState state;
    link::LinkState link;
    link::Session session;
    Timers timers;

    /// Called once the program has ended (the main window was unloaded); main quits
    /// its event loop here.
    std::function<void()> onEnded;
    bool ended() const { return m_ended; }
    void markEnded();

    // window::FormEvents
    void chkCheckBox_Click(int index) override;
    void optOptionButton_Click(int index) override;
    void sldSlider_Change(int index) override;
    void sldSlider_Scroll(int index) override;
    void txtTextBox_Change(int index) override;
    void cmdCommandButton_Click(int index) override;
    void menuClick(window::Menu menu, int index) override;
    void toolbarClick(std::string_view key) override;
    void closeRequested() override;

    /// Shows a message box with the program title.
    platform::MessageAnswer message(const std::string& text, platform::MessageIcon icon,
                                    platform::MessageButtons buttons = platform::MessageButtons::Ok);

private:
    bool m_ended = false;
};

}  // namespace panelsmith::app
