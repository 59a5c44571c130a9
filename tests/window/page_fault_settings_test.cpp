/*
 * Tests the fault settings page after layOut for each card type. It checks the levels frame
 * height, that row labels stand 360 apart from Top 360, that each visible slider and its value
 * label share their row's Top, and the slider ranges and values the layout leaves. Further tests
 * follow the video invalid duration and silence level values through range changes, and check that
 * the EDH slider stays hidden after a layout until the operator chooses its fields option. The
 * last test checks that the closed captioning duration accepts 256 on both card types.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "window/late_pages_support.h"

namespace panelsmith::window {
namespace {

using namespace testing;

constexpr int kLevelsFrame = names::FaultLevelsFrame.index;
constexpr int kRowLabelLeft = 240;
constexpr int kEdhSlider = names::EdhErrorDuration.index;

struct SliderRange {
    ControlId slider;
    int min;
    int max;
    // Depends on the range the slider came from, so each layout case starts from the design state.
    int value;  ///< after the layout from the design state
};

struct FaultSettingsLayout {
    int cardType;
    int frameHeight;
    // Card type 1 has 16 rows, from 360 to 5760, and card type 2 has 14, from 360 to 5040.
    std::vector<std::string> rows;  ///< visible row labels from Top 360, 360 apart
    std::vector<SliderRange> ranges;
};

void PrintTo(const FaultSettingsLayout& l, std::ostream* os) { *os << "card type " << l.cardType; }

const std::vector<std::string> kSharedRows = {
    "Audio over level",          "Audio over duration",           "Audio silence level",
    "Audio silence duration",    "Audio phase reversal level",    "Audio phase reversal duration",
    "Audio mono threshold level", "Audio mono duration",          "Loss of closed captioning duration",
    "Loss of program rating duration", "Picture noise level",     "Picture freeze duration",
    "Picture black duration"};

// Takes the head by value and appends the rows both card types share.
std::vector<std::string> rowsOf(std::vector<std::string> head) {
    head.insert(head.end(), kSharedRows.begin(), kSharedRows.end());
    return head;
}

// Card type 1 puts three rows before the shared ones, and card type 2 only video invalid duration.
const FaultSettingsLayout kLayouts[] = {
    {1,
     6135,
     rowsOf({"Video invalid duration", "Loss of audio duration", "EDH error duration"}),
     {{names::VideoInvalidDuration, 0, 900, 0},
      {names::AudioOverLevel, -120, 0, -24},
      {names::AudioSilenceLevel, -96, -20, -60},
      {names::PictureFreezeDuration, 1, 225, 75},
      {names::PictureBlackDuration, 1, 225, 75}}},
    // From the design range -96..-20 the silence level lands on -96 (see below).
    {2,
     5535,
     rowsOf({"Video invalid duration"}),
     {{names::VideoInvalidDuration, 0, 30, 0},
      {names::AudioOverLevel, 0, 80, 64},
      {names::AudioSilenceLevel, -240, 0, -96},
      {names::PictureFreezeDuration, 0, 139, 41},
      {names::PictureBlackDuration, 0, 139, 21}}},
};

class FaultSettingsLayoutTest : public LayoutTest, public ::testing::WithParamInterface<FaultSettingsLayout> {};

// Labels at kRowLabelLeft are row labels and must stand at 360 * (n + 1), so the first is at 360
// and the second at 720. Every other visible label in the frame counts as a value label.
TEST_P(FaultSettingsLayoutTest, RowsStand360ApartWithTheirSlidersAndValues) {
    const FaultSettingsLayout& layout = GetParam();
    layOut(layout.cardType);
    EXPECT_EQ(form().fra(kLevelsFrame).geometry().height, layout.frameHeight);
    std::vector<std::string> rows;
    std::vector<int> rowTops;
    std::vector<int> valueTops;
    for (const Control* label : visibleIn(form(), kFaultSettingsPageNumber, kLevelsFrame, Kind::Label)) {
        if (label->geometry().left == kRowLabelLeft) {
            EXPECT_EQ(label->geometry().top, 360 * static_cast<int>(rows.size() + 1)) << label->caption();
            rows.push_back(label->caption());
            rowTops.push_back(label->geometry().top);
        } else {
            valueTops.push_back(label->geometry().top);
        }
    }
    EXPECT_EQ(rows, layout.rows);
    // Every slider that shows has its row label and its value label at its own Top; the
    // EDH slider stays hidden after a layout.
    std::vector<int> sliderTops;
    for (const Control* slider : visibleIn(form(), kFaultSettingsPageNumber, kLevelsFrame, Kind::Slider)) {
        EXPECT_NE(slider->index(), kEdhSlider);
        sliderTops.push_back(slider->geometry().top);
    }
    // The EDH row holds its options only while the slider is hidden.
    std::vector<int> expectedSliderTops;
    // Every row except EDH error duration, which exists only on card type 1, must have a slider,
    // and in the same order a value label, at its Top.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] != "EDH error duration") expectedSliderTops.push_back(rowTops[i]);
    EXPECT_EQ(sliderTops, expectedSliderTops);
    EXPECT_EQ(valueTops, expectedSliderTops);
    for (const SliderRange& r : layout.ranges) {
        SCOPED_TRACE(controlName(r.slider.kind, r.slider.index));
        EXPECT_EQ(form().sld(r.slider).min(), r.min);
        EXPECT_EQ(form().sld(r.slider).max(), r.max);
        EXPECT_EQ(form().sld(r.slider).value(), r.value);
    }
    // The large change of video invalid duration is 25 on card type 1 and 5 on card type 2.
    EXPECT_EQ(form().sld(window::names::VideoInvalidDuration).largeChange(), layout.cardType == 1 ? 25 : 5);
}

INSTANTIATE_TEST_SUITE_P(CardTypes, FaultSettingsLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return "CardType" + std::to_string(info.param.cardType); });

// Starts at 500 in the 0..900 range. Only changes of value are recorded during the switch to card
// type 2, which shows the value passing through the new maximum of 30 before it lands on 0.
TEST_F(LayoutTest, VideoInvalidDurationFallsToZeroThroughThirty) {
    layOut(1);
    form().sld(window::names::VideoInvalidDuration).setValue(500);
    std::vector<int> seen;
    form().onControlChanged = [&](const Control& c) {
        if (c.kind() == Kind::Slider && c.index() == names::VideoInvalidDuration.index) {
            const int v = form().sld(window::names::VideoInvalidDuration).value();
            if (seen.empty() || seen.back() != v) seen.push_back(v);
        }
    };
    layOut(2);
    EXPECT_EQ(seen, (std::vector<int>{500, 30, 0}));
    EXPECT_EQ(form().sld(window::names::VideoInvalidDuration).min(), 0);
    EXPECT_EQ(form().sld(window::names::VideoInvalidDuration).max(), 30);
}

// The Max write widens -96..-20 to -96..0 before the Value write of -160, which lands
// on -96; only an already dual-input range takes -160.
TEST_F(LayoutTest, SilenceLevelValueDependsOnTheRangeItCameFrom) {
    // The value depends on the range the slider came from: -96 after switching from card type 1,
    // -160 when the range was already dual input, and -60 back on card type 1.
    layOut({1, 2});
    EXPECT_EQ(form().sld(window::names::AudioSilenceLevel).value(), -96);
    layOut(2);
    EXPECT_EQ(form().sld(window::names::AudioSilenceLevel).value(), -160);
    layOut(1);
    EXPECT_EQ(form().sld(window::names::AudioSilenceLevel).value(), -60);
}

// The parameter is the card type to lay out and the option clicked beforehand on card type 1.
class EdhAfterLayoutTest : public LayoutTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// With either option chosen, a layout leaves the slider and its value label hidden and keeps the
// option set; only clicking EdhErrorDurationFields shows them.
TEST_P(EdhAfterLayoutTest, HiddenWhicheverOptionUntilTheOperatorClicksFields) {
    const auto [cardType, option] = GetParam();
    layOut(1);
    form().operatorClickOption(option);
    layOut(cardType);
    EXPECT_FALSE(form().sld(kEdhSlider).visible());
    EXPECT_FALSE(form().lbl(window::names::EdhErrorDurationValue).visible());
    EXPECT_TRUE(form().opt(option).value());
    form().operatorClickOption(names::EdhErrorDurationFields);
    EXPECT_TRUE(form().sld(kEdhSlider).visible());
    EXPECT_TRUE(form().lbl(window::names::EdhErrorDurationValue).visible());
}

INSTANTIATE_TEST_SUITE_P(CardTypesAndOptions, EdhAfterLayoutTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(30, 31)),
                         [](const auto& info) {
                             return "CardType" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == 30 ? "Fields" : "Off");
                         });

// 256 must be reached through the operator path on both card types; the slider is set back to 90
// before the next pass.
TEST_F(LayoutTest, ClosedCaptioningDurationTakes256OnBothCardTypes) {
    for (int cardType : {1, 2}) {
        layOut(cardType);
        form().operatorSetSlider(names::LossOfClosedCaptioningDuration, 256);
        EXPECT_EQ(form().sld(window::names::LossOfClosedCaptioningDuration).value(), 256) << "card type " << cardType;
        form().operatorSetSlider(names::LossOfClosedCaptioningDuration, 90);
    }
}

}  // namespace
}  // namespace panelsmith::window
