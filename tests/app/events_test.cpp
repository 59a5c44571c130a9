/*
 * Tests how the form reacts to writes and operator actions. Option and check-box writes show or
 * hide dependent controls or resize a frame, and slider changes relabel their value label. Colour
 * buttons go through the colour dialog, the restore and input buttons must leave state alone in
 * the cases shown, and text boxes strip invalid characters with one message per pass. Most tests
 * lay the form out for a card type through LayoutTest, set a scene with direct writes, do one
 * action, then read controls and the records of the fake platform's message box, colour dialog and
 * serial port. The visibility cases form one table that runs on both card types, and each expected
 * value carries one number per card type.
 */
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
namespace names = window::names;
using window::Prop;
using window::PropertyWrite;
using window::rgb;

// What a control shows after an event, on each card type.
struct Expect {
    // Kind and index pick the control that read() inspects after the action.
    Kind kind;
    int index;
    // Any prop other than Width is read as visibility by read(), so rows use Visible or Width
    // only.
    Prop prop;  ///< Visible or Width
    // Expected value on card type 1 and on card type 2: 0 or 1 for Visible, twips for Width; the
    // test picks one by the type it laid out.
    int cardType1;
    int cardType2;
};

// One table row: the before writes are applied in order, then the action, then every Expect is
// checked against the laid-out card type.
struct VisibilityCase {
    const char* name;
    std::vector<PropertyWrite> before;  ///< program writes that set the scene
    PropertyWrite action;               ///< the write whose event is under test
    // Only the controls listed here are checked; others may change freely.
    std::vector<Expect> after;
};
// Lets gtest print a case by its name instead of dumping the struct's bytes in failure output.
void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }


// Returns the frame width in twips for Width, otherwise the visible flag as 0 or 1, so it compares
// directly with Expect's integers.
int read(Form& form, const Expect& e) {
    const Control& c = form.control(e.kind, e.index);
    return e.prop == Prop::Width ? c.geometry().width : static_cast<int>(c.visible());
}

// The parameter is a (card type, case) pair; Combine below runs every case once on type 1 and once
// on type 2.
class VisibilityTest : public LayoutTest, public ::testing::WithParamInterface<std::tuple<int, VisibilityCase>> {};

TEST_P(VisibilityTest, DependentControlsFollowTheValue) {
    const auto& [cardType, c] = GetParam();
    // The layout runs first, so the scene writes land on controls already placed for this card
    // type.
    layOut(cardType);
    // The scene goes through apply just like the action, so its own events fire too; a later show
    // write can undo what an earlier select showed.
    form().apply(c.before);
    form().apply(c.action);
    for (const Expect& e : c.after) {
        // Names the control in any failure, since one case checks several.
        SCOPED_TRACE(controlName(e.kind, e.index));
        // For example StatusLogEnable on type 2 expects Width 5655, and on type 1 expects 4455.
        EXPECT_EQ(read(form(), e), cardType == 1 ? e.cardType1 : e.cardType2);
    }
}

// Writes Value 1, selecting the option; no helper writes 0, so a case moves away from an option
// only by selecting another.
constexpr PropertyWrite select(window::ControlId option) { return {option.kind, option.index, Prop::Value, 1}; }
// Writes any value to a check box; the table uses 0, 1 and 2, with 2 in the cases named Grey.
constexpr PropertyWrite tick(window::ControlId box, int value) { return {box.kind, box.index, Prop::Value, value}; }
// Writes Visible directly, bypassing any event logic that would set it.
constexpr PropertyWrite show(window::ControlId c, bool on) { return {c.kind, c.index, Prop::Visible, on ? 1 : 0}; }
constexpr PropertyWrite width(window::ControlId frame, int twips) {
    return {frame.kind, frame.index, Prop::Width, twips};
}

// The bools become 1 and 0 on aggregate initialisation, matching what read() returns for Visible.
Expect shownOn(window::ControlId c, bool one, bool two) { return {c.kind, c.index, Prop::Visible, one, two}; }

