// The layout switch on pages 0 to 4 and outside the pages: what each card type's layout
// shows, the values that clamping leaves, and the image resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

#include "app/layout.h"
#include "pages_a_support.h"
#include "window/form_snapshot.h"
#include "window/frame.h"
#include "window/pages/pages.h"

namespace panelsmith::window {
namespace {

using testing::RelabellingProgram;
using testing::Snapshot;
using testing::snapshot;

// The sliders on these pages are the only ones whose change events the order test counts.
constexpr std::array kMyPages = {&kAudioPage, &kVideoAndSidPage, &kBarGraphSettingsPage, &kBarGraphPositionsPage,
                                 &kWindowSettingsPage};

// One property as text, so that a table can hold numbers, flags and captions alike.
std::string read(Form& form, Kind kind, int index, Prop prop, int item = 0) {
    Control& c = form.control(kind, index);
    // Unhandled properties give "?", which no table entry holds, so a wrong Prop in the table
    // fails instead of passing quietly.
    switch (prop) {
        case Prop::Visible: return c.visible() ? "shown" : "hidden";
        case Prop::Caption: return c.caption();
        case Prop::Left: return std::to_string(c.geometry().left);
        case Prop::Top: return std::to_string(c.geometry().top);
        case Prop::Width: return std::to_string(c.geometry().width);
        case Prop::Height: return std::to_string(c.geometry().height);
        case Prop::Min: return std::to_string(form.sld(index).min());
        case Prop::Max: return std::to_string(form.sld(index).max());
        // Value reads by kind: a check gives its number, an option gives "chosen" or "-", and any
        // other kind is read as a slider.
        case Prop::Value:
            if (kind == Kind::Check) return std::to_string(form.chk(index).value());
            if (kind == Kind::Option) return form.opt(index).value() ? "chosen" : "-";
            return std::to_string(form.sld(index).value());
        // item is a zero-based position in the combo list; at() throws if the list is shorter.
        case Prop::ListItem: return form.cbo(index).items().at(static_cast<std::size_t>(item));
        case Prop::ListIndex: return std::to_string(form.cbo(index).listIndex());
        default: return "?";
    }
}

// A property of the layout that does not depend on where the window came from: the
// text it reads after a switch to card type 1 and to card type 2 ("" = not written).
struct LayoutRow {
    Kind kind;
    int index;
    Prop prop;
    std::string_view cardType1;
    std::string_view cardType2;
    // Zero-based list position, used only when prop is ListItem.
    int item = 0;
};

// Expected state after a switch, whichever layout came before. On card type 2 the video standard
// row is hidden, so each row below moves up 360: loss of video goes from 720 to 360 and the
// pedestal from 1080 to 720. The output pedestal row then fills 1080, leaving composite display at
// 1440 on both. The region captions follow the levels: warning -20 and error -6 give "-20 to -6"
// and "-6 to 0" on card type 1, and 0 and 16 give "0 to 16" and "16 to 20" on card type 2.
constexpr LayoutRow kLayoutRows[] = {
    // Video and SID.
    {Kind::Frame, names::VideoSettingsFrame.index, Prop::Height, "1935", "2655"},
    {Kind::Label, names::VideoStandardLabel.index, Prop::Visible, "shown", "hidden"},
    {Kind::Combo, names::VideoStandard.index, Prop::Visible, "shown", "hidden"},
    {Kind::Label, names::LossOfVideoModeLabel.index, Prop::Top, "720", "360"},
    {Kind::Frame, names::LossOfVideoModeGroup.index, Prop::Top, "600", "240"},
    {Kind::Label, names::NtscSetupPedestalLabel.index, Prop::Caption, "NTSC setup pedestal", "NTSC input pedestal"},
    {Kind::Label, names::NtscSetupPedestalLabel.index, Prop::Top, "1080", "720"},
    {Kind::Frame, names::NtscSetupPedestalGroup.index, Prop::Top, "960", "600"},
    {Kind::Option, names::NtscSetupPedestalOn.index, Prop::Caption, "On", "None"},
    {Kind::Option, names::NtscSetupPedestalOff.index, Prop::Caption, "Off", "Expected"},
    {Kind::Label, names::NtscOutputPedestalLabel.index, Prop::Visible, "hidden", "shown"},
    {Kind::Label, names::NtscOutputPedestalLabel.index, Prop::Top, "", "1080"},
    {Kind::Frame, names::NtscOutputPedestalGroup.index, Prop::Visible, "hidden", "shown"},
    {Kind::Frame, names::NtscOutputPedestalGroup.index, Prop::Top, "", "960"},
    {Kind::Label, names::CompositeDisplayModeLabel.index, Prop::Top, "1440", "1440"},
    {Kind::Frame, names::CompositeDisplayModeGroup.index, Prop::Top, "1320", "1320"},
    {Kind::Label, names::ActiveVideoLabel.index, Prop::Visible, "hidden", "shown"},
    {Kind::Label, names::ActiveVideoLabel.index, Prop::Top, "", "1800"},
    {Kind::Frame, names::ActiveVideoGroup.index, Prop::Visible, "hidden", "shown"},
    {Kind::Frame, names::ActiveVideoGroup.index, Prop::Top, "", "1680"},
    {Kind::Label, names::VideoInputModeLabel.index, Prop::Visible, "hidden", "shown"},
    {Kind::Label, names::VideoInputModeLabel.index, Prop::Top, "", "2160"},
    {Kind::Frame, names::VideoInputModeGroup.index, Prop::Visible, "hidden", "shown"},
    {Kind::Frame, names::VideoInputModeGroup.index, Prop::Top, "", "2040"},
    {Kind::Frame, names::VitcLineFrame.index, Prop::Top, "2760", "3480"},
    {Kind::Slider, names::VitcLine525.index, Prop::Min, "10", "12"},
    {Kind::Slider, names::VitcLine525.index, Prop::Max, "32", "32"},
    {Kind::Slider, names::VitcLine625.index, Prop::Min, "6", "8"},
    {Kind::Slider, names::VitcLine625.index, Prop::Max, "32", "32"},
    {Kind::Frame, names::PesaLineFrame.index, Prop::Visible, "shown", "hidden"},
    {Kind::Frame, names::PesaLineFrame.index, Prop::Top, "2760", "2760"},
    {Kind::Frame, names::SidSettingsFrame.index, Prop::Top, "4200", "4920"},
    // Bar Graph Settings, both pairs.
    {Kind::Label, names::Headroom12Label.index, Prop::Caption, "Headroom", "Reference level"},
    {Kind::Label, names::Headroom34Label.index, Prop::Caption, "Headroom", "Reference level"},
    {Kind::Slider, names::Headroom12.index, Prop::Min, "0", "0"},
    {Kind::Slider, names::Headroom12.index, Prop::Max, "30", "10"},
    {Kind::Slider, names::Headroom34.index, Prop::Max, "30", "10"},
    {Kind::Combo, names::PpmMode12.index, Prop::ListItem, "AES/EBU", "Default", 3},
    {Kind::Combo, names::PpmMode34.index, Prop::ListItem, "AES/EBU", "Default", 3},
    {Kind::Combo, names::PpmMode12.index, Prop::ListItem, "Nordic N9", "Nordic N9", 2},
    {Kind::Slider, names::ErrorRegionLevel12.index, Prop::Left, "2820", "1920"},
    {Kind::Slider, names::ErrorRegionLevel12.index, Prop::Width, "1080", "1935"},
    {Kind::Slider, names::ErrorRegionLevel12.index, Prop::Top, "3360", "3360"},
    {Kind::Slider, names::ErrorRegionLevel12.index, Prop::Min, "-20", "0"},
    {Kind::Slider, names::ErrorRegionLevel12.index, Prop::Max, "-1", "20"},
    {Kind::Slider, names::ErrorRegionLevel12.index, Prop::Value, "-6", "16"},
    {Kind::Slider, names::WarningRegionLevel12.index, Prop::Min, "-40", "0"},
    {Kind::Slider, names::WarningRegionLevel12.index, Prop::Max, "-2", "1"},
    {Kind::Slider, names::WarningRegionLevel12.index, Prop::Value, "-20", "0"},
    {Kind::Slider, names::WarningRegionLevel12.index, Prop::Visible, "shown", "hidden"},
    {Kind::Slider, names::ErrorRegionLevel34.index, Prop::Left, "2820", "1920"},
    {Kind::Slider, names::ErrorRegionLevel34.index, Prop::Width, "1080", "1935"},
    {Kind::Slider, names::ErrorRegionLevel34.index, Prop::Min, "-20", "0"},
    {Kind::Slider, names::ErrorRegionLevel34.index, Prop::Max, "-1", "20"},
    {Kind::Slider, names::ErrorRegionLevel34.index, Prop::Value, "-6", "16"},
    {Kind::Slider, names::WarningRegionLevel34.index, Prop::Min, "-40", "0"},
    {Kind::Slider, names::WarningRegionLevel34.index, Prop::Max, "-2", "1"},
    {Kind::Slider, names::WarningRegionLevel34.index, Prop::Value, "-20", "0"},
    {Kind::Slider, names::WarningRegionLevel34.index, Prop::Visible, "shown", "hidden"},
    {Kind::Label, names::OkRegion12Value.index, Prop::Caption, "< -20 dB FS", "< 0 dBr"},
    {Kind::Label, names::WarningRegionLevel12Value.index, Prop::Caption, "-20 to -6 dB FS", "0 to 16 dBr"},
    {Kind::Label, names::ErrorRegionLevel12Value.index, Prop::Caption, "-6 to 0 dB FS", "16 to 20 dBr"},
    {Kind::Label, names::OkRegion34Value.index, Prop::Caption, "< -20 dB FS", "< 0 dBr"},
    {Kind::Label, names::WarningRegionLevel34Value.index, Prop::Caption, "-20 to -6 dB FS", "0 to 16 dBr"},
    {Kind::Label, names::ErrorRegionLevel34Value.index, Prop::Caption, "-6 to 0 dB FS", "16 to 20 dBr"},
    // Window Settings.
    {Kind::Frame, names::TextWindowsFrame.index, Prop::Height, "1935", "1575"},
    {Kind::Label, names::TextWindowTextTypeLabel.index, Prop::Visible, "shown", "hidden"},
    {Kind::Combo, names::TextWindowTextType.index, Prop::Visible, "shown", "hidden"},
    {Kind::Label, names::TextWindowBackgroundColourLabel.index, Prop::Top, "720", "360"},
    {Kind::Combo, names::TextWindowBackgroundColour.index, Prop::Top, "660", "300"},
    {Kind::Label, names::TextWindowTextOpacityLabel.index, Prop::Top, "1080", "720"},
    {Kind::Slider, names::TextWindowTextOpacity.index, Prop::Top, "1080", "720"},
    {Kind::Label, names::TextWindowTextOpacityValue.index, Prop::Top, "1080", "720"},
    {Kind::Label, names::TextWindowBackgroundOpacityLabel.index, Prop::Top, "1440", "1080"},
    {Kind::Slider, names::TextWindowBackgroundOpacity.index, Prop::Top, "1440", "1080"},
    {Kind::Label, names::TextWindowBackgroundOpacityValue.index, Prop::Top, "1440", "1080"},
    {Kind::Frame, names::StatusWindowFrame.index, Prop::Left, "360", "360"},
    {Kind::Frame, names::StatusWindowFrame.index, Prop::Top, "3240", "2280"},
    {Kind::Frame, names::StatusWindowFrame.index, Prop::Width, "2055", "4335"},
    {Kind::Frame, names::StatusWindowFrame.index, Prop::Height, "3375", "4335"},
    {Kind::Label, names::StatusWindowContentsLabel.index, Prop::Visible, "hidden", "shown"},
    {Kind::Frame, names::VitcWindowFrame.index, Prop::Left, "2640", "4920"},
    {Kind::Frame, names::VitcWindowFrame.index, Prop::Top, "3240", "3240"},
    {Kind::Slider, names::VitcWindowY.index, Prop::Top, "1080", "720"},
    {Kind::Slider, names::VitcWindowY.index, Prop::Height, "495", "855"},
    {Kind::Slider, names::VitcWindowY.index, Prop::Min, "11", "0"},
    {Kind::Slider, names::VitcWindowY.index, Prop::Max, "19", "19"},
    {Kind::Frame, names::ProgramRatingWindowFrame.index, Prop::Left, "4920", "7200"},
    {Kind::Frame, names::SourceIdWindowFrame.index, Prop::Left, "7200", "9480"},
    {Kind::Frame, names::XdsWindowFrame.index, Prop::Left, "9480", "9480"},
    {Kind::Frame, names::XdsWindowFrame.index, Prop::Top, "3240", "480"},
    // Outside the pages.
    {Kind::Frame, names::InputSelectorFrame.index, Prop::Visible, "hidden", "shown"},
    {Kind::Label, names::CardTypeCaption.index, Prop::Visible, "shown", "shown"},
    {Kind::Label, names::CardTypeCaption.index, Prop::Caption, "Z410QRL", "Z411QRL-PX"},
    {Kind::Label, names::InputCaption.index, Prop::Caption, "", "Input A"},
};

// Checks every non-empty table entry for the card type, then the state outside the table. The ten
// status window checks are visible only on card type 2, status panel 1 names the card, card type 1
// selects page 0 and card type 2 page 1, page 0 is available only on card type 1, and the tab
// strip is always visible. when tags each failure with the switch path.
void expectLayout(Form& form, int cardType, const std::string& when) {
    for (const LayoutRow& row : kLayoutRows) {
        const std::string_view expected = cardType == 1 ? row.cardType1 : row.cardType2;
        if (expected.empty()) continue;
        EXPECT_EQ(read(form, row.kind, row.index, row.prop, row.item), expected)
            << when << ": " << controlName(row.kind, row.index) << " property " << static_cast<int>(row.prop);
    }
    for (ControlId box :
         {names::StatusWindowVideoStatus, names::StatusWindowPictureContentStatus, names::StatusWindowVitcStatus,
          names::StatusWindowVitcSidStatus, names::StatusWindowClosedCaptionsStatus,
          names::StatusWindowProgramRatingStatus, names::StatusWindowAudio1Status, names::StatusWindowAudio2Status,
          names::StatusWindowAudio3Status, names::StatusWindowAudio4Status})
        EXPECT_EQ(form.chk(box).visible(), cardType == 2) << when << ": " << controlName(box.kind, box.index);
    EXPECT_EQ(form.statusPanel(1), cardType == 1 ? "Z410QRL" : "Z411QRL-PX") << when;
    EXPECT_EQ(form.selectedPage(), cardType == 1 ? 0 : 1) << when;
    EXPECT_EQ(form.pageAvailable(0), cardType == 1) << when;
    EXPECT_TRUE(form.tabVisible()) << when;
}

// Covers design to 1, 1 to 2, 2 to 1 and 2 to 2; each must give the full table, so the result
// depends only on the target layout.
TEST(LayoutSwitch, EachCardTypeGivesItsLayoutFromEitherLayout) {
    RelabellingProgram program;
    program.switchTo(1);
    expectLayout(program.form(), 1, "design -> 1");
    program.switchTo(2);
    expectLayout(program.form(), 2, "1 -> 2");
    program.switchTo(1);
    expectLayout(program.form(), 1, "1 -> 2 -> 1");
    program.switchTo(2);
    program.switchTo(2);
    expectLayout(program.form(), 2, "2 -> 2");
}

// Values the layout does not write, or writes only through clamping, follow the
// window's history.
TEST(LayoutSwitch, ValuesAlongTheSwitchOneTwoOne) {
    struct Step {
        int cardType;
        int vitc525, vitc625, headroom12, headroom34, vitcWindowY;
        std::string_view vitcLabel, headroomLabel;
    };
    const Step steps[] = {
        {1, 10, 10, 0, 0, 11, "Line 10", "0 dB"},
        {2, 12, 12, 4, 4, 11, "Line 12", "4 dBu"},
        {1, 12, 12, 4, 4, 11, "Line 12", "4 dB"},
    };
    RelabellingProgram program;
    Form& form = program.form();
    for (const Step& s : steps) {
        program.switchTo(s.cardType);
        SCOPED_TRACE("card type " + std::to_string(s.cardType));
        EXPECT_EQ(form.sld(window::names::VitcLine525).value(), s.vitc525);
        EXPECT_EQ(form.sld(window::names::VitcLine625).value(), s.vitc625);
        EXPECT_EQ(form.sld(window::names::Headroom12).value(), s.headroom12);
        EXPECT_EQ(form.sld(window::names::Headroom34).value(), s.headroom34);
        EXPECT_EQ(form.sld(window::names::VitcWindowY).value(), s.vitcWindowY);
        EXPECT_EQ(form.lbl(names::VitcLine525Value).caption(), s.vitcLabel);
        EXPECT_EQ(form.lbl(window::names::Headroom12Value).caption(), s.headroomLabel);
        EXPECT_EQ(form.lbl(window::names::Headroom34Value).caption(), s.headroomLabel);
    }
}

// Slider writes run in the order of the page procedures, and each change raises its
// event at once.
TEST(LayoutSwitch, SliderChangesFireInTheProceduresOrder) {
    // Collects the sliders of these five pages so events from other pages are ignored.
    RelabellingProgram program;
    std::set<int> mine;
    for (const PageDefinition* page : kMyPages)
        for (const CatalogueRow& row : page->catalogue)
            if (row.kind == Kind::Slider) mine.insert(row.index);
    auto changesOnMyPages = [&] {
        std::vector<std::string> out;
        for (int i : program.events.sliderChanges)
            if (mine.contains(i)) out.push_back(controlName(Kind::Slider, i));
        // Clearing after each read means every call sees only the switch that preceded it.
        program.events.sliderChanges.clear();
        return out;
    };
    program.switchTo(1);
    EXPECT_EQ(changesOnMyPages(), std::vector<std::string>{});
    program.switchTo(2);
    EXPECT_EQ(changesOnMyPages(), (std::vector<std::string>{"VitcLine525", "VitcLine625", "Headroom12",
                                                            "ErrorRegionLevel12", "WarningRegionLevel12", "Headroom34",
                                                            "ErrorRegionLevel34", "WarningRegionLevel34"}));
    // Going back to 1, only the region levels fire. The VITC lines at 12 and the headrooms at 4
    // fit card type 1's ranges, while error 16 and warning 0 lie outside -20..-1 and -40..-2.
    program.switchTo(1);
    EXPECT_EQ(changesOnMyPages(), (std::vector<std::string>{"ErrorRegionLevel12", "WarningRegionLevel12",
                                                            "ErrorRegionLevel34", "WarningRegionLevel34"}));
}

struct VitcCase {
    int start525, start625;
};

void PrintTo(const VitcCase& c, std::ostream* os) { *os << "525 at line " << c.start525 << ", 625 at line " << c.start625; }

class VitcLineClampTest : public ::testing::TestWithParam<VitcCase> {};

// Whatever card type 1 held, including 32 at the maximum and values under card type 2's minimums,
// card type 2 sets both lines to 12. Operator values are then clamped to the new minimums: 10
// becomes 12 on the 525 slider and 6 becomes 8 on the 625 slider.
TEST_P(VitcLineClampTest, DualInputLayoutStartsBothVitcLinesAtTwelve) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(1);
    form.operatorSetSlider(names::VitcLine525, GetParam().start525);
    form.operatorSetSlider(names::VitcLine625, GetParam().start625);
    program.switchTo(2);
    EXPECT_EQ(form.sld(window::names::VitcLine525).value(), 12);
    EXPECT_EQ(form.sld(window::names::VitcLine625).value(), 12);
    EXPECT_EQ(form.lbl(names::VitcLine525Value).caption(), "Line 12");
    EXPECT_EQ(form.lbl(names::VitcLine625Value).caption(), "Line 12");
    form.operatorSetSlider(names::VitcLine525, 10);
    form.operatorSetSlider(names::VitcLine625, 6);
    EXPECT_EQ(form.sld(window::names::VitcLine525).value(), 12);
    EXPECT_EQ(form.sld(window::names::VitcLine625).value(), 8);
}

// Cases are named by both start lines, e.g. Lines10And6.
INSTANTIATE_TEST_SUITE_P(Starts, VitcLineClampTest,
                         ::testing::Values(VitcCase{10, 6}, VitcCase{11, 32}, VitcCase{32, 20}, VitcCase{12, 12}),
                         [](const auto& info) {
                             return "Lines" + std::to_string(info.param.start525) + "And" +
                                    std::to_string(info.param.start625);
                         });

// Card type 1 lowers the minimums to 10 and 6 without moving 20 and 30; setting 0 afterwards
// clamps each slider to its new minimum.
TEST(LayoutSwitch, SingleInputLayoutKeepsVitcLinesAndLowersTheirMinimums) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(2);
    form.operatorSetSlider(names::VitcLine525, 20);
    form.operatorSetSlider(names::VitcLine625, 30);
    program.switchTo(1);
    EXPECT_EQ(form.sld(window::names::VitcLine525).value(), 20);
    EXPECT_EQ(form.sld(window::names::VitcLine625).value(), 30);
    form.operatorSetSlider(names::VitcLine525, 0);
    form.operatorSetSlider(names::VitcLine625, 0);
    EXPECT_EQ(form.sld(window::names::VitcLine525).value(), 10);
    EXPECT_EQ(form.sld(window::names::VitcLine625).value(), 6);
}

