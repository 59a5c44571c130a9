#include "app/events.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "window/late_pages_support.h"

namespace panelsmith::app {
namespace {

using namespace window::testing;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using window::CatalogueRow;
using window::Control;
using window::controlName;
using window::Form;
using window::kBlack;
using window::kButtonFace;
using window::Kind;
using window::Prop;
using window::PropertyWrite;
using window::rgb;

// What a control shows after an event, on each card type.
struct Expect {
    Kind kind;
    int index;
    Prop prop;  ///< Visible or Width
    int cardType1;
    int cardType2;
};

struct VisibilityCase {
    const char* name;
    std::vector<PropertyWrite> before;  ///< program writes that set the scene
    PropertyWrite action;               ///< the write whose event is under test
    std::vector<Expect> after;
};
void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }


int read(Form& form, const Expect& e) {
    const Control& c = form.control(e.kind, e.index);
    return e.prop == Prop::Width ? c.geometry().width : static_cast<int>(c.visible());
}

class VisibilityTest : public LayoutTest, public ::testing::WithParamInterface<std::tuple<int, VisibilityCase>> {};

TEST_P(VisibilityTest, DependentControlsFollowTheValue) {
    const auto& [cardType, c] = GetParam();
    layOut(cardType);
    form().apply(c.before);
    form().apply(c.action);
    for (const Expect& e : c.after) {
        SCOPED_TRACE(controlName(e.kind, e.index));
        EXPECT_EQ(read(form(), e), cardType == 1 ? e.cardType1 : e.cardType2);
    }
}

constexpr PropertyWrite select(int option) { return {Kind::Option, option, Prop::Value, 1}; }
constexpr PropertyWrite tick(int box, int value) { return {Kind::Check, box, Prop::Value, value}; }
constexpr PropertyWrite show(Kind kind, int index, bool on) { return {kind, index, Prop::Visible, on ? 1 : 0}; }
constexpr PropertyWrite width(int frame, int twips) { return {Kind::Frame, frame, Prop::Width, twips}; }

Expect shownOn(Kind kind, int index, bool one, bool two) { return {kind, index, Prop::Visible, one, two}; }

const VisibilityCase kVisibilityCases[] = {
    {"EdhFieldsShowsSlider", {select(31)}, select(30),
     {shownOn(Kind::Slider, 40, true, true), shownOn(Kind::Label, 122, true, true)}},
    {"EdhOffHidesSlider", {select(30)}, select(31),
     {shownOn(Kind::Slider, 40, false, false), shownOn(Kind::Label, 122, false, false)}},
    // The layout hides the EDH slider; selecting the chosen option again shows it, as
    // an applied image relies on.
    {"EdhFieldsAgainAfterHiding", {select(30), show(Kind::Slider, 40, false), show(Kind::Label, 122, false)},
     select(30), {shownOn(Kind::Slider, 40, true, true), shownOn(Kind::Label, 122, true, true)}},
    {"Fault1FramesShowsSlider", {select(40)}, select(41),
     {shownOn(Kind::Slider, 54, true, true), shownOn(Kind::Label, 153, true, true)}},
    {"Fault1UntilResetHidesSlider", {select(41)}, select(40),
     {shownOn(Kind::Slider, 54, false, false), shownOn(Kind::Label, 153, false, false)}},
    {"Fault2FramesShowsSlider", {select(47)}, select(46),
     {shownOn(Kind::Slider, 55, true, true), shownOn(Kind::Label, 154, true, true)}},
    {"Fault2UntilResetHidesSlider", {select(46)}, select(47),
     {shownOn(Kind::Slider, 55, false, false), shownOn(Kind::Label, 154, false, false)}},
    {"StatusLogEnable", {select(59)}, select(58),
     {shownOn(Kind::Combo, 32, false, true), {Kind::Frame, 55, Prop::Width, 4455, 5655}}},
    {"StatusLogDisable", {select(58), show(Kind::Combo, 32, true), width(55, 5655)}, select(59),
     {shownOn(Kind::Combo, 32, true, false), {Kind::Frame, 55, Prop::Width, 5655, 4455}}},
    {"OtherOptionChangesNothing", {select(41), select(30)}, select(42),
     {shownOn(Kind::Slider, 54, true, true), shownOn(Kind::Slider, 40, true, true)}},
    {"Fault1LossOfAudioTicked", {tick(1, 0)}, tick(1, 1), {shownOn(Kind::Combo, 19, true, false)}},
    {"Fault1LossOfAudioUnticked", {tick(1, 1), show(Kind::Combo, 19, true)}, tick(1, 0),
     {shownOn(Kind::Combo, 19, false, true)}},
    {"Fault1GreyKeepsListShown", {tick(1, 1), show(Kind::Combo, 19, true)}, tick(1, 2),
     {shownOn(Kind::Combo, 19, true, true)}},
    {"Fault1GreyKeepsListHidden", {tick(1, 0)}, tick(1, 2), {shownOn(Kind::Combo, 19, false, false)}},
    {"Fault2LossOfAudioTicked", {tick(40, 0)}, tick(40, 1), {shownOn(Kind::Combo, 20, true, false)}},
    {"Fault2LossOfAudioUnticked", {tick(40, 1), show(Kind::Combo, 20, true)}, tick(40, 0),
     {shownOn(Kind::Combo, 20, false, true)}},
    {"OtherBoxChangesNothing", {tick(1, 0)}, tick(0, 1),
     {shownOn(Kind::Combo, 19, false, false), shownOn(Kind::Combo, 20, true, false)}},
};

INSTANTIATE_TEST_SUITE_P(Table, VisibilityTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::ValuesIn(kVisibilityCases)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "_CardType" +
                                    std::to_string(std::get<0>(info.param));
                         });