// Some rows expect a change on one card type only: the status-log channels and frame width follow
// the option only on type 2, and the loss-of-audio lists follow their boxes only on type 1. In
// those rows the other type's expected value equals what the scene set, so it must stay untouched.
const VisibilityCase kVisibilityCases[] = {
    {"EdhFieldsShowsSlider",
     {select(names::EdhErrorDurationOff)},
     select(names::EdhErrorDurationFields),
     {shownOn(names::EdhErrorDuration, true, true), shownOn(names::EdhErrorDurationValue, true, true)}},
    {"EdhOffHidesSlider",
     {select(names::EdhErrorDurationFields)},
     select(names::EdhErrorDurationOff),
     {shownOn(names::EdhErrorDuration, false, false), shownOn(names::EdhErrorDurationValue, false, false)}},
    // The layout hides the EDH slider; selecting the chosen option again shows it, as
    // an applied image relies on.
    {"EdhFieldsAgainAfterHiding",
     {select(names::EdhErrorDurationFields), show(names::EdhErrorDuration, false),
      show(names::EdhErrorDurationValue, false)},
     select(names::EdhErrorDurationFields),
     {shownOn(names::EdhErrorDuration, true, true), shownOn(names::EdhErrorDurationValue, true, true)}},
    {"Fault1FramesShowsSlider",
     {select(names::Fault1DurationUntilReset)},
     select(names::Fault1DurationFrames),
     {shownOn(names::Fault1Duration, true, true), shownOn(names::Fault1DurationValue, true, true)}},
    {"Fault1UntilResetHidesSlider",
     {select(names::Fault1DurationFrames)},
     select(names::Fault1DurationUntilReset),
     {shownOn(names::Fault1Duration, false, false), shownOn(names::Fault1DurationValue, false, false)}},
    {"Fault2FramesShowsSlider",
     {select(names::Fault2DurationUntilReset)},
     select(names::Fault2DurationFrames),
     {shownOn(names::Fault2Duration, true, true), shownOn(names::Fault2DurationValue, true, true)}},
    {"Fault2UntilResetHidesSlider",
     {select(names::Fault2DurationFrames)},
     select(names::Fault2DurationUntilReset),
     {shownOn(names::Fault2Duration, false, false), shownOn(names::Fault2DurationValue, false, false)}},
    {"StatusLogEnable",
     {select(names::StatusLogDisable)},
     select(names::StatusLogEnable),
     {shownOn(names::StatusLogChannels, false, true),
      {Kind::Frame, names::StatusLogFrame.index, Prop::Width, 4455, 5655}}},
    {"StatusLogDisable",
     {select(names::StatusLogEnable), show(names::StatusLogChannels, true), width(names::StatusLogFrame, 5655)},
     select(names::StatusLogDisable),
     {shownOn(names::StatusLogChannels, true, false),
      {Kind::Frame, names::StatusLogFrame.index, Prop::Width, 5655, 4455}}},
    {"OtherOptionChangesNothing",
     {select(names::Fault1DurationFrames), select(names::EdhErrorDurationFields)},
     select(names::Fault1ModeDisable),
     {shownOn(names::Fault1Duration, true, true), shownOn(names::EdhErrorDuration, true, true)}},
    {"Fault1LossOfAudioTicked",
     {tick(names::Fault1LossOfAudio, 0)},
     tick(names::Fault1LossOfAudio, 1),
     {shownOn(names::Fault1LossOfAudioChannels, true, false)}},
    {"Fault1LossOfAudioUnticked",
     {tick(names::Fault1LossOfAudio, 1), show(names::Fault1LossOfAudioChannels, true)},
     tick(names::Fault1LossOfAudio, 0),
     {shownOn(names::Fault1LossOfAudioChannels, false, true)}},
    {"Fault1GreyKeepsListShown",
     {tick(names::Fault1LossOfAudio, 1), show(names::Fault1LossOfAudioChannels, true)},
     tick(names::Fault1LossOfAudio, 2),
     {shownOn(names::Fault1LossOfAudioChannels, true, true)}},
    {"Fault1GreyKeepsListHidden",
     {tick(names::Fault1LossOfAudio, 0)},
     tick(names::Fault1LossOfAudio, 2),
     {shownOn(names::Fault1LossOfAudioChannels, false, false)}},
    {"Fault2LossOfAudioTicked",
     {tick(names::Fault2LossOfAudio, 0)},
     tick(names::Fault2LossOfAudio, 1),
     {shownOn(names::Fault2LossOfAudioChannels, true, false)}},
    {"Fault2LossOfAudioUnticked",
     {tick(names::Fault2LossOfAudio, 1), show(names::Fault2LossOfAudioChannels, true)},
     tick(names::Fault2LossOfAudio, 0),
     {shownOn(names::Fault2LossOfAudioChannels, false, true)}},
    {"OtherBoxChangesNothing",
     {tick(names::Fault1LossOfAudio, 0)},
     tick(names::Fault1ActivePictureEdhErrors, 1),
     {shownOn(names::Fault1LossOfAudioChannels, false, false), shownOn(names::Fault2LossOfAudioChannels, true, false)}},
};