// The chosen option of the pedestal pair survives the caption change from On/Off to None/Expected.
TEST(LayoutSwitch, PedestalPairKeepsItsChoiceAcrossCaptions) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(1);
    form.operatorClickOption(names::NtscSetupPedestalOff);
    program.switchTo(2);
    EXPECT_TRUE(form.opt(window::names::NtscSetupPedestalOff).value());
    EXPECT_FALSE(form.opt(window::names::NtscSetupPedestalOn).value());
    EXPECT_EQ(form.opt(window::names::NtscSetupPedestalOff).caption(), "Expected");
}

// 7 and 10 fit card type 2's maximum of 10 and stay as they are when card type 1 raises the
// maximum to 30; only the label unit changes to dB.
TEST(LayoutSwitch, ReferenceLevelsBecomeHeadroomValuesInDecibels) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(2);
    form.operatorSetSlider(names::Headroom12, 7);
    form.operatorSetSlider(names::Headroom34, 10);
    program.switchTo(1);
    EXPECT_EQ(form.sld(window::names::Headroom12).value(), 7);
    EXPECT_EQ(form.sld(window::names::Headroom34).value(), 10);
    EXPECT_EQ(form.sld(window::names::Headroom12).max(), 30);
    EXPECT_EQ(form.lbl(window::names::Headroom12Value).caption(), "7 dB");
    EXPECT_EQ(form.lbl(window::names::Headroom34Value).caption(), "10 dB");
}

