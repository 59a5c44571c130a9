/*
 * Checks that switching card layouts never changes the GPO page, operator choices included, by
 * comparing its snapshot after each switch with the one taken on card type 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/late_pages_support.h"

namespace panelsmith::window {
namespace {

using namespace testing;

TEST_F(LayoutTest, GpoPageIsTheSameOnBothCardTypes) {
    layOut(1);
    form().operatorClickOption(names::Gpo1ActiveStateHigh);
    form().operatorSelectCombo(names::Gpo1Trigger, 2);
    form().operatorSelectCombo(names::FrameStatusTrigger, 3);
    const Snapshot before = snapshot(form(), {kGpoPageNumber});
    // Each pass re-lays the form and must still match the type 1 snapshot, so switches in both
    // directions are covered.
    for (int cardType : {2, 1, 2}) {
        layOut(cardType);
        EXPECT_EQ(differences(before, snapshot(form(), {kGpoPageNumber})), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace panelsmith::window
