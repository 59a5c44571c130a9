#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/link_operator.h"
#include "app/link_setup.h"
#include "link/link.h"
#include "platform/platform.h"
#include "setup/card_type.h"
#include "setup/image_shapes.h"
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
    /// The setup version the next image of `cardType` is built in.
    int& setupVersionOf(setup::CardType cardType) {
        return cardType == setup::CardType::DualInput ? setupVersionZ411 : setupVersionZ410;
    }
    /// Both card types build their newest setup version again.
    void buildNewestVersions() {
        setupVersionZ410 = setup::versionRange(setup::CardType::SingleInput).newest;
        setupVersionZ411 = setup::versionRange(setup::CardType::DualInput).newest;
    }
    std::string fileName;
    bool fileIsQrl = false;
    /// Set by the format-10 builder when it limited the video invalid duration.
    bool valueClampedAtSend = false;
    /// Look-up tables for slider labels and levels, built at start-up.
    window::LookupTables lookupTables;
    /// Start-up has finished: the transfer-sensitive commands may run.
    bool started = false;
    /// The send under way carries the factory defaults of whichever card type the card
    /// names when it identifies itself (sendCardDefaults).
    bool defaultsFollowCard = false;
};

/// The main window's own timers (the link owns its five).
struct Timers {
    std::unique_ptr<platform::Timer> tmrSplash;
};

inline constexpr platform::Millis kSplashInterval{4000};

/// The whole program: platform services, the window model, the module-level state and
/// the link with the program's two sides of it. It receives the window's events and
/// hands each to its procedure.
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
    Timers timers;
    /// The operator's and the setup's side of the link (before the link, which keeps them).
    LinkOperator linkOperator{*this};
    LinkSetup linkSetup{*this};
    link::Link link;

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
    void menuClick(window::MenuItem item) override;
    void toolbarClick(window::ToolbarButton button) override;
    void closeRequested() override;

    /// Shows a message box with the program title.
    platform::MessageAnswer message(const std::string& text, platform::MessageIcon icon,
                                    platform::MessageButtons buttons = platform::MessageButtons::Ok);

private:
    bool m_ended = false;
};

}  // namespace panelsmith::app