// Whatever the single-input layout held, the dual-input layout starts the reference
// levels at 4 and the error levels at 16, with the warning level held at 0; and back.
struct BarGraphCase {
    // name is the case's printed and instantiated name; the other fields are the operator's card
    // type 1 slider values.
    const char* name;
    int headroom12, headroom34, warning12, error12, warning34, error34;
};

void PrintTo(const BarGraphCase& c, std::ostream* os) { *os << c.name; }

class BarGraphSwitchTest : public ::testing::TestWithParam<BarGraphCase> {};

TEST_P(BarGraphSwitchTest, RegionLevelsTakeEachLayoutsStartingValues) {
    const BarGraphCase& c = GetParam();
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(1);
    form.operatorSetSlider(names::Headroom12, c.headroom12);
    form.operatorSetSlider(names::Headroom34, c.headroom34);
    form.operatorSetSlider(names::ErrorRegionLevel12, c.error12);
    form.operatorSetSlider(names::WarningRegionLevel12, c.warning12);
    form.operatorSetSlider(names::ErrorRegionLevel34, c.error34);
    form.operatorSetSlider(names::WarningRegionLevel34, c.warning34);
    // Extremes puts each level at a card type 1 bound and PairPushedTogether sets warning equal to
    // error. In every case, card type 2 overwrites them with its starting values.
    program.switchTo(2);
    expectLayout(form, 2, c.name);
    EXPECT_EQ(form.sld(window::names::Headroom12).value(), 4);
    EXPECT_EQ(form.sld(window::names::Headroom34).value(), 4);
    EXPECT_EQ(form.lbl(window::names::Headroom12Value).caption(), "4 dBu");
    // The error level moves between 0 and 20 only, the warning region starts at 0.
    form.operatorSetSlider(names::ErrorRegionLevel12, 25);
    EXPECT_EQ(form.sld(window::names::ErrorRegionLevel12).value(), 20);
    form.operatorSetSlider(names::ErrorRegionLevel12, -5);
    EXPECT_EQ(form.sld(window::names::ErrorRegionLevel12).value(), 0);
    // With the error level at 0 and the warning level at 0, the warning caption spans "0 to 0".
    EXPECT_EQ(form.lbl(window::names::WarningRegionLevel12Value).caption(), "0 to 0 dBr");
    EXPECT_EQ(form.lbl(window::names::OkRegion12Value).caption(), "< 0 dBr");
    // Back to the single-input layout from an error level at the bottom of its range.
    program.switchTo(1);
    // An error level of 0 is above card type 1's maximum of -1, yet the table expects -6 and -20,
    // so the layout writes its starting values rather than just clamping to -1.
    expectLayout(form, 1, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BarGraphSwitchTest,
    ::testing::Values(BarGraphCase{"Design", 0, 0, -20, -6, -20, -6},
                      BarGraphCase{"Extremes", 30, 0, -40, -20, -2, -1},
                      BarGraphCase{"PairPushedTogether", 25, 12, -4, -4, -3, -3}),
    [](const auto& info) { return std::string(info.param.name); });

// Card type 2 renames item 3 but leaves the selected index alone, so the same choice now reads
// "Default".
TEST(LayoutSwitch, PpmItemTextChangesButTheChoiceStays) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(1);
    form.cbo(window::names::PpmMode12).setListIndex(3);
    program.switchTo(2);
    EXPECT_EQ(form.cbo(window::names::PpmMode12).listIndex(), 3);
    EXPECT_EQ(form.cbo(window::names::PpmMode12).items(), (std::vector<std::string>{"DIN", "BBC", "Nordic N9", "Default"}));
}

