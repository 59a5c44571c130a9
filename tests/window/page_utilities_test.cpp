/*
 * Checks the Utilities page across card layouts: the frame and button captions, one card ID row
 * per input, and when the status log channel list appears. A parameterised test pairs each
 * starting card type with each expected layout in kLayouts, and the layout is reached through
 * LayoutTest's layOut. Plain tests then click the Status Log options around a re-layout and check
 * that the hidden Input B card ID keeps its text. Every test reads the form only after a layOut
 * call.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "window/late_pages_support.h"

namespace panelsmith::window {
namespace {

using namespace testing;


// Expected Utilities state for one card type; cardIdRows lists only the rows that should be
// visible, in the order the test walks them.
struct UtilitiesLayout {
    int cardType;
    std::string statusLog;
    std::string faultLog;
    std::string restore;
    std::vector<std::pair<std::string, int>> cardIdRows;  ///< row caption, text box Left
    int hintLeft;
};

// Names a case by its target card type in gtest failure output.
void PrintTo(const UtilitiesLayout& l, std::ostream* os) { *os << "card type " << l.cardType; }

const UtilitiesLayout kLayouts[] = {
    {1, "Status Log", "Fault Log", "Restore factory defaults", {{"Card ID", 1080}}, 3840},
    {2, "Status Log (Inputs A and B)", "Fault Log (Inputs A and B)", "Restore factory defaults (Inputs A and B)",
     {{"Card ID (Input A)", 2160}, {"Card ID (Input B)", 2160}}, 4920},
};

// The parameter is (starting card type, expected layout), so each target layout is reached from
// both card types.
class UtilitiesLayoutTest : public LayoutTest, public ::testing::WithParamInterface<std::tuple<int, UtilitiesLayout>> {};

TEST_P(UtilitiesLayoutTest, CaptionsAndCardIdRowsFollowTheCardType) {
    const auto& [from, layout] = GetParam();
    layOut({from, layout.cardType});
    EXPECT_EQ(form().fra(names::StatusLogFrame).caption(), layout.statusLog);
    // Right after a layout the channel list is hidden and the frame keeps its narrow width of
    // 4455; it widens to 5655 only when the list is shown.
    EXPECT_EQ(form().fra(names::StatusLogFrame).geometry().width, 4455);
    EXPECT_FALSE(form().cbo(names::StatusLogChannels).visible());
    EXPECT_EQ(form().fra(window::names::FaultLogFrame).caption(), layout.faultLog);
    EXPECT_EQ(form().cmd(window::names::RestoreDefaultsButton).caption(), layout.restore);
    // The card ID rows: label, text box and hint, one row per input the card has.
    const std::array<std::array<int, 3>, 2> rows = {{{180, 3, 185}, {196, 4, 197}}};
    std::vector<std::pair<std::string, int>> shown;
    // Label, box and hint of a row must share one visibility; hidden rows are skipped, so on card
    // type 1 shown collects just {"Card ID", 1080} and the second row stays hidden.
    for (const auto& [label, box, hint] : rows) {
        const bool visible = form().lbl(label).visible();
        EXPECT_EQ(form().txt(box).visible(), visible);
        EXPECT_EQ(form().lbl(hint).visible(), visible);
        if (!visible) continue;
        shown.emplace_back(form().lbl(label).caption(), form().txt(box).geometry().left);
        // All shown hint labels share one left edge: 3840 on card type 1 and 4920 on card type 2.
        EXPECT_EQ(form().lbl(hint).geometry().left, layout.hintLeft);
    }
    EXPECT_EQ(shown, layout.cardIdRows);
}

// Four cases, named by the lambda as From1To1, From1To2, From2To1 and From2To2.
INSTANTIATE_TEST_SUITE_P(Switches, UtilitiesLayoutTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::ValuesIn(kLayouts)),
                         [](const auto& info) {
                             return "From" + std::to_string(std::get<0>(info.param)) + "To" +
                                    std::to_string(std::get<1>(info.param).cardType);
                         });

// Enabling the status log and picking item 0 shows the list and widens the frame to 5655. A
// re-layout hides the list, narrows the frame and sets the list index to 2, though the option
// stays chosen; one more click shows the list again.
TEST_F(LayoutTest, LayoutHidesTheChannelListWhateverTheStatusLogOption) {
    layOut(2);
    form().operatorClickOption(names::StatusLogEnable);
    form().operatorSelectCombo(names::StatusLogChannels.index, 0);
    ASSERT_TRUE(form().cbo(names::StatusLogChannels).visible());
    ASSERT_EQ(form().fra(names::StatusLogFrame).geometry().width, 5655);
    layOut(2);
    EXPECT_TRUE(form().opt(window::names::StatusLogEnable).value());
    EXPECT_FALSE(form().cbo(names::StatusLogChannels).visible());
    EXPECT_EQ(form().cbo(names::StatusLogChannels).listIndex(), 2);
    EXPECT_EQ(form().fra(names::StatusLogFrame).geometry().width, 4455);
    form().operatorClickOption(names::StatusLogEnable);
    EXPECT_TRUE(form().cbo(names::StatusLogChannels).visible());
    EXPECT_EQ(form().fra(names::StatusLogFrame).geometry().width, 5655);
}

// On card type 1, reached from 2, no sequence of Status Log clicks shows the list or widens the
// frame.
TEST_F(LayoutTest, SingleInputCardNeverShowsTheChannelList) {
    layOut({2, 1});
    for (ControlId option : {names::StatusLogEnable, names::StatusLogDisable, names::StatusLogEnable}) {
        form().operatorClickOption(option);
        EXPECT_FALSE(form().cbo(names::StatusLogChannels).visible());
        EXPECT_EQ(form().fra(names::StatusLogFrame).geometry().width, 4455);
    }
}

// Hiding the Input B card ID box on card type 1 keeps its text, and the text is still there when
// card type 2 shows it again.
TEST_F(LayoutTest, InputBCardIdKeepsItsTextWhileHidden) {
    layOut(2);
    form().operatorSetText(names::InputBCardId, "STUDIO B");
    layOut(1);
    EXPECT_FALSE(form().txt(window::names::InputBCardId).visible());
    EXPECT_EQ(form().txt(window::names::InputBCardId).text(), "STUDIO B");
    layOut(2);
    EXPECT_EQ(form().txt(window::names::InputBCardId).text(), "STUDIO B");
}

}  // namespace
}  // namespace panelsmith::window