// Every change of a slider, by the operator, a drag or a program write (clamping
// included), relabels it.
TEST_F(LayoutTest, SliderChangesAndScrollsRelabel) {
    layOut(1);
    form().operatorSetSlider(54, 100);
    EXPECT_EQ(form().lbl(window::names::Fault1DurationValue).caption(), "100 frames");
    form().operatorScrollSlider(49, 256);
    EXPECT_EQ(form().lbl(window::names::LossOfClosedCaptioningDurationValue).caption(), "512 seconds");
    form().sld(window::names::StatusLogPollRate).setValue(99);
    EXPECT_EQ(form().lbl(175).caption(), "60 minutes");
    layOut(2);
    EXPECT_EQ(form().lbl(window::names::AudioOverLevelValue).caption(), "16.00 dBr");
}

// The colour buttons live on the bar-graph settings page; a stand-in keeps these tests
// independent of that page's catalogue.
class ColourButtonTest : public LayoutTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        const int index = GetParam();
        if (!form().has(Kind::Command, index)) {
            const std::array row = {CatalogueRow{.kind = Kind::Command, .index = index, .page = 2}};
            form().load(row);
        }
        form().cmd(index).setBackColor(kRed);
    }
    static constexpr std::uint32_t kRed = rgb(191, 0, 0);
};

TEST_P(ColourButtonTest, CancelKeepsTheColour) {
    fixture.platform.colourDialog.next.reset();
    form().operatorClickCommand(GetParam());
    EXPECT_EQ(fixture.platform.colourDialog.lastSeed, kRed);
    EXPECT_EQ(form().cmd(GetParam()).backColor(), kRed);
}