// Card type 2 allows Y from 0 to 19. Switching to card type 1 clamps 3 up to its minimum of 11 and
// relabels the value. Card type 2 leaves 17 as it is and accepts 0.
TEST(LayoutSwitch, VitcWindowPositionClampsOnlyForTheSingleInputLayout) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(2);
    form.operatorSetSlider(names::VitcWindowY, 3);
    program.switchTo(1);
    EXPECT_EQ(form.sld(window::names::VitcWindowY).value(), 11);
    EXPECT_EQ(form.lbl(names::VitcWindowYValue).caption(), "11");
    form.operatorSetSlider(names::VitcWindowY, 5);
    EXPECT_EQ(form.sld(window::names::VitcWindowY).value(), 11);
    form.operatorSetSlider(names::VitcWindowY, 17);
    program.switchTo(2);
    EXPECT_EQ(form.sld(window::names::VitcWindowY).value(), 17);
    form.operatorSetSlider(names::VitcWindowY, 0);
    EXPECT_EQ(form.sld(window::names::VitcWindowY).value(), 0);
}

// Card type 1 hides the status window checks without clearing them, so the operator's 1 is still
// there on the way back.
TEST(LayoutSwitch, HiddenStatusWindowChecksKeepTheirValues) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(2);
    form.operatorSetCheck(names::StatusWindowVitcStatus, 1);
    program.switchTo(1);
    EXPECT_FALSE(form.chk(window::names::StatusWindowVitcStatus).visible());
    EXPECT_EQ(form.chk(window::names::StatusWindowVitcStatus).value(), 1);
    program.switchTo(2);
    EXPECT_EQ(form.chk(window::names::StatusWindowVitcStatus).value(), 1);
}

