#pragma once

// The whole program on fake services with the simulated card on COM1: a started
// program (splash over, ports probed, window laid out for card type 1 with its
// defaults) and a card that can be plugged in with options and faults.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "cardsim/card_on_fake_port.h"
#include "fakes/program_fixture.h"
#include "fakes/wait_budget.h"
#include "link/link.h"
#include "link/transfers.h"

namespace panelsmith::link::testing {

using cardsim::Bytes;
using cardsim::CardModel;
using cardsim::CardOptions;
using cardsim::Fault;
using cardsim::FaultKind;
using platform::Millis;

inline constexpr const char* kCardDevice = "/dev/card";

/// The default card with what `edit` changes.
inline CardOptions cardWith(const std::function<void(CardOptions&)>& edit) {
    CardOptions options;
    edit(options);
    return options;
}
/// The default card with one fault armed.
inline CardOptions withFault(FaultKind kind, std::uint8_t type, int count = 1) {
    return cardWith([&](CardOptions& o) { o.faults.push_back(Fault{kind, type, count}); });
}

class DialogueTest : public ::testing::Test {
protected:
    DialogueTest() {
        platform.settings.write(platform::kPortsGroup, "COM1", kCardDevice);
        platform.settings.write(platform::kPortsGroup, "COM2", "/dev/no-such-port");
        platform.serial.devices = {kCardDevice};
        fixture.start();
        platform.serial.opened.clear();
        platform.serial.closes = 0;
    }

    /// Puts the card on the line; a paced line unless the test says otherwise.
    cardsim::Card& plug(CardOptions options = {}, cardsim::testing::Line line = cardsim::testing::Line::Paced) {
        m_card.reset();  // the old card lets go of the line first
        m_card = std::make_unique<cardsim::testing::CardOnFakePort>(platform.serial, platform.clock, std::move(options),
                                                                    line);
        return m_card->card;
    }
    cardsim::Card& card() { return m_card->card; }
    /// The line the card is on.
    cardsim::testing::CardOnFakePort& line() { return *m_card; }

    /// The program's messages the card acted on, by type.
    std::vector<Bytes> sent(std::uint8_t type) {
        std::vector<Bytes> out;
        for (const Bytes& message : card().programMessages())
            if (!message.empty() && message[0] == type) out.push_back(message);
        return out;
    }
    std::vector<std::string> boxes() const { return platform.messageBox.texts(); }
    /// A transcript of the card for failure messages.
    std::string transcript() {
        std::string out;
        for (const auto& entry : card().transcript()) out += cardsim::Card::formatEntry(entry) + "\n";
        return out;
    }
    /// The transfer-sensitive commands are all enabled (checked on the Transfer menu and
    /// the toolbar's Get).
    bool commandsEnabled() {
        return p.form.menuItem(window::MenuItem::TransferGet).enabled && p.form.menuItem(window::MenuItem::TransferSend).enabled &&
               p.form.toolbarButton(window::ToolbarButton::Get).enabled;
    }
    Millis now() const { return platform.clock.now(); }

    fakes::ProgramFixture fixture;
    fakes::FakePlatform& platform = fixture.platform;
    app::Program& p = fixture.p();

private:
    std::unique_ptr<cardsim::testing::CardOnFakePort> m_card;
};

}  // namespace panelsmith::link::testing
