/*
 * Tests the fault windows page after switching to each card type from either one. It checks the
 * shared frame's height and row labels, that sliders stand on a row's Top and lists 60 above one,
 * and that both window frames sit 225 below the shared frame at fixed Lefts. A second test checks
 * that repeated layouts leave every list choice, slider value and option the operator set
 * untouched. Only the text type list's visibility changes, and it shows on card type 1 alone.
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

constexpr int kSharedFrame = names::FaultWindowsFrame.index;
constexpr int kFault1Window = names::Fault1WindowFrame.index;
constexpr int kFault2Window = names::Fault2WindowFrame.index;
constexpr int kRowLabelLeft = 240;

struct FaultWindowsLayout {
    int cardType;
    // Card type 2 drops the Text type row, so the other rows move up 360 and the frame shrinks
    // from 1935 to 1575.
    int sharedHeight;
    std::vector<std::pair<std::string, int>> rows;  ///< row label caption, Top
    // 225 below the shared frame's bottom. With heights 1935 and 1575 that puts the shared frame's
    // Top at 2760 - 225 - 1935 = 600 and 2400 - 225 - 1575 = 600 on both card types.
    int windowsTop;
};

void PrintTo(const FaultWindowsLayout& l, std::ostream* os) { *os << "card type " << l.cardType; }

const FaultWindowsLayout kLayouts[] = {
    {1, 1935, {{"Text type", 360}, {"Background colour", 720}, {"Text opacity", 1080}, {"Background opacity", 1440}},
     2760},
    {2, 1575, {{"Background colour", 360}, {"Text opacity", 720}, {"Background opacity", 1080}}, 2400},
};

// The parameter is the card type laid out first and the expected layout of the one laid out
// second.
class FaultWindowsLayoutTest : public LayoutTest,
                               public ::testing::WithParamInterface<std::tuple<int, FaultWindowsLayout>> {};

TEST_P(FaultWindowsLayoutTest, SharedRowsAndWindowFramesMoveTogether) {
    const auto& [from, layout] = GetParam();
    layOut({from, layout.cardType});
    const Geometry shared = form().fra(kSharedFrame).geometry();
    EXPECT_EQ(shared.height, layout.sharedHeight);
    std::vector<std::pair<std::string, int>> rows;
    for (const Control* label : visibleIn(form(), kFaultWindowsPageNumber, kSharedFrame, Kind::Label))
        if (label->geometry().left == kRowLabelLeft) rows.emplace_back(label->caption(), label->geometry().top);
    EXPECT_EQ(rows, layout.rows);
    // Sliders and value labels stand at their row's Top, lists 60 above it.
    for (Kind kind : {Kind::Slider, Kind::Combo}) {
        for (const Control* c : visibleIn(form(), kFaultWindowsPageNumber, kSharedFrame, kind)) {
            // A list's Top plus 60 must match a row label's Top; a slider's own Top must match
            // one.
            const int rowTop = c->geometry().top + (kind == Kind::Combo ? 60 : 0);
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [rowTop](const auto& r) { return r.second == rowTop; }))
                << controlName(kind, c->index());
        }
    }
    for (int window : {kFault1Window, kFault2Window}) {
        EXPECT_EQ(form().fra(window).geometry().top, layout.windowsTop);
        EXPECT_EQ(layout.windowsTop - (shared.top + shared.height), 225);
    }
    EXPECT_EQ(form().fra(kFault1Window).geometry().left, 360);
    EXPECT_EQ(form().fra(kFault2Window).geometry().left, 2760);
}

// Four cases: From1To1, From1To2, From2To1 and From2To2.
INSTANTIATE_TEST_SUITE_P(Switches, FaultWindowsLayoutTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::ValuesIn(kLayouts)),
                         [](const auto& info) {
                             return "From" + std::to_string(std::get<0>(info.param)) + "To" +
                                    std::to_string(std::get<1>(info.param).cardType);
                         });

// The settings are made on card type 1. After each layout in 2, 1, 2 every list index, slider
// value and chosen option must be unchanged, while the text type list shows only on card type 1.
TEST_F(LayoutTest, LayoutLeavesEveryWindowSettingAlone) {
    layOut(1);
    form().cbo(window::names::FaultWindowTextType).setListIndex(1);
    form().cbo(window::names::FaultWindowBackgroundColour).setListIndex(3);
    const std::vector<std::pair<ControlId, int>> sliders = {
        {names::Fault1WindowX, 7}, {names::Fault1WindowY, 19},          {names::Fault2WindowX, 39},
        {names::Fault2WindowY, 3}, {names::FaultWindowTextOpacity, 12}, {names::FaultWindowBackgroundOpacity, 0}};
    const ControlId kChosenOptions[] = {names::Fault1WindowSizeBig, names::Fault1WindowBlinkEnable,
                                        names::Fault2WindowSizeBig, names::Fault2WindowBlinkEnable};
    for (auto [slider, value] : sliders) form().operatorSetSlider(slider, value);
    for (ControlId option : kChosenOptions) form().operatorClickOption(option);
    for (int cardType : {2, 1, 2}) {
        layOut(cardType);
        EXPECT_EQ(form().cbo(window::names::FaultWindowTextType).visible(), cardType == 1);
        EXPECT_EQ(form().cbo(window::names::FaultWindowTextType).listIndex(), 1);
        EXPECT_EQ(form().cbo(window::names::FaultWindowBackgroundColour).listIndex(), 3);
        for (auto [slider, value] : sliders)
            EXPECT_EQ(form().sld(slider).value(), value) << controlName(slider.kind, slider.index);
        for (ControlId option : kChosenOptions)
            EXPECT_TRUE(form().opt(option).value()) << controlName(option.kind, option.index);
    }
}

}  // namespace
}  // namespace panelsmith::window