// In each text window the caption over the mode or size pair stands in the frame's
// column of row captions, where the enable list above it and the pair's first option
// start, on both layouts.
TEST(LayoutSwitch, TextWindowChoiceCaptionsStandInTheRowCaptionsColumn) {
    // Each case pairs the first option of a window's mode or size pair with that window's enable
    // combo.
    RelabellingProgram program;
    Form& form = program.form();
    struct Choice {
        ControlId first;
        ControlId enable;
    };
    constexpr Choice kChoices[] = {
        {names::StatusWindowModeNormal, names::StatusWindowEnable},
        {names::VitcWindowSizeNormal, names::VitcWindowEnable},
        {names::ProgramRatingWindowSizeNormal, names::ProgramRatingWindowEnable},
        {names::SourceIdWindowSizeNormal, names::SourceIdWindowEnable},
    };
    for (int cardType : {1, 2}) {
        program.switchTo(cardType);
        for (const Choice& choice : kChoices) {
            SCOPED_TRACE(controlName(choice.first.kind, choice.first.index) + " on layout " + std::to_string(cardType));
            // The option's parent is the borderless group; the group's own parent must be the
            // frame holding the enable combo.
            const int group = form.opt(choice.first).parent();
            ASSERT_EQ(form.fra(group).parent(), form.cbo(choice.enable).parent());
            std::vector<int> captions;
            for (int label : form.indexes(Kind::Label))
                if (form.lbl(label).parent() == group) captions.push_back(label);
            ASSERT_EQ(captions.size(), 1u);
            const int column = form.cbo(choice.enable).geometry().left;
            const int groupLeft = form.fra(group).geometry().left;
            // Captions and options use positions relative to their group, so the group's left is
            // added before comparing with the combo's column.
            EXPECT_EQ(groupLeft + form.lbl(captions[0]).geometry().left, column);
            EXPECT_EQ(groupLeft + form.opt(choice.first).geometry().left, column);
        }
    }
}

