/*
 * Tests the window model's Form on a small hand-made catalogue. They cover loading design values,
 * lookups of absent controls, and the rule each control kind keeps on writes: slider clamping,
 * option pairs, three-state checks, list ranges, text lengths, withdrawn pages and the own visible
 * flag. A Recorder attached as the form's event sink logs every event as a string, so each test
 * compares that log with the events a write should and should not raise.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "window/form.h"

namespace panelsmith::window {
namespace {

// A small catalogue: one slider, an option pair in its frame, a check box, a list and
// a text box.
constexpr std::array<std::string_view, 3> kItems = {"A", "B", "C"};
// Option 0 starts selected, and both options sit in borderless frame 2, which sits in frame 1.
// Slider 0 (8..24 at 14) is the one the contract cases write. The list row gives no value, and the
// first test expects it to load with listIndex -1.
constexpr std::array kRows = {
    CatalogueRow{.kind = Kind::Frame, .index = 1, .page = 0},
    CatalogueRow{.kind = Kind::Frame, .index = 2, .page = 0, .parent = 1, .borderless = true},
    CatalogueRow{.kind = Kind::Option, .index = 0, .page = 0, .parent = 2, .caption = "No", .value = 1},
    CatalogueRow{.kind = Kind::Option, .index = 1, .page = 0, .parent = 2, .caption = "Yes"},
    CatalogueRow{.kind = Kind::Slider, .index = 0, .page = 0, .value = 14, .min = 8, .max = 24, .largeChange = 5},
    CatalogueRow{.kind = Kind::Slider, .index = 1, .page = 0, .value = 0, .min = 0, .max = 10},
    CatalogueRow{.kind = Kind::Check, .index = 3, .page = 0},
    CatalogueRow{.kind = Kind::Combo, .index = 4, .page = 0, .items = kItems},
    CatalogueRow{.kind = Kind::Text, .index = 2, .page = 0, .caption = "NO SID"},
};

// Logs each event as "kind index" in firing order. When onSlider is set, it runs inside the
// slider's Change after the entry is logged, so a nested event lands after the outer one.
struct Recorder : FormEvents {
    std::vector<std::string> events;
    std::function<void(int)> onSlider;
    void chkCheckBox_Click(int i) override { events.push_back("check " + std::to_string(i)); }
    void optOptionButton_Click(int i) override { events.push_back("option " + std::to_string(i)); }
    void sldSlider_Change(int i) override {
        events.push_back("slider " + std::to_string(i));
        if (onSlider) onSlider(i);
    }
    void txtTextBox_Change(int i) override { events.push_back("text " + std::to_string(i)); }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.load(kRows);
        form.setEvents(&recorder);
    }
    Form form;
    Recorder recorder;
};

TEST_F(FormTest, LoadsDesignStateWithoutEvents) {
    EXPECT_EQ(form.sld(window::names::PeakOutputLevel12).value(), 14);
    EXPECT_TRUE(form.opt(window::names::SwapChannels12No).value());
    EXPECT_EQ(form.opt(window::names::SwapChannels12No).partner(), 1);
    EXPECT_EQ(form.cbo(window::names::PhaseScalePosition12).listIndex(), -1);
    EXPECT_EQ(form.txt(window::names::DefaultSidMessage).text(), "NO SID");
    EXPECT_TRUE(recorder.events.empty());
}

// Asking for a control the catalogue lacks (slider 62, any label) throws rather than giving a
// default. Loading slider 0's row again after SetUp already loaded it throws too.
TEST_F(FormTest, MissingControlFailsLoudly) {
    EXPECT_THROW(form.sld(62), std::logic_error);
    EXPECT_THROW(form.lbl(0), std::logic_error);
    EXPECT_THROW(form.load(std::span(kRows).subspan(4, 1)), std::logic_error);
}

// One ordered list of property writes to slider 0, with the range, value and Change-event count
// expected after all of them.
struct SliderCase {
    const char* name;
    std::vector<PropertyWrite> writes;
    int min, max, value;
    int changeEvents;
};

void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class SliderContractTest : public FormTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderContractTest, ClampsAndFiresOnlyOnRealChange) {
    const SliderCase& c = GetParam();
    form.apply(c.writes);
    EXPECT_EQ(form.sld(window::names::PeakOutputLevel12).min(), c.min);
    EXPECT_EQ(form.sld(window::names::PeakOutputLevel12).max(), c.max);
    EXPECT_EQ(form.sld(window::names::PeakOutputLevel12).value(), c.value);
    EXPECT_EQ(static_cast<int>(recorder.events.size()), c.changeEvents);
}

// Shorthand for a write to slider index 0, the slider every contract case checks.
PropertyWrite sw(Prop prop, int value) { return {Kind::Slider, 0, prop, value}; }

// Writes run in order, each clamps the value into the current range, and an event fires only when
// the value actually moves. In MaxThenMinThenValue, Max 40 keeps 14 with no event, Min 30 drags 14
// up to 30 (event 1), and Value 35 lies inside 30..40 (event 2). In RangeAroundValueKeepsIt, 14
// stays inside 10..20, so no event fires.
INSTANTIATE_TEST_SUITE_P(
    Writes, SliderContractTest,
    ::testing::Values(
        SliderCase{"SameValue", {sw(Prop::Value, 14)}, 8, 24, 14, 0},
        SliderCase{"NewValue", {sw(Prop::Value, 20)}, 8, 24, 20, 1},
        SliderCase{"ValueAboveMax", {sw(Prop::Value, 99)}, 8, 24, 24, 1},
        SliderCase{"ValueBelowMin", {sw(Prop::Value, -5)}, 8, 24, 8, 1},
        SliderCase{"MinAboveValueMovesValue", {sw(Prop::Min, 16)}, 16, 24, 16, 1},
        SliderCase{"MaxBelowValueMovesValue", {sw(Prop::Max, 10)}, 8, 10, 10, 1},
        SliderCase{"RangeAroundValueKeepsIt", {sw(Prop::Min, 10), sw(Prop::Max, 20)}, 10, 20, 14, 0},
        SliderCase{"ValueThenMin", {sw(Prop::Value, 12), sw(Prop::Min, 12)}, 12, 24, 12, 1},
        SliderCase{"MinThenValueBelow", {sw(Prop::Min, 12), sw(Prop::Value, 10)}, 12, 24, 12, 1},
        SliderCase{"MaxThenMinThenValue", {sw(Prop::Max, 40), sw(Prop::Min, 30), sw(Prop::Value, 35)}, 30, 40, 35, 2}),
    [](const auto& info) { return info.param.name; });

// A Change handler may write another slider. Writing 18 sets the second slider to 18 - 8 = 10 from
// within the event, and that nested Change is logged second.
TEST_F(FormTest, SliderChangeHandlerMayWriteAnotherSlider) {
    recorder.onSlider = [this](int i) {
        if (i == 0) form.sld(window::names::PeakOutputLevel34).setValue(form.sld(window::names::PeakOutputLevel12).value() - 8);
    };
    form.sld(window::names::PeakOutputLevel12).setValue(18);
    EXPECT_EQ(form.sld(window::names::PeakOutputLevel34).value(), 10);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"slider 0", "slider 1"}));
}

// A true write selects the option, clears its partner and fires Click even when the option is
// already selected. A false write clears only this option, leaves the pair with none selected and
// fires nothing.
TEST_F(FormTest, OptionPairClearsPartnerAndClicksOnEveryTrueWrite) {
    form.opt(window::names::SwapChannels12Yes).setValue(true);
    EXPECT_TRUE(form.opt(window::names::SwapChannels12Yes).value());
    EXPECT_FALSE(form.opt(window::names::SwapChannels12No).value());
    form.opt(window::names::SwapChannels12Yes).setValue(true);  // already selected: Click again
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"option 1", "option 1"}));
    form.opt(window::names::SwapChannels12Yes).setValue(false);  // neither selected, no event
    EXPECT_FALSE(form.opt(window::names::SwapChannels12No).value());
    EXPECT_FALSE(form.opt(window::names::SwapChannels12Yes).value());
    EXPECT_EQ(recorder.events.size(), 2u);
    form.operatorClickOption(0);
    EXPECT_TRUE(form.opt(window::names::SwapChannels12No).value());
    EXPECT_EQ(recorder.events.back(), "option 0");
}

// Values 0, 1 and 2 are accepted and 3 throws. The sequence 1, 1, 2, 0 gives three Clicks because
// the repeated 1 changes nothing.
TEST_F(FormTest, CheckBoxTakesThreeValuesAndClicksOnChange) {
    for (int v : {1, 1, 2, 0}) form.chk(window::names::Fault1AudioFormatErrors).setValue(v);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"check 3", "check 3", "check 3"}));
    EXPECT_THROW(form.chk(window::names::Fault1AudioFormatErrors).setValue(3), std::invalid_argument);
}

// Index 2 is the last of three items; 3 is out of range and throws, and neither write logs an
// event.
TEST_F(FormTest, ListIndexWritesRaiseNoEventAndStayInRange) {
    form.cbo(window::names::PhaseScalePosition12).setListIndex(2);
    EXPECT_EQ(form.cbo(window::names::PhaseScalePosition12).listIndex(), 2);
    EXPECT_THROW(form.cbo(window::names::PhaseScalePosition12).setListIndex(3), std::invalid_argument);
    EXPECT_TRUE(recorder.events.empty());
}

// A program write keeps a whole 16-byte text field; the operator types 15 characters.
TEST_F(FormTest, TextWritesKeepSixteenCharactersAndFireOnDifference) {
    // The 20 characters are cut to 16, and because this differs from "NO SID" it logs the only
    // event.
    form.txt(window::names::DefaultSidMessage).setText("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(form.txt(window::names::DefaultSidMessage).text(), "ABCDEFGHIJKLMNOP");
    form.txt(window::names::DefaultSidMessage).setText("ABCDEFGHIJKLMNOPXYZ");  // same first 16: no change
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"text 2"}));
}

// An edit never makes a text longer than 15 characters, whatever the box held: a
// 16-character text from an image stays whole only until the operator edits it.
TEST_F(FormTest, TypingAndPastingStopAtFifteenCharacters) {
    struct Case {
        const char* held;
        const char* typed;
        const char* kept;
    };
    // Each case sets the held text by a program write and then types over it. The result keeps at
    // most the first 15 typed characters, even when a held 16-character text is typed back with
    // one more letter.
    const Case cases[] = {
        {"NO SID", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"NO SID", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGH-JKLMNOP", "ABCDEFGH-JKLMNO"},
        {"ABCDEFGHIJKLMNOP", "QRSTUVWXYZ0123456789", "QRSTUVWXYZ01234"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    };
    for (const Case& c : cases) {
        form.txt(window::names::DefaultSidMessage).setText(c.held);
        form.operatorSetText(2, c.typed);
        EXPECT_EQ(form.txt(window::names::DefaultSidMessage).text(), c.kept) << c.held << " + " << c.typed;
    }
    // Once shortened, it stays within 15.
    form.operatorSetText(2, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(form.txt(window::names::DefaultSidMessage).text(), "ABCDEFGHIJKLMNO");
}

// Withdrawing page 0 blocks only operator selection: the operator's click leaves page 1 selected,
// while the program's selectPage still reaches page 0.
TEST_F(FormTest, WithdrawnPageCannotBeOpenedByTheOperator) {
    form.setPageAvailable(0, false);
    form.selectPage(1);
    form.operatorSelectPage(0);
    EXPECT_EQ(form.selectedPage(), 1);
    form.selectPage(0);  // the program still can
    EXPECT_EQ(form.selectedPage(), 0);
}

// Hiding frame 1 leaves its child frame and option reporting visible, because visible() reads only
// each control's own flag. Whether a control is really shown needs a walk up through its frames.
TEST_F(FormTest, VisibleIsTheControlsOwnFlag) {
    form.fra(1).setVisible(false);
    EXPECT_TRUE(form.fra(2).visible());
    EXPECT_TRUE(form.opt(window::names::SwapChannels12No).visible());
}

}  // namespace
}  // namespace panelsmith::window