// Every case runs on both card types, for example EdhFieldsShowsSlider_CardType1 and
// EdhFieldsShowsSlider_CardType2.
INSTANTIATE_TEST_SUITE_P(Table, VisibilityTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::ValuesIn(kVisibilityCases)),
                         [](const auto& info) {
                             // Builds the test name from the case name and the card-type number.
                             return std::string(std::get<1>(info.param).name) + "_CardType" +
                                    std::to_string(std::get<0>(info.param));
                         });

// Every change of a slider, by the operator, a drag or a program write (clamping
// included), relabels it.
TEST_F(LayoutTest, SliderChangesAndScrollsRelabel) {
    // Card type 1 holds the Fault 1 and closed-captioning sliders used first.
    layOut(1);
    // Operator set: a value of 100 labels as 100 frames.
    form().operatorSetSlider(names::Fault1Duration, 100);
    EXPECT_EQ(form().lbl(names::Fault1DurationValue).caption(), "100 frames");
    // A scroll of 256 labels as 512 seconds, so this label does not show the raw slider value.
    form().operatorScrollSlider(names::LossOfClosedCaptioningDuration, 256);
    EXPECT_EQ(form().lbl(names::LossOfClosedCaptioningDurationValue).caption(), "512 seconds");
    // A program write of 99 lands past the top; the label reads 60 minutes, the clamped value, and
    // not 99.
    form().sld(names::StatusLogPollRate).setValue(99);
    EXPECT_EQ(form().lbl(names::StatusLogPollRateValue).caption(), "60 minutes");
    // Laying out type 2 relabels with no slider change at all; the over-level label already reads
    // 16.00 dBr.
    layOut(2);
    EXPECT_EQ(form().lbl(names::AudioOverLevelValue).caption(), "16.00 dBr");
}

// The colour buttons live on the bar-graph settings page; a stand-in keeps these tests
// independent of that page's catalogue.
class ColourButtonTest : public LayoutTest, public ::testing::WithParamInterface<int> {
protected:
    // Loads a command row on page 2 only when the form lacks the button, so a catalogue that
    // already has it is not loaded twice.
    void SetUp() override {
        const int index = GetParam();
        if (!form().has(Kind::Command, index)) {
            const std::array row = {CatalogueRow{.kind = Kind::Command, .index = index, .page = 2}};
            form().load(row);
        }
        // Red is painted before every test, so both outcomes can be seen: red kept, or the chosen
        // colour applied.
        form().cmd(index).setBackColor(kRed);
    }
    // A colour no test picks in the dialog, so a kept colour cannot be confused with a chosen one.
    static constexpr std::uint32_t kRed = rgb(191, 0, 0);
};

TEST_P(ColourButtonTest, CancelKeepsTheColour) {
    // An empty next makes the fake dialog answer as if cancelled.
    fixture.platform.colourDialog.next.reset();
    form().operatorClickCommand(GetParam());
    // The dialog is seeded with the button's current back colour.
    EXPECT_EQ(fixture.platform.colourDialog.lastSeed, kRed);
    EXPECT_EQ(form().cmd(GetParam()).backColor(), kRed);
}