// On card type 2, selecting the audio page leaves page 1 selected, since page 0 is unavailable
// there. Back on card type 1, page 0 returns and is selected, and other pages can still be chosen.
TEST(LayoutSwitch, AudioPageIsWithdrawnForTheDualInputCard) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(2);
    form.operatorSelectPage(pages::Audio);
    EXPECT_EQ(form.selectedPage(), 1);
    program.switchTo(1);
    EXPECT_TRUE(form.pageAvailable(0));
    EXPECT_EQ(form.selectedPage(), 0);
    form.operatorSelectPage(pages::WindowSettings);
    EXPECT_EQ(form.selectedPage(), 4);
}

// Page 3 is snapshotted after operator changes and must match after every switch; the 39 caption
// shows its value label is left as the operator set it.
TEST(LayoutSwitch, PositionsPageNeverChanges) {
    RelabellingProgram program;
    Form& form = program.form();
    form.operatorSetSlider(names::LevelBarGraphs34X, 39);
    form.operatorSetSlider(names::PhaseBarGraphs12Y, 0);
    const Snapshot before = snapshot(form, {3});
    for (int cardType : {1, 2, 1}) {
        program.switchTo(cardType);
        EXPECT_EQ(snapshot(form, {3}), before);
    }
    EXPECT_EQ(form.lbl(names::LevelBarGraphs34XValue).caption(), "39");
}

