/*
 * Tests the fault conditions page after layOut for each card type, including after switching back
 * and forth. For both fault frames it checks the frame height, the row labels, the option groups
 * placed against those rows, the duration slider, and the two columns of check boxes at a 360
 * pitch. Further tests check that fault 2's boxes mirror fault 1's and that a single-input layout
 * resets the loss of audio boxes. They also check that a dual-input layout recaptions those boxes
 * but keeps their ticks, and that the fault logic rows return with their chosen option. Every
 * check reads only visible controls through visibleIn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "window/late_pages_support.h"

namespace panelsmith::window {
namespace {

using namespace testing;

constexpr int kFault1Frame = names::Fault1ConditionsFrame.index;
constexpr int kFault2Frame = names::Fault2ConditionsFrame.index;
// Left of the first box column; row labels share this Left, but they are filtered by kind.
constexpr int kLeftColumn = 240;
constexpr int kRightColumn = 3120;
constexpr int kRowPitch = 360;

// The page as the operator sees it on each card type: the rows above the condition
// boxes, then the boxes in two columns, top to bottom, 360 apart.
struct FaultPageLayout {
    // Card type the layout belongs to; PrintTo prints it as the parameter's name.
    int cardType;
    int frameHeight;
    std::vector<std::pair<std::string, int>> rows;  ///< row label caption, Top
    int durationSliderTop;
    // Top of the first box in the left column. For card type 1 the eleven boxes run from 2160 to
    // 2160 + 10 * 360 = 5760.
    int leftStart;
    std::vector<std::string> left;
    // Top of the first box in the right column. For card type 1 the ten boxes run from 2520 to
    // 2520 + 9 * 360 = 5760.
    int rightStart;
    std::vector<std::string> right;
};

// Gives gtest a short printout of the parameter.
void PrintTo(const FaultPageLayout& l, std::ostream* os) { *os << "card type " << l.cardType; }

// Both card types share this right column; only its starting Top differs.
const std::vector<std::string> kRightColumnCaptions = {
    "Mono, audio 1 and 2",       "Mono, audio 3 and 4",   "Loss of VITC",          "Loss of source ID",
    "Loss of program rating",    "Loss of closed captioning", "GPI1 closed to ground", "GPI2 closed to ground",
    "Picture freeze",            "Picture black"};

// Card type 2 drops the Fault logic row. Fault duration therefore moves up from 1440 to 1080 and
// its slider from 1710 to 1350, the left column starts 360 earlier (2160 to 1800), and the frame
// is 360 shorter (6255 to 5895).
const FaultPageLayout kLayouts[] = {
    {1,
     6255,
     {{"Fault mode", 360}, {"Fault message", 720}, {"Fault logic", 1080}, {"Fault duration", 1440}},
     1710,
     2160,
     {"Loss of audio", "Video invalid", "Active picture EDH errors", "Full field EDH errors", "Audio format errors",
      "Phase reversal, audio 1 and 2", "Phase reversal, audio 3 and 4", "Over level, audio 1 and 2",
      "Over level, audio 3 and 4", "Silence, audio 1 and 2", "Silence, audio 3 and 4"},
     2520,
     kRightColumnCaptions},
    {2,
     5895,
     {{"Fault mode", 360}, {"Fault message", 720}, {"Fault duration", 1080}},
     1350,
     1800,
     {"Video invalid", "Phase reversal, audio 1 and 2", "Phase reversal, audio 3 and 4", "Over level, audio 1",
      "Over level, audio 2", "Over level, audio 3", "Over level, audio 4", "Silence, audio 1", "Silence, audio 2",
      "Silence, audio 3", "Silence, audio 4"},
     1800,
     kRightColumnCaptions},
};

// The parameter is the sequence of card types laid out in turn and the layout expected after the
// last one.
class FaultConditionsLayoutTest : public LayoutTest,
                                  public ::testing::WithParamInterface<std::tuple<std::vector<int>, FaultPageLayout>> {
};

// Boxes at another Left are skipped. Each kept box must sit at start + 360 times the number
// already seen, so visibleIn must yield a column top to bottom, and the captions must match in
// that order.
void expectColumn(Form& form, int frame, int left, int start, const std::vector<std::string>& captions) {
    std::vector<std::string> seen;
    for (const Control* box : visibleIn(form, kFaultConditionsPageNumber, frame, Kind::Check)) {
        if (box->geometry().left != left) continue;
        EXPECT_EQ(box->geometry().top, start + kRowPitch * static_cast<int>(seen.size())) << box->caption();
        seen.push_back(box->caption());
    }
    EXPECT_EQ(seen, captions);
}

// Only the last card type in the sequence decides the expected layout, so the earlier ones test
// that switching leaves nothing behind.
TEST_P(FaultConditionsLayoutTest, BothFaultFramesShowTheirCardTypesRows) {
    const auto& [sequence, layout] = GetParam();
    for (int cardType : sequence) layOut(cardType);
    for (int frame : {kFault1Frame, kFault2Frame}) {
        SCOPED_TRACE(controlName(Kind::Frame, frame));
        EXPECT_EQ(form().fra(frame).geometry().height, layout.frameHeight);
        std::vector<std::pair<std::string, int>> rows;
        for (const Control* label : visibleIn(form(), kFaultConditionsPageNumber, frame, Kind::Label))
            if (label->geometry().left == 240) rows.emplace_back(label->caption(), label->geometry().top);
        EXPECT_EQ(rows, layout.rows);
        // Each option group stands 120 above its row label.
        for (const Control* group : visibleIn(form(), kFaultConditionsPageNumber, frame, Kind::Frame)) {
            // A group at Top 240 matches the row label at 360; a group with no row at its Top +
            // 120 fails.
            const int labelTop = group->geometry().top + 120;
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [labelTop](const auto& r) { return r.second == labelTop; }))
                << controlName(Kind::Frame, group->index());
        }
        for (const Control* slider : visibleIn(form(), kFaultConditionsPageNumber, frame, Kind::Slider))
            EXPECT_EQ(slider->geometry().top, layout.durationSliderTop);
        expectColumn(form(), frame, kLeftColumn, layout.leftStart, layout.left);
        expectColumn(form(), frame, kRightColumn, layout.rightStart, layout.right);
    }
}

// Names such as Via1 or Via121 list the card types in the order they were laid out.
INSTANTIATE_TEST_SUITE_P(
    Switches, FaultConditionsLayoutTest,
    ::testing::Values(std::make_tuple(std::vector<int>{1}, kLayouts[0]),
                      std::make_tuple(std::vector<int>{2}, kLayouts[1]),
                      std::make_tuple(std::vector<int>{1, 2, 1}, kLayouts[0]),
                      std::make_tuple(std::vector<int>{2, 1, 2}, kLayouts[1])),
    [](const auto& info) {
        std::string name = "Via";
        for (int cardType : std::get<0>(info.param)) name += std::to_string(cardType);
        return name;
    });

// Fault 2's box chkCheckBox(41 - i) is fault 1's chkCheckBox(i) in the other frame.
TEST_F(LayoutTest, FaultTwoBoxesMirrorFaultOnesOnBothCardTypes) {
    for (int cardType : {1, 2}) {
        layOut(cardType);
        // Index i pairs with 41 - i, so 0 pairs with 41 and 20 with 21: 21 boxes per frame, the
        // eleven left and ten right captions.
        for (int i = 0; i <= 20; ++i) {
            SCOPED_TRACE(controlName(Kind::Check, i));
            const Control& one = form().chk(i);
            const Control& two = form().chk(41 - i);
            EXPECT_EQ(one.parent(), kFault1Frame);
            EXPECT_EQ(two.parent(), kFault2Frame);
            EXPECT_EQ(two.caption(), one.caption());
            EXPECT_EQ(two.geometry().left, one.geometry().left);
            EXPECT_EQ(two.geometry().top, one.geometry().top);
        }
    }
}

// The operator inverts both boxes, which shows fault 1's channel list and hides fault 2's. A
// second single-input layout puts fault 1 back unticked and fault 2 ticked, with the lists
// following, and the whole page must then equal the first snapshot.
TEST_F(LayoutTest, SingleInputLayoutResetsTheLossOfAudioBoxesWhateverTheyHeld) {
    layOut(1);
    const Snapshot first = snapshot(form(), {kFaultConditionsPageNumber});
    form().operatorSetCheck(names::Fault1LossOfAudio, 1);
    form().operatorSetCheck(names::Fault2LossOfAudio, 0);
    ASSERT_TRUE(form().cbo(window::names::Fault1LossOfAudioChannels).visible());
    ASSERT_FALSE(form().cbo(window::names::Fault2LossOfAudioChannels).visible());
    layOut(1);
    EXPECT_EQ(form().chk(window::names::Fault1LossOfAudio).value(), 0);
    EXPECT_FALSE(form().cbo(window::names::Fault1LossOfAudioChannels).visible());
    EXPECT_EQ(form().chk(window::names::Fault2LossOfAudio).value(), 1);
    EXPECT_TRUE(form().cbo(window::names::Fault2LossOfAudioChannels).visible());
    EXPECT_EQ(differences(first, snapshot(form(), {kFaultConditionsPageNumber})), std::vector<std::string>{});
}

// After the dual-input layout both boxes read "Silence, audio 3" and keep the operator's ticks.
// Their channel lists stay hidden however the boxes are ticked afterwards.
TEST_F(LayoutTest, DualInputLayoutTurnsLossOfAudioIntoSilenceKeepingTheTicks) {
    layOut(1);
    form().operatorSetCheck(names::Fault1LossOfAudio, 1);
    form().operatorSetCheck(names::Fault2LossOfAudio, 0);
    layOut(2);
    EXPECT_EQ(form().chk(window::names::Fault1LossOfAudio).caption(), "Silence, audio 3");
    EXPECT_EQ(form().chk(window::names::Fault2LossOfAudio).caption(), "Silence, audio 3");
    EXPECT_EQ(form().chk(window::names::Fault1LossOfAudio).value(), 1);
    EXPECT_EQ(form().chk(window::names::Fault2LossOfAudio).value(), 0);
    EXPECT_FALSE(form().cbo(window::names::Fault1LossOfAudioChannels).visible());
    EXPECT_FALSE(form().cbo(window::names::Fault2LossOfAudioChannels).visible());
    form().operatorSetCheck(names::Fault2LossOfAudio, 1);
    form().operatorSetCheck(names::Fault1LossOfAudio, 0);
    form().operatorSetCheck(names::Fault1LossOfAudio, 1);
    EXPECT_FALSE(form().cbo(window::names::Fault1LossOfAudioChannels).visible());
    EXPECT_FALSE(form().cbo(window::names::Fault2LossOfAudioChannels).visible());
}

// Card type 2 hides the logic rows of both faults; laying out card type 1 again must show them
// with the And choices still set.
TEST_F(LayoutTest, FaultLogicComesBackWithItsChoice) {
    layOut(1);
    form().operatorClickOption(names::Fault1LogicAnd);  // fault 1 "And"
    form().operatorClickOption(names::Fault2LogicAnd);  // fault 2 "And"
    layOut(2);
    EXPECT_FALSE(form().lbl(window::names::Fault1LogicLabel).visible());
    EXPECT_FALSE(form().fra(window::names::Fault2LogicGroup).visible());
    layOut(1);
    for (ControlId shown : {names::Fault1LogicLabel, names::Fault2LogicLabel}) EXPECT_TRUE(form().lbl(shown).visible());
    for (ControlId shown : {names::Fault1LogicGroup, names::Fault2LogicGroup}) EXPECT_TRUE(form().fra(shown).visible());
    EXPECT_TRUE(form().opt(window::names::Fault1LogicAnd).value());
    EXPECT_FALSE(form().opt(window::names::Fault1LogicOr).value());
    EXPECT_TRUE(form().opt(window::names::Fault2LogicAnd).value());
    EXPECT_FALSE(form().opt(window::names::Fault2LogicOr).value());
}

}  // namespace
}  // namespace panelsmith::window