TEST_P(ColourButtonTest, ChosenColourIsApplied) {
    fixture.platform.colourDialog.next = rgb(1, 2, 3);
    form().operatorClickCommand(GetParam());
    EXPECT_EQ(form().cmd(GetParam()).backColor(), rgb(1, 2, 3));
    EXPECT_TRUE(fixture.platform.messageBox.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, ColourButtonTest, ::testing::Range(0, 6),
                         [](const auto& info) { return "ColourButton" + std::to_string(info.param); });

struct FailingColourDialog : platform::ColourDialog {
    std::uint32_t choose(std::uint32_t) override { throw std::runtime_error("no dialog"); }
};

TEST(ColourButtonFailureTest, DialogFailureChangesNothingAndSaysNothing) {
    fakes::FakePlatform fake;
    FailingColourDialog dialog;
    platform::Services services{fake.messageBox, fake.clock,    fake.clock,  fake.clock, fake.settings,
                                fake.fileDialogs, dialog,        fake.launcher, fake.serial, fake.files};
    app::Program program(services);
    if (!program.form.has(Kind::Command, 3)) {
        const std::array row = {CatalogueRow{.kind = Kind::Command, .index = 3, .page = 2}};
        program.form.load(row);
    }
    program.form.cmd(window::names::OkRegionColour34).setBackColor(rgb(0, 191, 0));
    EXPECT_NO_THROW(program.form.operatorClickCommand(3));
    EXPECT_EQ(program.form.cmd(window::names::OkRegionColour34).backColor(), rgb(0, 191, 0));
    EXPECT_TRUE(fake.messageBox.shown.empty());
}

TEST_F(LayoutTest, RestoreAnsweredNoChangesNothing) {
    layOut(1);
    fixture.p().state.transSetup = {24, 11, 1, 2, 3};
    const Snapshot before = snapshot(form(), {5, 6, 7, 8, 9});
    fixture.platform.messageBox.answerNext(MessageAnswer::No);
    form().operatorClickCommand(8);
    const auto& shown = fixture.platform.messageBox.shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Restore QRL card to default settings?  Current settings in QRL Panelsmith will be lost.");
    EXPECT_EQ(shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(fixture.p().state.transSetup, (app::Bytes{24, 11, 1, 2, 3}));
    EXPECT_TRUE(fixture.platform.serial.opened.empty());
    EXPECT_TRUE(fixture.platform.serial.written.empty());
    EXPECT_EQ(differences(before, snapshot(form(), {5, 6, 7, 8, 9})), std::vector<std::string>{});
}

class InputSwitchTest : public LayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(InputSwitchTest, TheInputAlreadyShownBuildsAndAppliesNothing) {
    layOut(2);
    const int shownButton = GetParam();
    const int otherButton = shownButton == 10 ? 11 : 10;
    form().cmd(shownButton).setBackColor(kBlack);
    form().cmd(otherButton).setBackColor(kButtonFace);
    form().lbl(window::names::InputCaption).setCaption(shownButton == 10 ? "Input A" : "Input B");
    fixture.p().state.setupVersionZ411 = 2;
    fixture.p().state.transSetup.assign(348, 7);
    form().operatorClickCommand(shownButton);
    EXPECT_EQ(fixture.p().state.setupVersionZ411, 2);
    EXPECT_EQ(fixture.p().state.transSetup, app::Bytes(348, 7));
    EXPECT_EQ(form().cmd(shownButton).backColor(), kBlack);
    EXPECT_EQ(form().cmd(otherButton).backColor(), kButtonFace);
    EXPECT_EQ(form().lbl(window::names::InputCaption).caption(), shownButton == 10 ? "Input A" : "Input B");
}

INSTANTIATE_TEST_SUITE_P(Buttons, InputSwitchTest, ::testing::Values(10, 11),
                         [](const auto& info) { return std::string(info.param == 10 ? "InputA" : "InputB"); });

// The text boxes: each pass that removed something tells the operator once; the
// nested passes run inside the write, so their messages come first.
struct BoxCase {
    const char* name;
    int box;
    std::string typed;
    std::string kept;
    int messages;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }


class TextBoxFilterTest : public ::testing::TestWithParam<BoxCase> {
protected:
    fakes::ProgramFixture fixture;
};

TEST_P(TextBoxFilterTest, RemovesInvalidCharactersPassByPass) {
    const BoxCase& c = GetParam();
    fixture.form().operatorSetText(c.box, c.typed);
    EXPECT_EQ(fixture.form().txt(c.box).text(), c.kept);
    const auto& shown = fixture.platform.messageBox.shown;
    ASSERT_EQ(static_cast<int>(shown.size()), c.messages);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, "Invalid character");
        EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxFilterTest,
    ::testing::Values(BoxCase{"ValidText", 0, "NO VIDEO", "NO VIDEO", 0},
                      BoxCase{"OneControlCharacter", 0, "NO\tVIDEO", "NOVIDEO", 1},
                      BoxCase{"TwoDifferentSideBySide", 1, "AUDIO\x01\x02" "ERR", "AUDIOERR", 2},
                      BoxCase{"ThreeDifferentSideBySideTakeTwoPasses", 0, "\x01\x02\x03" "VID", "VID", 2},
                      BoxCase{"SameOneTwiceInOnePass", 3, "Z4\x01" "10\x01", "Z410", 1},
                      BoxCase{"InputBCardIdToo", 4, "CARD\x80" "B", "CARDB", 1}),
    [](const auto& info) { return info.param.name; });

TEST(TextBoxFilter, ProgramWritesAreFilteredLikeTyping) {
    fakes::ProgramFixture fixture;
    fixture.form().txt(window::names::Fault2Message).setText("AUDIO\x02\x03");
    EXPECT_EQ(fixture.form().txt(window::names::Fault2Message).text(), "AUDIO");
    EXPECT_EQ(fixture.platform.messageBox.shown.size(), 2u);
}

}  // namespace
}  // namespace panelsmith::app