// Another value makes only the writes that do not depend on the card type: the pages
// are shown, no control of these pages changes, and the last page that selects itself
// stays selected.
TEST(LayoutSwitch, AnotherCardTypeOnlyShowsThePages) {
    // Card type 3 matches neither layout. After card type 2 and with the GUI disabled, the five
    // page snapshots and the input selector's visibility stay as they were, and the status panel
    // shows the no-configuration text. The selected page is the last SelectPage found in the
    // common writes of all page definitions, which must be page 4 or later.
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(2);
    EnableGUI(program.form(), false);
    std::vector<Snapshot> before;
    for (int page = 0; page < 5; ++page) before.push_back(snapshot(form, {page}));
    const bool selectorShown = form.fra(window::names::InputSelectorFrame).visible();
    app::ChangeGUIType(program.p(), setup::CardType{3});
    for (int page = 0; page < 5; ++page) EXPECT_EQ(snapshot(form, {page}), before[static_cast<std::size_t>(page)]);
    EXPECT_EQ(form.fra(window::names::InputSelectorFrame).visible(), selectorShown);
    EXPECT_EQ(form.statusPanel(1), "No configuration loaded");
    EXPECT_TRUE(form.tabVisible());
    int lastSelected = -1;
    for (const PageDefinition* page : pageDefinitions())
        for (const PropertyWrite& w : page->common)
            if (w.prop == Prop::SelectPage) lastSelected = w.index;
    EXPECT_EQ(form.selectedPage(), lastSelected);
    EXPECT_GE(lastSelected, 4);
}

