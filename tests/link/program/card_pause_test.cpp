// The transfers against a card that pauses: the handshake and the image on a busy machine.
#include <gtest/gtest.h>

#include "app/current_card.h"
#include "app/layout.h"
#include "app/texts.h"
#include "dialogue_fixture.h"
#include "formats/dual/dual_window.h"

namespace panelsmith::link::testing {
namespace {

constexpr int kOldDualVersion = 2;

// A card whose process gets no processor for a while (a busy machine), at any moment of
// a retrieve or a send, from the opening through the handshake to the image: it neither
// hears, answers nor repeats meanwhile, and then goes on. Every transfer still ends as it
// should, and waits no longer than the card's pause and its own time with a repeat or two.
TEST_F(DialogueTest, ACardThatPausesAnywhereIsWaitedForAndTheTransferEndsWell) {
    app::SetCurrentCardType(p, setup::CardType::DualInput);
    app::UpdateMenuCardTypeCheckboxes(p);
    app::ChangeGUIType(p, setup::CardType::DualInput);
    const Bytes image = formats::dual::testing::ImageDrawer(p.form, 3).image(kOldDualVersion);
    // The transfer's own time at 1200 baud (the image 3 s), two of the program's repeats
    // and one of the card's, and the line time of a repeat the card's late answer crossed
    // (the program's next frame waits for it to leave the line).
    constexpr Millis kOwnTime{8500};
    constexpr Millis kStep{9};
    for (const bool send : {false, true}) {
        for (const Millis pause : {Millis{300}, Millis{1100}, Millis{2600}}) {
            for (Millis from{0}; from < Millis{3000}; from += kStep) {
                SCOPED_TRACE(::testing::Message() << (send ? "send" : "get") << ", the card pauses " << pause.count()
                                                  << " ms from " << from.count() << " ms on");
                plug(cardWith([&](CardOptions& o) {
                    o.model = CardModel::Z411;
                    o.setupVersion = kOldDualVersion;
                    o.image = image;
                }));
                platform.messageBox.shown.clear();
                const Millis start = platform.clock.now();
                line().stall(start + from, start + from + pause);
                if (send)
                    SendConfiguration(p.link);
                else
                    GetClicked(p.link);
                ASSERT_FALSE(boxes().empty()) << transcript();
                const std::string last = boxes().back();
                ASSERT_TRUE(send ? last.starts_with(app::text::kSentOldFirmwareHead) : last == app::text::kRetrieved)
                    << last << "\n" << transcript();
                ASSERT_LT(platform.clock.now() - start, pause + kOwnTime) << transcript();
                ASSERT_TRUE(commandsEnabled());
            }
        }
    }
}

}  // namespace
}  // namespace panelsmith::link::testing