TEST_P(ColourButtonTest, ChosenColourIsApplied) {
    // The fake dialog returns this colour on the next choose.
    fixture.platform.colourDialog.next = rgb(1, 2, 3);
    form().operatorClickCommand(GetParam());
    EXPECT_EQ(form().cmd(GetParam()).backColor(), rgb(1, 2, 3));
    // A successful choice shows no message box.
    EXPECT_TRUE(fixture.platform.messageBox.shown.empty());
}

// Runs both tests for command indices 0 to 5, named ColourButton0 to ColourButton5.
INSTANTIATE_TEST_SUITE_P(Buttons, ColourButtonTest, ::testing::Range(0, 6),
                         [](const auto& info) { return "ColourButton" + std::to_string(info.param); });

struct FailingColourDialog : platform::ColourDialog {
    // Every call throws, as a dialog that cannot open would.
    std::uint32_t choose(std::uint32_t) override { throw std::runtime_error("no dialog"); }
};

// Builds the application by hand because the fixture's services cannot swap in the throwing
// dialog; every other service is the fake platform's, with the fake clock passed for all three
// clock slots.
TEST(ColourButtonFailureTest, DialogFailureChangesNothingAndSaysNothing) {
    fakes::FakePlatform fake;
    FailingColourDialog dialog;
    platform::Services services{fake.messageBox, fake.clock,    fake.clock,  fake.clock, fake.settings,
                                fake.fileDialogs, dialog,        fake.launcher, fake.serial, fake.files};
    app::Application application(services);
    app::Program& program = application.program();
    // Loads a command row on page 2 only when the form lacks the button, as in ColourButtonTest.
    if (!program.form.has(Kind::Command, names::OkRegionColour34.index)) {
        const std::array row = {CatalogueRow{.kind = Kind::Command, .index = 3, .page = 2}};
        program.form.load(row);
    }
    program.form.cmd(names::OkRegionColour34).setBackColor(rgb(0, 191, 0));
    // The exception must not leave the click handler.
    EXPECT_NO_THROW(program.form.operatorClickCommand(names::OkRegionColour34));
    EXPECT_EQ(program.form.cmd(names::OkRegionColour34).backColor(), rgb(0, 191, 0));
    // The failure is silent: the colour stays green and no box is shown.
    EXPECT_TRUE(fake.messageBox.shown.empty());
}