// Switching to the card type already shown rewrites its values: the operator's headroom 9 and
// error level 3 go back to 4 and 16, and pages 2 and 4 match the first snapshot.
TEST(LayoutSwitch, RedoingTheShownLayoutWritesItsValuesAgain) {
    RelabellingProgram program;
    Form& form = program.form();
    program.switchTo(2);
    const Snapshot layout = snapshot(form, {2, 4});
    form.operatorSetSlider(names::Headroom12, 9);
    form.operatorSetSlider(names::ErrorRegionLevel12, 3);
    program.switchTo(2);
    EXPECT_EQ(snapshot(form, {2, 4}), layout);
    EXPECT_EQ(form.sld(window::names::Headroom12).value(), 4);
    EXPECT_EQ(form.sld(window::names::ErrorRegionLevel12).value(), 16);
}

// The setup image takes the card type's size and keeps what it had; a format-10 image
// stays whole for the single-input card, whose applier reads it to the end.
struct ResizeCase {
    const char* name;
    // Image length before the switch.
    std::size_t size;
    // Stored in byte 1 when the image has room for it.
    std::uint8_t version;
    int cardType;
    // Image length the switch must leave.
    std::size_t expected;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class SetupResizeTest : public ::testing::TestWithParam<ResizeCase> {};

// Fills the image with 1, 2, 3 and so on (wrapping as uint8), sets byte 0 to 24 and byte 1 to the
// version, then switches. The first min(size, expected) bytes must be unchanged and any tail must
// be zero. For example, SingleToDual keeps 143 bytes and appends 205 zeros to reach 348, while
// DualToSingle cuts 348 down to 143.
TEST_P(SetupResizeTest, KeepsTheContents) {
    const ResizeCase& c = GetParam();
    RelabellingProgram program;
    app::Bytes& image = program.p().state.transSetup;
    image.resize(c.size);
    std::iota(image.begin(), image.end(), std::uint8_t{1});
    image[0] = 24;
    // A one-byte image has no byte 1 to hold the version.
    if (image.size() > 1) image[1] = c.version;
    const app::Bytes original = image;
    program.switchTo(c.cardType);
    ASSERT_EQ(image.size(), c.expected);
    const std::size_t kept = std::min(c.size, c.expected);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(kept), original.begin()));
    EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(kept), image.end(), [](auto b) { return b == 0; }));
}

// Format10ToSingle keeps all 191 bytes, while Format10ToDual pads them to 348; OneByteToSingle
// pads a single byte to 143.
INSTANTIATE_TEST_SUITE_P(
    Images, SetupResizeTest,
    ::testing::Values(ResizeCase{"DualToSingle", 348, 3, 1, 143}, ResizeCase{"SingleToDual", 143, 11, 2, 348},
                      ResizeCase{"SingleToSingle", 143, 11, 1, 143}, ResizeCase{"Format10ToSingle", 191, 10, 1, 191},
                      ResizeCase{"Format10ToDual", 191, 10, 2, 348}, ResizeCase{"OneByteToSingle", 1, 0, 1, 143}),
    [](const auto& info) { return std::string(info.param.name); });

// Card type 2 pads the 191-byte format-10 image to 348, and going back to card type 1 must return
// exactly the original bytes and length.
TEST(LayoutSwitch, Format10ImageSurvivesADetourThroughTheDualLayout) {
    RelabellingProgram program;
    app::Bytes& image = program.p().state.transSetup;
    image.assign(191, 7);
    image[0] = 24;
    image[1] = 10;
    const app::Bytes original = image;
    program.switchTo(2);
    program.switchTo(1);
    EXPECT_EQ(image, original);
}

}  // namespace
}  // namespace panelsmith::window