TEST_F(LayoutTest, RestoreAnsweredNoChangesNothing) {
    layOut(1);
    // A known image and a known snapshot taken before the click, so any write after the answer
    // shows up.
    fixture.p().state.transSetup = {24, 11, 1, 2, 3};
    // Both snapshots take the same argument, so the comparison at the end is like for like.
    const Snapshot before = snapshot(form(), {5, 6, 7, 8, 9});
    // Queues No as the answer to the next box shown.
    fixture.platform.messageBox.answerNext(MessageAnswer::No);
    form().operatorClickCommand(names::RestoreDefaultsButton);
    const auto& shown = fixture.platform.messageBox.shown;
    // Only the confirmation appears; answering No must not lead to a second box.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Restore QRL card to default settings?  Current settings in QRL Panelsmith will be lost.");
    EXPECT_EQ(shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(fixture.p().state.transSetup, (app::Bytes{24, 11, 1, 2, 3}));
    // A No answer opens no serial port and sends nothing to the card.
    EXPECT_TRUE(fixture.platform.serial.opened.empty());
    EXPECT_TRUE(fixture.platform.serial.written.empty());
    // differences lists what changed between the snapshots; an empty list means nothing did.
    EXPECT_EQ(differences(before, snapshot(form(), {5, 6, 7, 8, 9})), std::vector<std::string>{});
}

// The parameter is the command index of an input button, 10 or 11.
class InputSwitchTest : public LayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(InputSwitchTest, TheInputAlreadyShownBuildsAndAppliesNothing) {
    layOut(2);
    const int shownButton = GetParam();
    // The other input button: 11 when 10 is shown, otherwise 10.
    const int otherButton = shownButton == 10 ? 11 : 10;
    // Sets up the scene of the parameter's input being already shown: black button, face-coloured
    // other button, matching caption.
    form().cmd(shownButton).setBackColor(kBlack);
    form().cmd(otherButton).setBackColor(kButtonFace);
    form().lbl(names::InputCaption).setCaption(shownButton == 10 ? "Input A" : "Input B");
    // A version of 2 and a 348-byte image of 7s; a rebuild or re-application would change one of
    // them.
    fixture.p().state.setupVersionZ411 = 2;
    fixture.p().state.transSetup.assign(348, 7);
    // Clicks the button for the input already shown.
    form().operatorClickCommand(shownButton);
    EXPECT_EQ(fixture.p().state.setupVersionZ411, 2);
    EXPECT_EQ(fixture.p().state.transSetup, app::Bytes(348, 7));
    EXPECT_EQ(form().cmd(shownButton).backColor(), kBlack);
    EXPECT_EQ(form().cmd(otherButton).backColor(), kButtonFace);
    EXPECT_EQ(form().lbl(names::InputCaption).caption(), shownButton == 10 ? "Input A" : "Input B");
}

INSTANTIATE_TEST_SUITE_P(Buttons, InputSwitchTest, ::testing::Values(10, 11),
                         [](const auto& info) { return std::string(info.param == 10 ? "InputA" : "InputB"); });

// The text boxes: each pass that removed something tells the operator once; the
// nested passes run inside the write, so their messages come first.
struct BoxCase {
    // Test name, the box written, the text typed, the text expected to remain, and how many
    // message boxes must appear.
    const char* name;
    window::ControlId box;
    std::string typed;
    std::string kept;
    int messages;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }


// Uses ProgramFixture without a layout, since the filter needs only the text boxes.
class TextBoxFilterTest : public ::testing::TestWithParam<BoxCase> {
protected:
    fakes::ProgramFixture fixture;
};

TEST_P(TextBoxFilterTest, RemovesInvalidCharactersPassByPass) {
    const BoxCase& c = GetParam();
    // Goes through the operator path; the next test checks the program path.
    fixture.form().operatorSetText(c.box, c.typed);
    EXPECT_EQ(fixture.form().txt(c.box).text(), c.kept);
    const auto& shown = fixture.platform.messageBox.shown;
    // The count checks the one-message-per-pass rule; the loop then checks each box's text and
    // icon.
    ASSERT_EQ(static_cast<int>(shown.size()), c.messages);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, "Invalid character");
        EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    }
}

// Hex escapes are split from the next literal because a hex escape takes every following hex
// digit: E, 1 and B would otherwise join the escape. In the table, two different adjacent
// characters give two messages, three give two (two passes), and one character twice gives one.
INSTANTIATE_TEST_SUITE_P(Cases, TextBoxFilterTest,
                         ::testing::Values(BoxCase{"ValidText", names::Fault1Message, "NO VIDEO", "NO VIDEO", 0},
                                           BoxCase{"OneControlCharacter", names::Fault1Message, "NO\tVIDEO", "NOVIDEO",
                                                   1},
                                           BoxCase{"TwoDifferentSideBySide", names::Fault2Message,
                                                   "AUDIO\x01\x02"
                                                   "ERR",
                                                   "AUDIOERR", 2},
                                           BoxCase{"ThreeDifferentSideBySideTakeTwoPasses", names::Fault1Message,
                                                   "\x01\x02\x03"
                                                   "VID",
                                                   "VID", 2},
                                           BoxCase{"SameOneTwiceInOnePass", names::CardId,
                                                   "Z4\x01"
                                                   "10\x01",
                                                   "Z410", 1},
                                           BoxCase{"InputBCardIdToo", names::InputBCardId,
                                                   "CARD\x80"
                                                   "B",
                                                   "CARDB", 1}),
                         [](const auto& info) { return info.param.name; });

// A program write to the text goes through the same filter: both control characters go and two
// messages appear, as when typed.
TEST(TextBoxFilter, ProgramWritesAreFilteredLikeTyping) {
    fakes::ProgramFixture fixture;
    fixture.form().txt(names::Fault2Message).setText("AUDIO\x02\x03");
    EXPECT_EQ(fixture.form().txt(names::Fault2Message).text(), "AUDIO");
    EXPECT_EQ(fixture.platform.messageBox.shown.size(), 2u);
}

}  // namespace
}  // namespace panelsmith::app
