// The dual-input builder and applier against the window laid out for the dual-input
// card, with the control events running: value vectors both ways, refusals that change
// nothing, and which bytes each build may touch.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "setup/bits.h"
#include "formats/dual/dual_window.h"
#include "window/control_names.h"
#include "window/frame.h"

namespace panelsmith::formats::dual {
namespace {

using testing::DualInputWindow;
using testing::namedBits;
using window::Form;
using window::Kind;
namespace names = window::names;
using window::rgb;

using Edits = std::vector<std::pair<int, int>>;  // element, value
using Setup = std::function<void(Form&)>;

// Puts the input selector in the state a case asks for. Input::None resets both selector buttons
// to the plain button face, so neither input shows as chosen. Any other input is passed to
// window::showInputSelected with its button: B takes the B button and every other value the A
// button.
void showSelector(Form& form, Input input) {
    if (input == Input::None) {
        form.cmd(kInputAButton).setBackColor(window::kButtonFace);
        form.cmd(kInputBButton).setBackColor(window::kButtonFace);
        return;
    }
    window::showInputSelected(form, input == Input::B ? kInputBButton : kInputAButton);
}

// Writes each (element, value) pair into the image in order, so a later pair for the same element
// wins. at() throws on an element past the end rather than writing out of bounds. The value is cut
// to its low byte, so 256 would store 0.
void edit(Bytes& image, const Edits& edits) {
    for (auto [element, value] : edits) image.at(static_cast<std::size_t>(element)) = static_cast<std::uint8_t>(value);
}

// Yields kTextBytes edits from `first` on: the characters, then zeros for the rest of the field.
// Characters past kTextBytes are dropped. For example, text(146, "ABC") sets 146..148 to
// 'A','B','C' and every later element of the field to 0. The cast through unsigned char keeps
// bytes above 127 from going negative.
Edits text(int first, std::string_view characters) {
    Edits out;
    for (int i = 0; i < kTextBytes; ++i) {
        const bool inText = i < static_cast<int>(characters.size());
        out.push_back({first + i, inText ? static_cast<unsigned char>(characters[static_cast<std::size_t>(i)]) : 0});
    }
    return out;
}

// `a` is taken by value and returned with `b` appended, so edit() applies b's pairs after a's.
Edits join(Edits a, const Edits& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Building ----

struct BuildCase {
    // Used as the gtest case name, so it must be unique in the table and hold only letters, digits
    // and underscores.
    const char* name;
    Input input;
    // Runs after showSelector, so it sets controls of the input already shown.
    Setup setup;
    Edits previous;  // the image built over: the defaults with these elements changed
    // Only these elements are compared; every other element of the build goes unchecked in this
    // table.
    Edits expected;
};

// The status window's boxes, and the fault conditions' boxes of both faults, run in
// index order.
constexpr int kFirstStatusBox = names::StatusWindowVideoStatus.index;
// tickAll includes `last`, so the Audio4 box is part of the status range.
constexpr int kLastStatusBox = names::StatusWindowAudio4Status.index;
constexpr int kFirstConditionBox = names::Fault1ActivePictureEdhErrors.index;
// tickAll walks every check index from the first condition box to this one, so both faults' boxes
// must lie in one unbroken run between them.
constexpr int kLastConditionBox = names::Fault2ActivePictureEdhErrors.index;

// Sets every check box whose index lies in [first, last], both ends included. 1 ticks, 0 clears,
// and 2 is the greyed state used in GreyedVideoStatus.
void tickAll(Form& form, int first, int last, int value = 1) {
    for (int box = first; box <= last; ++box) form.chk(box).setValue(value);
}

// Each case shows an input, runs its setup (a comma between two calls runs them left to right),
// builds over the defaults with `previous` applied, and checks `expected`. The silence level is
// stored as a 16-bit two's complement, high byte first: -160 is 0xFF60, so 217 = 255 and 218 = 96;
// -1 is 0xFFFF and -240 is 0xFF10. Input B writes the same form to 219..220. Durations follow the
// same byte order, so 256 gives 1,0. Noise levels map through codes: 1 → 28, 9 → 38, 10 → 40.
// Setting five size options gives 304 = 31, the five low bits. Clear-state lists 1,2,3,0 give 112
// = 57, that is 0b00'11'10'01, two bits per list from bit 0. 301 is shared: A's blink bits lift
// 0x0C to 0x0F, while B's cleared bits take 0x0F down to 0x03. An undecided option pair, or a list
// at -1 for PPM mode, leaves the byte the image held.
const BuildCase kBuildCases[] = {
    {"SilenceLevelMinus160", Input::A, [](Form& f) { f.sld(names::AudioSilenceLevel).setValue(-160); }, {}, {{217, 255}, {218, 96}}},
    {"SilenceLevelZero", Input::A, [](Form& f) { f.sld(names::AudioSilenceLevel).setValue(0); }, {}, {{217, 0}, {218, 0}}},
    {"SilenceLevelMinus1", Input::A, [](Form& f) { f.sld(names::AudioSilenceLevel).setValue(-1); }, {}, {{217, 255}, {218, 255}}},
    {"SilenceLevelMinus240", Input::A, [](Form& f) { f.sld(names::AudioSilenceLevel).setValue(-240); }, {}, {{217, 255}, {218, 16}}},
    {"SilenceLevelInputB", Input::B, [](Form& f) { f.sld(names::AudioSilenceLevel).setValue(-160); }, {{219, 0}, {220, 0}},
     {{217, 255}, {218, 96}, {219, 255}, {220, 96}}},
    {"ClosedCaptioning256", Input::A, [](Form& f) { f.sld(names::LossOfClosedCaptioningDuration).setValue(256); }, {}, {{233, 1}, {234, 0}}},
    {"ClosedCaptioning1", Input::A, [](Form& f) { f.sld(names::LossOfClosedCaptioningDuration).setValue(1); }, {}, {{233, 0}, {234, 1}}},
    {"ClosedCaptioning255", Input::A, [](Form& f) { f.sld(names::LossOfClosedCaptioningDuration).setValue(255); }, {}, {{233, 0}, {234, 255}}},
    {"ClosedCaptioningInputB", Input::B, [](Form& f) { f.sld(names::LossOfClosedCaptioningDuration).setValue(256); }, {}, {{235, 1}, {236, 0}}},
    {"NoiseLevel1", Input::A, [](Form& f) { f.sld(names::PictureNoiseLevel).setValue(1); }, {}, {{237, 28}}},
    {"NoiseLevel9", Input::A, [](Form& f) { f.sld(names::PictureNoiseLevel).setValue(9); }, {}, {{237, 38}}},
    {"NoiseLevel10InputB", Input::B, [](Form& f) { f.sld(names::PictureNoiseLevel).setValue(10); }, {}, {{238, 40}}},
    {"AllStatusBoxes", Input::A, [](Form& f) { tickAll(f, kFirstStatusBox, kLastStatusBox); }, {{343, 255}, {344, 0}},
     {{343, 3}, {344, 255}, {345, 255}}},
    {"OnlyAudio4Status", Input::A, [](Form& f) { tickAll(f, kFirstStatusBox, names::StatusWindowAudio3Status.index, 0); }, {}, {{343, 2}, {344, 0}}},
    {"GreyedVideoStatus", Input::A, [](Form& f) { f.chk(names::StatusWindowVideoStatus).setValue(2); }, {}, {{343, 3}, {344, 254}}},
    {"StatusBoxesInputB", Input::B, [](Form& f) { f.chk(names::StatusWindowAudio4Status).setValue(0); }, {}, {{343, 255}, {345, 1}, {346, 255}}},
    {"BackgroundRedAndGrey", Input::A, [](Form& f) { f.cbo(names::TextWindowBackgroundColour).setListIndex(3), f.cbo(names::FaultWindowBackgroundColour).setListIndex(1); },
     {{287, 0xFF}}, {{287, 100}}},
    {"BackgroundNoSelection", Input::A, [](Form& f) { f.cbo(names::TextWindowBackgroundColour).setListIndex(-1), f.cbo(names::FaultWindowBackgroundColour).setListIndex(0); },
     {{287, 0xFF}}, {{287, 0}}},
    {"AllWindowsBig", Input::A,
     [](Form& f) {
         // Each of the five window sizes is set to big, one option at a time.
         for (window::ControlId o : {names::Fault2WindowSizeBig, names::Fault1WindowSizeBig, names::SourceIdWindowSizeBig, names::ProgramRatingWindowSizeBig, names::VitcWindowSizeBig}) f.opt(o).setValue(true);
     },
     {}, {{304, 31}}},
    {"AllWindowsNormalInputB", Input::B,
     [](Form& f) {
         // Each size is set to normal. Going from a previous 0xFF to 0 shows that the build
         // rewrites the whole element, spare bits included.
         for (window::ControlId o : {names::Fault2WindowSizeNormal, names::Fault1WindowSizeNormal, names::SourceIdWindowSizeNormal, names::ProgramRatingWindowSizeNormal, names::VitcWindowSizeNormal}) f.opt(o).setValue(true);
     },
     {{305, 0xFF}}, {{305, 0}}},
    {"BlinksEnabled", Input::A, [](Form& f) { f.opt(names::Fault2WindowBlinkEnable).setValue(true), f.opt(names::Fault1WindowBlinkEnable).setValue(true); }, {{301, 0x0C}},
     {{301, 0x0F}}},
    {"BlinksDisabledInputB", Input::B, [](Form& f) { f.opt(names::Fault2WindowBlinkDisable).setValue(true), f.opt(names::Fault1WindowBlinkDisable).setValue(true); },
     {{301, 0x0F}}, {{301, 0x03}}},
    {"BlackAndWhiteInputB", Input::B, [](Form& f) { f.opt(names::CompositeDisplayModeBlackAndWhite).setValue(true); }, {{306, 0x01}}, {{306, 0x03}}},
    {"HideActiveVideo", Input::A, [](Form& f) { f.opt(names::ActiveVideoHide).setValue(true); }, {{341, 0xFE}}, {{341, 0xFF}}},
    {"PpmModeBbc", Input::A, [](Form& f) { f.cbo(names::PpmMode12).setListIndex(1); }, {{101, 0xF3}}, {{101, 0xF7}}},
    {"PpmModeNoSelection", Input::A, [](Form& f) { f.cbo(names::PpmMode12).setListIndex(-1); }, {{101, 0xF3}}, {{101, 0xF3}}},
    {"PhaseScales", Input::A, [](Form& f) { f.cbo(names::PhaseScalePosition12).setListIndex(1), f.cbo(names::PhaseScalePosition34).setListIndex(2); }, {{96, 0x05}},
     {{96, 0x65}}},
    {"LevelModeInputB", Input::B, [](Form& f) { f.opt(names::LevelBarGraphMode12SumAndDifference).setValue(true), f.opt(names::LevelBarGraphMode34Normal).setValue(true); },
     {{88, 0xFF}, {89, 0xFF}}, {{88, 0xFF}, {89, 0x02}}},
    {"LevelTypeAndScaleUnselected", Input::A,
     [](Form& f) { f.cbo(names::LevelBarGraphType12).setListIndex(-1), f.cbo(names::LevelScalePosition12).setListIndex(-1); }, {}, {{90, 0x40}, {92, 0x11}}},
    {"VuRangeUndecidedInputB", Input::B, [](Form& f) { f.opt(names::VuRange12Normal).setValue(false), f.opt(names::VuRange12Extended).setValue(false); },
     {{94, 0x02}}, {{94, 0x03}}},
    {"EnablesOnAndGpo", Input::A,
     [](Form& f) {
         // Index 0 in each of the ten enable lists stores 1 in each nibble, so 107..111 all read
         // 17 (0x11), two lists per element.
         for (window::ControlId list : {names::LevelBarGraphs12Enable, names::LevelBarGraphs34Enable, names::PhaseBarGraphs12Enable, names::PhaseBarGraphs34Enable, names::VitcWindowEnable, names::ProgramRatingWindowEnable, names::SourceIdWindowEnable, names::XdsWindowEnable, names::ClosedCaptionsWindowEnable, names::StatusWindowEnable}) f.cbo(list).setListIndex(0);
         // Index 0 in all four clear-state lists gives 112 = 0.
         for (window::ControlId list : {names::ClearPeakInput12, names::ClearPeakInput34, names::ClearFault1Input, names::ClearFault2Input}) f.cbo(list).setListIndex(0);
         for (window::ControlId o : {names::Fault1ModeEnable, names::Fault2ModeEnable, names::StatusWindowModeNormal, names::Gpo1ActiveStateHigh}) f.opt(o).setValue(true);
         f.cbo(names::Gpo1Trigger).setListIndex(0);
         // FrameStatusTrigger index 3 is the case behind 124 = 0 in the expected bytes.
         f.cbo(names::FrameStatusTrigger).setListIndex(3);
     },
     {{121, 0}},
     {{107, 17}, {108, 17}, {109, 17}, {110, 17}, {111, 17}, {112, 0}, {113, 6}, {121, 1}, {122, 1}, {124, 0}}},
    {"EnablesOnAndGpoInputB", Input::B,
     [](Form& f) {
         // The same enables with B shown land in 114..118 instead. GPO1 high sets bit 1 of the
         // shared 121, giving 2, where A sets bit 0.
         for (window::ControlId list : {names::LevelBarGraphs12Enable, names::LevelBarGraphs34Enable, names::PhaseBarGraphs12Enable, names::PhaseBarGraphs34Enable, names::VitcWindowEnable, names::ProgramRatingWindowEnable, names::SourceIdWindowEnable, names::XdsWindowEnable, names::ClosedCaptionsWindowEnable, names::StatusWindowEnable}) f.cbo(list).setListIndex(0);
         for (window::ControlId o : {names::Fault1ModeEnable, names::Fault2ModeEnable, names::StatusWindowModeNormal, names::Gpo1ActiveStateHigh}) f.opt(o).setValue(true);
         f.cbo(names::Gpo1Trigger).setListIndex(0);
     },
     {{121, 0}}, {{114, 17}, {115, 17}, {116, 17}, {117, 17}, {118, 17}, {120, 6}, {121, 2}, {123, 1}}},
    {"StatusFault1Or2ClosedCaptionsOff", Input::A, [](Form& f) { f.cbo(names::StatusWindowEnable).setListIndex(6), f.cbo(names::ClosedCaptionsWindowEnable).setListIndex(4); },
     {}, {{111, 0x70}}},
    {"StatusOffClosedCaptionsGpi1Or2", Input::A, [](Form& f) { f.cbo(names::StatusWindowEnable).setListIndex(7), f.cbo(names::ClosedCaptionsWindowEnable).setListIndex(3); },
     {}, {{111, 4}}},
    {"EnableUnselectedIsOff", Input::A, [](Form& f) { f.cbo(names::LevelBarGraphs12Enable).setListIndex(-1); }, {{107, 0xFF}}, {{107, 0x10}}},
    {"ClearStateInputs", Input::A,
     [](Form& f) {
         // Indices 1,2,3,0 stored two bits each from bit 0 give 0b00111001 = 57.
         f.cbo(names::ClearPeakInput12).setListIndex(1), f.cbo(names::ClearPeakInput34).setListIndex(2), f.cbo(names::ClearFault1Input).setListIndex(3), f.cbo(names::ClearFault2Input).setListIndex(0);
     },
     {}, {{112, 57}}},
    {"Gpo1StateUndecided", Input::A, [](Form& f) { f.opt(names::Gpo1ActiveStateHigh).setValue(false), f.opt(names::Gpo1ActiveStateLow).setValue(false); },
     {{121, 254}}, {{121, 254}}},
    {"AllConditions", Input::A, [](Form& f) { tickAll(f, kFirstConditionBox, kLastConditionBox); }, {},
     {{126, 184}, {127, 195}, {128, 230}, {129, 255}, {130, 184}, {131, 195}, {132, 230}, {133, 255}}},
    {"OnlyVideoInvalidInputB", Input::B, [](Form& f) { tickAll(f, kFirstConditionBox, kLastConditionBox, 0), f.chk(names::Fault1VideoInvalid).setValue(1); },
     {{126, 0xFF}},
     {{126, 0xFF}, {134, 128}, {135, 0}, {136, 0}, {137, 0}, {138, 0}, {139, 0}, {140, 0}, {141, 0}}},
    {"Silence3OfBothFaults", Input::A,
     [](Form& f) { tickAll(f, kFirstConditionBox, kLastConditionBox, 0), f.chk(names::Fault1LossOfAudio).setValue(1), f.chk(names::Fault2LossOfAudio).setValue(1); }, {}, {{129, 2}, {133, 2}}},
    {"SpareConditionBitsCleared", Input::A, [](Form& f) { tickAll(f, kFirstConditionBox, kLastConditionBox, 0); }, {{126, 0x47}, {131, 0x3C}},
     {{126, 0}, {131, 0}}},
    {"LatchUntilReset", Input::A, [](Form& f) { f.sld(names::Fault1Duration).setValue(99), f.opt(names::Fault1DurationUntilReset).setValue(true); }, {}, {{142, 0}}},
    {"LatchFrames", Input::A, [](Form& f) { f.opt(names::Fault1DurationFrames).setValue(true), f.sld(names::Fault1Duration).setValue(30); }, {}, {{142, 30}}},
    {"LatchUndecided", Input::A, [](Form& f) { f.opt(names::Fault1DurationUntilReset).setValue(false), f.opt(names::Fault1DurationFrames).setValue(false); }, {{142, 77}},
     {{142, 77}}},
    {"Fault2LatchInputB", Input::B, [](Form& f) { f.opt(names::Fault2DurationFrames).setValue(true), f.sld(names::Fault2Duration).setValue(254); }, {},
     {{143, 30}, {145, 254}}},
    {"MessageAbc", Input::A, [](Form& f) { f.txt(names::Fault1Message).setText("ABC"); }, {}, text(146, "ABC")},
    {"MessageEmpty", Input::A, [](Form& f) { f.txt(names::Fault2Message).setText(""); }, {}, text(162, "")},
    {"MessageOf15", Input::B, [](Form& f) { f.txt(names::Fault1Message).setText("ABCDEFGHIJKLMNO"); }, {}, text(178, "ABCDEFGHIJKLMNO")},
    {"SidMessageOf14", Input::A, [](Form& f) { f.txt(names::DefaultSidMessage).setText("ABCDEFGHIJKLMN"); }, {},
     join(text(56, "ABCDEFGHIJKLMN"), text(72, "VIDEO SOURCE B"))},
    {"SidMessageOf14InputB", Input::B, [](Form& f) { f.txt(names::DefaultSidMessage).setText("ABCDEFGHIJKLMN"); }, {},
     join(text(56, "VIDEO SOURCE A"), text(72, "ABCDEFGHIJKLMN"))},
    {"StatusLogOffKeepsItsChannel", Input::A,
     [](Form& f) {
         // With the status log off, the channel list's index 2 is still stored, giving 307 = 2.
         f.opt(names::StatusLogDisable).setValue(true), f.cbo(names::StatusLogChannels).setListIndex(2), f.opt(names::FaultLogDisable).setValue(true), f.opt(names::FaultLogEventStampFreeRun).setValue(true);
     },
     {{307, 0xFF}}, {{307, 2}}},
    {"LogsOnWithoutChannel", Input::None,
     [](Form& f) {
         // Both logs on with no channel chosen give 307 = 0x1C: bits 4, 3 and 2 set and channel
         // bits 0.
         f.opt(names::StatusLogEnable).setValue(true), f.cbo(names::StatusLogChannels).setListIndex(-1), f.opt(names::FaultLogEnable).setValue(true), f.opt(names::FaultLogEventStampVitc).setValue(true);
     },
     {}, {{307, 0x1C}}},
    {"CardIds", Input::B, [](Form& f) { f.txt(names::CardId).setText("ABC"), f.txt(names::InputBCardId).setText("ABCDEFGHIJKLMNO"); }, {},
     join(text(309, "ABC"), text(325, "ABCDEFGHIJKLMNO"))},
    {"TextsOf16FillTheirFields", Input::B,
     [](Form& f) { f.txt(names::Fault2Message).setText("ABCDEFGHIJKLMNOP"), f.txt(names::InputBCardId).setText("abcdefghijklmnop"); }, {},
     join(text(194, "ABCDEFGHIJKLMNOP"), text(325, "abcdefghijklmnop"))},
    {"ColourTriplesAndConstantCodes", Input::A,
     [](Form& f) { f.cmd(names::OkRegionColour12).setBackColor(0x00112233u), f.cmd(names::ErrorRegionColour34).setBackColor(window::kButtonFace); },
     {{243, 0}, {244, 0xFF}, {245, 0}, {246, 0}},
     {{243, 0xD8}, {244, 0xC0}, {245, 0xD8}, {246, 0xC0}, {251, 0x33}, {252, 0x22}, {253, 0x11}, {266, 0x0F},
      {267, 0}, {268, 0}}},
    {"PedestalsUndecided", Input::A,
     [](Form& f) {
         // With neither option of either pedestal pair set, both 51 and 52 go from 0xFF to 0.
         for (window::ControlId o : {names::NtscSetupPedestalOff, names::NtscSetupPedestalOn, names::NtscOutputPedestalNo, names::NtscOutputPedestalYes}) f.opt(o).setValue(false);
     },
     {{51, 0xFF}, {52, 0xFF}}, {{51, 0}, {52, 0}}},
    {"SidModeUndecided", Input::A, [](Form& f) { f.opt(names::DefaultSidModeEnable).setValue(false), f.opt(names::DefaultSidModeDisable).setValue(false); }, {{55, 0xFF}},
     {{55, 0xFF}}},
    {"SidModeDisabledInputB", Input::B, [](Form& f) { f.opt(names::DefaultSidModeDisable).setValue(true); }, {{55, 0x03}}, {{55, 0x01}}},
    {"LossOfVideoUndecided", Input::A, [](Form& f) { f.opt(names::LossOfVideoModePass).setValue(false), f.opt(names::LossOfVideoModeBlack).setValue(false); },
     {{302, 7}}, {{302, 7}}},
    {"LossOfVideoPass", Input::A, [](Form& f) { f.opt(names::LossOfVideoModePass).setValue(true); }, {{302, 7}}, {{302, 0}}},
    {"LossOfVideoBlackInputB", Input::B, [](Form& f) { f.opt(names::LossOfVideoModeBlack).setValue(true); }, {{303, 7}}, {{303, 1}}},
    {"NeitherInputOnlyCommonPart", Input::None, [](Form& f) { f.sld(names::StatusLogPollRate).setValue(42); }, {{3, 99}, {25, 98}},
     {{3, 99}, {25, 98}, {308, 42}}},
};

// gtest calls this to print a failing parameter, so a failure shows the case name and not the
// whole struct.
void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.name; }

class BuildVectors : public ::testing::TestWithParam<BuildCase> {};

// Builds one table case over a fresh window. Each case starts from the defaults, so cases cannot
// affect each other. The `<< element` tag names the element in any failure.
TEST_P(BuildVectors, StoreTheirBytes) {
    const BuildCase& c = GetParam();
    DualInputWindow w;
    showSelector(w.form(), c.input);
    c.setup(w.form());
    Bytes previous(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
    edit(previous, c.previous);
    const Bytes built = w.build(previous);
    for (auto [element, value] : c.expected) EXPECT_EQ(built.at(static_cast<std::size_t>(element)), value) << element;
}

// The name generator reuses each case's name, so a failing run reads as
// Table/BuildVectors.StoreTheirBytes/<name>.
INSTANTIATE_TEST_SUITE_P(Table, BuildVectors, ::testing::ValuesIn(kBuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that the image size and byte 1 follow the version asked for, and what element 347 holds
// when the build resizes an old image. It goes from an old build, to a current build over it, then
// to builds with neither video-input option set.
TEST(DualInputBuild, SizeFollowsTheVersion) {
    DualInputWindow w;
    Bytes previous(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
    // A marker in 347 so that later builds over `previous` can show whether they kept it.
    previous[347] = 1;
    const Bytes old = w.build(previous, kOldVersion);
    EXPECT_EQ(old.size(), kOldImageSize);
    EXPECT_EQ(old[1], kOldVersion);
    // The next build of the current version adds the video input mode back.
    w.form().opt(names::VideoInputModeSVideo).setValue(true);
    // Building the old-size image at the current version must grow it to kImageSize and fill 347
    // from the S-Video option.
    const Bytes current = w.build(old, kCurrentVersion);
    ASSERT_EQ(current.size(), kImageSize);
    EXPECT_EQ(current[1], kCurrentVersion);
    EXPECT_EQ(current[347], 1);
    w.form().opt(names::VideoInputModeComposite).setValue(true);
    // Composite selected stores 0 over the old image.
    EXPECT_EQ(w.build(old)[347], 0);
    w.form().opt(names::VideoInputModeComposite).setValue(false);
    EXPECT_EQ(w.build(old)[347], 0);       // neither: the 0 the resize added
    EXPECT_EQ(w.build(previous)[347], 1);  // neither: what the image held
    // Whatever came before, the header is the image's own.
    const Bytes fromNothing = w.build({});
    EXPECT_EQ(fromNothing.size(), kImageSize);
    // With no earlier image the header is still written; byte 0 must read 24.
    EXPECT_EQ(fromNothing[0], 24);
}

// A build case that must be refused: the setup puts a control out of its field's range, or the
// version is out of range.
struct BuildRefusal {
    const char* name;
    Setup setup;
    // Passed straight to buildImage, so values above a byte can be tested.
    int version;
    Refusal refusal;  // the field, the shown block, the control's value and what the field stores
};

// The value is shown by the slider of the field's name (the version has none).
Refusal dualRefusal(std::string_view field, InputBlock input, int value, int lowest, int highest) {
    int slider = -1;
    for (const window::NamedControl& named : window::kControlNames)
        if (named.name == field && named.id.kind == window::Kind::Slider) slider = named.id.index;
    // Designated initialisers must follow the member order of Refusal.
    return {.field = field, .cardType = CardType::DualInput, .input = input, .value = value, .lowest = lowest,
            .highest = highest, .slider = slider};
}

// In each case the slider's range is widened before the value is set, to a value one past what the
// field stores. Build-side limits are what the field can hold: -256..0 for the silence level and
// 0..65535 for a 16-bit duration. Byte-sized fields are limited to 0..255.
TEST(DualInputBuild, RefusesWhatNoFieldCanHold) {
    const BuildRefusal cases[] = {
        {"NoiseLevelPastTheTable", [](Form& f) { f.sld(names::PictureNoiseLevel).setMax(11), f.sld(names::PictureNoiseLevel).setValue(11); }, 3,
         dualRefusal("PictureNoiseLevel", InputBlock::A, 11, 1, 10)},
        {"NoiseLevelOfInputB",
         [](Form& f) { f.operatorClickCommand(kInputBButton), f.sld(names::PictureNoiseLevel).setMax(11), f.sld(names::PictureNoiseLevel).setValue(11); }, 3,
         dualRefusal("PictureNoiseLevel", InputBlock::B, 11, 1, 10)},
        {"SilenceLevelBelow16Bits", [](Form& f) { f.sld(names::AudioSilenceLevel).setMin(-300), f.sld(names::AudioSilenceLevel).setValue(-257); }, 3,
         dualRefusal("AudioSilenceLevel", InputBlock::A, -257, -256, 0)},
        {"SilenceLevelAboveZero", [](Form& f) { f.sld(names::AudioSilenceLevel).setMax(5), f.sld(names::AudioSilenceLevel).setValue(1); }, 3,
         dualRefusal("AudioSilenceLevel", InputBlock::A, 1, -256, 0)},
        {"DurationPast16Bits", [](Form& f) { f.sld(names::LossOfClosedCaptioningDuration).setMax(70000), f.sld(names::LossOfClosedCaptioningDuration).setValue(65536); }, 3,
         dualRefusal("LossOfClosedCaptioningDuration", InputBlock::A, 65536, 0, 65535)},
        {"OpacityPastAByte", [](Form& f) { f.sld(names::TextWindowBackgroundOpacity).setMax(300), f.sld(names::TextWindowBackgroundOpacity).setValue(256); }, 3,
         dualRefusal("TextWindowBackgroundOpacity", InputBlock::A, 256, 0, 255)},
        {"LatchPastAByte", [](Form& f) { f.opt(names::Fault1DurationFrames).setValue(true), f.sld(names::Fault1Duration).setMax(300), f.sld(names::Fault1Duration).setValue(256); }, 3,
         dualRefusal("Fault1Duration", InputBlock::A, 256, 0, 255)},
        {"PollRatePastAByte", [](Form& f) { f.sld(names::StatusLogPollRate).setMax(300), f.sld(names::StatusLogPollRate).setValue(256); }, 3,
         dualRefusal("StatusLogPollRate", InputBlock::Common, 256, 0, 255)},
        {"VersionPastAByte", [](Form&) {}, 256, dualRefusal("FormatVersion", InputBlock::Common, 256, 0, 255)},
    };
    for (const BuildRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        DualInputWindow w;
        c.setup(w.form());
        // buildImage is called directly, not through w.build, because the Built result carries the
        // status and the refusal as well as the bytes.
        const Built built = buildImage(w.form(), w.image(), c.version);
        EXPECT_EQ(built.result, ImageResult::Refused);
        EXPECT_EQ(built.refusal, c.refusal);
        // A refused build returns no image bytes at all.
        EXPECT_TRUE(built.image.empty());
    }
}

// ---- Which bytes a build may touch ----

// The bits of each element a build with `shown` may change: whole own elements of the
// shown block and the common part, the shown input's bits of the shared ones, the header.
std::vector<std::uint8_t> changeable(Input shown) {
    std::vector<std::uint8_t> bits(kImageSize, 0);
    bits[0] = bits[1] = 0xFF;
    const auto mine = namedBits(blockOf(shown));
    const auto common = namedBits(kCommon);
    for (std::size_t e = 0; e < kImageSize; ++e) {
        if (common[e] != 0) bits[e] = 0xFF;
        if (mine[e] != 0) bits[e] = isShared(static_cast<int>(e)) ? mine[e] : 0xFF;
    }
    return bits;
}

// XOR gives the bits the build changed, and the mask removes the allowed ones, so any remaining
// bit fails with its element. `previous` is indexed without a check, so it must be at least as
// long as `built`. `& 0xFF` keeps the test to the byte after ~ widens to int.
void expectOnlyChangeable(const Bytes& previous, const Bytes& built, Input shown) {
    const auto allowed = changeable(shown);
    for (std::size_t e = 0; e < built.size(); ++e)
        EXPECT_EQ((previous[e] ^ built[e]) & ~allowed[e] & 0xFF, 0) << "element " << e;
}

// Changes the controls of `f` so that the field stores another value.
void alter(Form& form, const Field& f) {
    auto nextOf = [&](int slider) {
        window::Slider& s = form.sld(slider);
        s.setValue(s.value() == s.max() ? s.min() : s.value() + 1);
    };
    switch (f.encoding) {
        case Encoding::Byte:
        case Encoding::SilenceLevel:
        case Encoding::Word:
        case Encoding::NoiseLevel: nextOf(f.control); break;
        case Encoding::Option:
        case Encoding::StatusLogEnable:
        case Encoding::OptionByte:
        case Encoding::OptionByteBit0:
            form.opt(form.opt(f.control).value() ? f.other : f.control).setValue(true);
            break;
        case Encoding::Check: form.chk(f.control).setValue(form.chk(f.control).value() == 1 ? 0 : 1); break;
        case Encoding::Code: {
            window::ComboBox& list = form.cbo(f.control);
            list.setListIndex((list.listIndex() + 1) % list.listCount());
            break;
        }
        case Encoding::Text:
            form.txt(f.control).setText(form.txt(f.control).text() == "CHANGED" ? "OTHER" : "CHANGED");
            break;
        // The latch has three states: if `control` is set, `other` is selected. If the slider is
        // already at max, `control` is selected. Otherwise the slider steps up by one.
        case Encoding::Latch:
            if (form.opt(f.control).value()) {
                form.opt(f.other).setValue(true);
            } else if (form.sld(f.slider).value() == form.sld(f.slider).max()) {
                form.opt(f.control).setValue(true);
            } else {
                nextOf(f.slider);
            }
            break;
        case Encoding::ColourCode: break;  // always the custom colour
        case Encoding::ColourTriple:
            // XOR with 0x010203 flips a low bit in each of three bytes, so the colour always
            // changes.
            form.cmd(f.control).setBackColor(form.cmd(f.control).backColor() ^ 0x010203u);
            break;
    }
}

// For every field of the shown block and of the common part, over an image of random
// bytes: changing the field's controls changes the field's bits and nothing else, and
// no build touches the other block, the other input's bits or the untouched elements.
TEST(DualInputBuild, EachFieldOwnsItsBitsAndNothingElse) {
    for (Input shown : {Input::A, Input::B}) {
        SCOPED_TRACE(shown == Input::A ? "Input A" : "Input B");
        DualInputWindow w;
        showSelector(w.form(), shown);
        std::mt19937 random(7);
        Bytes previous(kImageSize);
        for (auto& byte : previous) byte = static_cast<std::uint8_t>(random());
        // The shown block's fields first, then the common fields; the other block is never
        // altered.
        for (std::span<const Field> fields : {blockOf(shown), std::span<const Field>(kCommon)}) {
            for (const Field& f : fields) {
                SCOPED_TRACE(std::string(f.name));
                const Bytes before = w.build(previous);
                expectOnlyChangeable(previous, before, shown);
                alter(w.form(), f);
                const Bytes after = w.build(previous);
                // The mask of this field alone, made by passing namedBits a one-element span.
                const auto mine = namedBits(std::span<const Field>(&f, 1));
                bool changed = false;
                for (std::size_t e = 0; e < kImageSize; ++e) {
                    EXPECT_EQ((before[e] ^ after[e]) & ~mine[e] & 0xFF, 0) << "element " << e;
                    changed = changed || before[e] != after[e];
                }
                EXPECT_EQ(changed, f.encoding != Encoding::ColourCode);
            }
        }
    }
}

// ---- Applying ----

struct Expect {
    // With `visibility` false, this decides how valueOf reads the control.
    Kind kind;
    int index;
    std::string value;  // Value, ListIndex, Text or BackColor; "shown"/"hidden" with `visibility`
    // When true, valueOf compares only visibility, whatever the kind.
    bool visibility = false;
};

// Reads the control named by `e` as a string, so one table can compare every kind of control.
// Visibility comes first and gives "shown" or "hidden". Options read "1" or "0", texts and label
// captions as they are, colours as their decimal number, and a frame as its width. A kind outside
// the switch yields an empty string.
std::string valueOf(Form& form, const Expect& e) {
    if (e.visibility) return form.control(e.kind, e.index).visible() ? "shown" : "hidden";
    switch (e.kind) {
        case Kind::Slider: return std::to_string(form.sld(e.index).value());
        case Kind::Option: return form.opt(e.index).value() ? "1" : "0";
        case Kind::Check: return std::to_string(form.chk(e.index).value());
        case Kind::Combo: return std::to_string(form.cbo(e.index).listIndex());
        case Kind::Text: return form.txt(e.index).text();
        case Kind::Command: return std::to_string(form.cmd(e.index).backColor());
        case Kind::Label: return form.lbl(e.index).caption();
        case Kind::Frame: return std::to_string(form.fra(e.index).geometry().width);
    }
    return {};
}

Expect sld(window::ControlId c, int v) { return {c.kind, c.index, std::to_string(v)}; }
// Always expects the option selected. A case that needs an option cleared writes its Expect with
// "0" by hand, as LossOfVideo2KeepsThePair does.
Expect opt(window::ControlId c) { return {c.kind, c.index, "1"}; }
Expect chk(window::ControlId c, int v) { return {c.kind, c.index, std::to_string(v)}; }
Expect cbo(window::ControlId c, int v) { return {c.kind, c.index, std::to_string(v)}; }
Expect txt(window::ControlId c, std::string v) { return {c.kind, c.index, std::move(v)}; }
Expect cmd(window::ControlId c, std::uint32_t colour) { return {c.kind, c.index, std::to_string(colour)}; }
// Sets the visibility flag, so valueOf reads shown/hidden and not the control's value.
Expect shown(window::ControlId c, bool on) { return {c.kind, c.index, on ? "shown" : "hidden", true}; }

constexpr std::uint32_t kWhite = rgb(255, 255, 255);
constexpr std::uint32_t kGreen = rgb(0, 191, 0);
constexpr std::uint32_t kYellow = rgb(192, 192, 0);
constexpr std::uint32_t kRed = rgb(191, 0, 0);

struct ApplyCase {
    const char* name;
    Input input;
    Setup before;  // the window before the apply (what "unchanged" keeps)
    Edits image;   // the defaults with these elements changed
    std::vector<Expect> expected;
};

void none(Form&) {}

// Each case shows an input, runs `before`, applies the defaults with `image` changed, and checks
// `expected`. A code the control has no entry for leaves it as `before` set it; that is what the
// "Keeps" cases check. Examples: 107 = 0x11 selects index 0 in both lists, and 0 selects index 4.
// A PPM byte of 0x0C reads 3 for A and 0 for B. 301 = 0x06 reads as Fault2 on and Fault1 off for
// A, from bits 0..1, and the reverse for B, from bits 2..3. Silence bytes 255,16 read as 0xFF10 =
// -240. The pairs 0,5 and 128,0 are not refused and leave the slider at -100. Noise code 40 reads
// as 10, 28 as 1, and 39 keeps the slider. The message field holds "VIDEO ERROR" (11 characters)
// in 146..156 and its zero in 157, so the 'X' at 158 is not read. Custom colour bytes 1,2,3 become
// 0x00030201, the first byte lowest. 304 = 0xE0 leaves bits 0..4 clear, so all five sizes read
// normal. 307 = 0x13 shows status log on with channel code 3 as list index 0, and the frame widens
// to 5655 against 4455 when the list is hidden.
const ApplyCase kApplyCases[] = {
    {"ScalesRightAndBig", Input::A, none, {{92, 0x15}}, {cbo(names::LevelScalePosition34, 1), cbo(names::LevelScalePosition12, 1), opt(names::LevelBarGraphSizeBig)}},
    {"ScaleCode3KeepsTheList", Input::A, [](Form& f) { f.cbo(names::LevelScalePosition34).setListIndex(0); }, {{92, 0x18}},
     {cbo(names::LevelScalePosition34, 0), cbo(names::LevelScalePosition12, 2), opt(names::LevelBarGraphSizeSmall)}},
    {"LevelTypeCodes5And7KeepTheLists", Input::A, [](Form& f) { f.cbo(names::LevelBarGraphType34).setListIndex(2), f.cbo(names::LevelBarGraphType12).setListIndex(1); },
     {{90, 0x57}}, {cbo(names::LevelBarGraphType34, 2), cbo(names::LevelBarGraphType12, 1)}},
    {"PhaseScaleCode3KeepsTheLists", Input::A, [](Form& f) { f.cbo(names::PhaseScalePosition12).setListIndex(1), f.cbo(names::PhaseScalePosition34).setListIndex(2); },
     {{96, 0xF0}}, {cbo(names::PhaseScalePosition12, 1), cbo(names::PhaseScalePosition34, 2)}},
    {"PhaseScaleInputBReadsItsHalf", Input::B, [](Form& f) { f.cbo(names::PhaseScalePosition12).setListIndex(1), f.cbo(names::PhaseScalePosition34).setListIndex(2); },
     {{96, 0xF0}}, {cbo(names::PhaseScalePosition12, 0), cbo(names::PhaseScalePosition34, 0)}},
    {"PpmDefaultForA", Input::A, none, {{101, 0x0C}}, {cbo(names::PpmMode12, 3)}},
    {"PpmDinForB", Input::B, none, {{101, 0x0C}}, {cbo(names::PpmMode12, 0)}},
    {"EnablesOn", Input::A, none, {{107, 0x11}}, {cbo(names::LevelBarGraphs34Enable, 0), cbo(names::LevelBarGraphs12Enable, 0)}},
    {"EnablesOff", Input::A, none, {{107, 0}}, {cbo(names::LevelBarGraphs34Enable, 4), cbo(names::LevelBarGraphs12Enable, 4)}},
    {"EnableCodes7KeepTheLists", Input::A, [](Form& f) { f.cbo(names::LevelBarGraphs34Enable).setListIndex(1), f.cbo(names::LevelBarGraphs12Enable).setListIndex(2); },
     {{107, 0x77}}, {cbo(names::LevelBarGraphs34Enable, 1), cbo(names::LevelBarGraphs12Enable, 2)}},
    {"EnableCode5AfterInputA", Input::B, [](Form& f) { f.cbo(names::LevelBarGraphs12Enable).setListIndex(2); }, {{114, 5}},
     {cbo(names::LevelBarGraphs34Enable, 4), cbo(names::LevelBarGraphs12Enable, 2)}},
    {"StatusWindowFaults", Input::A, none, {{111, 0x70}}, {cbo(names::StatusWindowEnable, 6), cbo(names::ClosedCaptionsWindowEnable, 4)}},
    {"StatusWindowCode8KeepsTheList", Input::A, [](Form& f) { f.cbo(names::StatusWindowEnable).setListIndex(2); }, {{111, 0x80}},
     {cbo(names::StatusWindowEnable, 2), cbo(names::ClosedCaptionsWindowEnable, 4)}},
    {"ClearStateInputs", Input::A, none, {{112, 57}}, {cbo(names::ClearPeakInput12, 1), cbo(names::ClearPeakInput34, 2), cbo(names::ClearFault1Input, 3), cbo(names::ClearFault2Input, 0)}},
    {"FaultModesEnabled", Input::A, none, {{113, 6}}, {opt(names::Fault2ModeEnable), opt(names::Fault1ModeEnable), opt(names::StatusWindowModeNormal)}},
    {"FaultModesFromF9", Input::A, none, {{113, 0xF9}}, {opt(names::Fault2ModeDisable), opt(names::Fault1ModeDisable), opt(names::StatusWindowModeFault)}},
    {"Gpo1LowForA", Input::A, none, {{121, 2}}, {opt(names::Gpo1ActiveStateLow)}},
    {"Gpo1HighForB", Input::B, none, {{121, 2}}, {opt(names::Gpo1ActiveStateHigh)}},
    {"TriggerFromAllBits", Input::A, none, {{122, 255}, {124, 0}}, {cbo(names::Gpo1Trigger, 2), cbo(names::FrameStatusTrigger, 3)}},
    {"ConditionsOfAFullByte", Input::A, none, {{126, 255}},
     {chk(names::Fault1VideoInvalid, 1), chk(names::Fault1LossOfVitc, 1), chk(names::Fault1LossOfSourceId, 1), chk(names::Fault1LossOfClosedCaptioning, 1)}},
    {"Silence3OfBothFaults", Input::B, none, {{137, 2}, {141, 2}},
     {chk(names::Fault1LossOfAudio, 1), chk(names::Fault1ActivePictureEdhErrors, 0), chk(names::Fault1AudioFormatErrors, 0), chk(names::Fault2LossOfAudio, 1), chk(names::Fault2ActivePictureEdhErrors, 0), chk(names::Fault2AudioFormatErrors, 0)}},
    {"LatchZeroHidesTheSlider", Input::A, [](Form& f) { f.sld(names::Fault1Duration).setValue(77); }, {{142, 0}},
     {opt(names::Fault1DurationUntilReset), sld(names::Fault1Duration, 77), shown(names::Fault1Duration, false), shown(names::Fault1DurationValue, false)}},
    {"LatchFrames", Input::B, none, {{144, 30}},
     {opt(names::Fault1DurationFrames), sld(names::Fault1Duration, 30), shown(names::Fault1Duration, true), shown(names::Fault1DurationValue, true),
      {Kind::Label, names::Fault1DurationValue.index, "30 frames"}}},
    {"SilenceLevelMinus240", Input::A, none, {{217, 255}, {218, 16}}, {sld(names::AudioSilenceLevel, -240)}},
    {"SilenceLevelMinus1", Input::A, none, {{217, 255}, {218, 255}}, {sld(names::AudioSilenceLevel, -1)}},
    {"SilenceLevelZero", Input::A, none, {{217, 0}, {218, 0}}, {sld(names::AudioSilenceLevel, 0)}},
    {"SilenceLevelOtherFormsKeepTheSlider", Input::A, [](Form& f) { f.sld(names::AudioSilenceLevel).setValue(-100); }, {{217, 0}, {218, 5}},
     {sld(names::AudioSilenceLevel, -100)}},
    {"SilenceLevelHigh128KeepsTheSlider", Input::B, [](Form& f) { f.sld(names::AudioSilenceLevel).setValue(-100); }, {{219, 128}, {220, 0}},
     {sld(names::AudioSilenceLevel, -100)}},
    {"ClosedCaptioning90", Input::A, none, {{233, 0}, {234, 90}}, {sld(names::LossOfClosedCaptioningDuration, 90)}},
    {"ClosedCaptioning256", Input::B, none, {{235, 1}, {236, 0}}, {sld(names::LossOfClosedCaptioningDuration, 256)}},
    {"NoiseCodes", Input::A, none, {{237, 40}}, {sld(names::PictureNoiseLevel, 10)}},
    {"NoiseCode28", Input::B, none, {{238, 28}}, {sld(names::PictureNoiseLevel, 1)}},
    {"NoiseCodeUnknownKeepsTheSlider", Input::A, [](Form& f) { f.sld(names::PictureNoiseLevel).setValue(5); }, {{237, 39}}, {sld(names::PictureNoiseLevel, 5)}},
    {"MessageStopsAtItsZero", Input::A, none, join(text(146, "VIDEO ERROR"), {{158, 'X'}}), {txt(names::Fault1Message, "VIDEO ERROR")}},
    {"MessageEmpty", Input::B, none, {{194, 0}}, {txt(names::Fault2Message, "")}},
    {"FactoryColourCodes", Input::A, none, {}, {cmd(names::OkRegionColour12, kGreen), cmd(names::WarningRegionColour12, kYellow), cmd(names::ErrorRegionColour12, kRed)}},
    {"CustomColourAndWhite", Input::A, none, {{243, 0xC3}, {251, 0x33}, {252, 0x22}, {253, 0x11}},
     {cmd(names::OkRegionColour12, 0x00112233u), cmd(names::WarningRegionColour12, kWhite)}},
    {"CustomColourInputB", Input::B, none, {{249, 0xC0}, {278, 1}, {279, 2}, {280, 3}},
     {cmd(names::OkRegionColour34, 0x00030201u), cmd(names::WarningRegionColour34, kWhite)}},
    {"Code7KeepsTheColour", Input::A, [](Form& f) { f.cmd(names::OkRegionColour12).setBackColor(0x123456u); }, {{243, 0xE0}},
     {cmd(names::OkRegionColour12, 0x123456u), cmd(names::WarningRegionColour12, kWhite)}},
    {"ErrorRegionWhite", Input::A, none, {{244, 0x1F}}, {cmd(names::ErrorRegionColour12, kWhite)}},
    {"FactoryBackgrounds", Input::A, none, {}, {cbo(names::TextWindowBackgroundColour, 0), cbo(names::FaultWindowBackgroundColour, 3)}},
    {"BackgroundCodes7KeepTheLists", Input::A, [](Form& f) { f.cbo(names::TextWindowBackgroundColour).setListIndex(2), f.cbo(names::FaultWindowBackgroundColour).setListIndex(1); },
     {{287, 0xFF}}, {cbo(names::TextWindowBackgroundColour, 2), cbo(names::FaultWindowBackgroundColour, 1)}},
    {"BackgroundCode5AndBlack", Input::A, [](Form& f) { f.cbo(names::TextWindowBackgroundColour).setListIndex(2); }, {{287, 0xA3}},
     {cbo(names::TextWindowBackgroundColour, 2), cbo(names::FaultWindowBackgroundColour, 0)}},
    {"LossOfVideo2KeepsThePair", Input::A, [](Form& f) { f.opt(names::LossOfVideoModePass).setValue(true); }, {{302, 2}},
     {opt(names::LossOfVideoModePass), {Kind::Option, names::LossOfVideoModeBlack.index, "0"}}},
    {"LossOfVideoPass", Input::B, none, {{303, 0}}, {opt(names::LossOfVideoModePass)}},
    {"BlinksForA", Input::A, none, {{301, 0x06}}, {opt(names::Fault2WindowBlinkEnable), opt(names::Fault1WindowBlinkDisable)}},
    {"BlinksForB", Input::B, none, {{301, 0x06}}, {opt(names::Fault2WindowBlinkDisable), opt(names::Fault1WindowBlinkEnable)}},
    {"SizesIgnoreTheSpareBits", Input::A, none, {{304, 0xE0}}, {opt(names::Fault2WindowSizeNormal), opt(names::Fault1WindowSizeNormal), opt(names::SourceIdWindowSizeNormal), opt(names::ProgramRatingWindowSizeNormal), opt(names::VitcWindowSizeNormal)}},
    {"StatusBoxesOfTheDefaults", Input::A, none, {{344, 0x81}}, {chk(names::StatusWindowAudio4Status, 1), chk(names::StatusWindowAudio3Status, 1), chk(names::StatusWindowVideoStatus, 1), chk(names::StatusWindowAudio2Status, 1),
                                                                 chk(names::StatusWindowPictureContentStatus, 0), chk(names::StatusWindowAudio1Status, 0)}},
    {"VideoOptionsForA", Input::A, none, {{306, 0x02}, {341, 0x01}}, {opt(names::CompositeDisplayModeColour), opt(names::ActiveVideoHide)}},
    {"VideoOptionsForB", Input::B, none, {{306, 0x02}, {341, 0x01}}, {opt(names::CompositeDisplayModeBlackAndWhite), opt(names::ActiveVideoPass)}},
    {"PedestalReadsBit0", Input::A, none, {{51, 0xFE}}, {opt(names::NtscSetupPedestalOn)}},
    {"SidModeForA", Input::A, none, {{55, 0x02}}, {opt(names::DefaultSidModeDisable)}},
    {"SidModeForB", Input::B, none, {{55, 0x02}}, {opt(names::DefaultSidModeEnable)}},
    {"SidMessageEmpty", Input::A, none, {{56, 0}}, {txt(names::DefaultSidMessage, "")}},
    {"SidMessageOfB", Input::B, none, {}, {txt(names::DefaultSidMessage, "VIDEO SOURCE B")}},
    {"RegionLevelsLeaveTheWarningSlider", Input::A, none, {{103, 16}},
     {sld(names::ErrorRegionLevel12, 16), sld(names::WarningRegionLevel12, 0), {Kind::Label, names::ErrorRegionLevel12Value.index, "16 to 20 dBr"}}},
    {"RegionLevelZero", Input::A, none, {{103, 0}}, {sld(names::ErrorRegionLevel12, 0), sld(names::WarningRegionLevel12, 0)}},
    {"StatusLogOnChannelCode3", Input::A, [](Form& f) { f.cbo(names::StatusLogChannels).setListIndex(0); }, {{307, 0x13}},
     {opt(names::StatusLogEnable), cbo(names::StatusLogChannels, 0), shown(names::StatusLogChannels, true), opt(names::FaultLogDisable), opt(names::FaultLogEventStampFreeRun), {Kind::Frame, names::StatusLogFrame.index, "5655"}}},
    {"StatusLogOffKeepsTheListsChoice", Input::A, [](Form& f) { f.cbo(names::StatusLogChannels).setListIndex(0); }, {{307, 0x02}},
     {opt(names::StatusLogDisable), cbo(names::StatusLogChannels, 0), shown(names::StatusLogChannels, false), {Kind::Frame, names::StatusLogFrame.index, "4455"}}},
    {"StatusLogOffIgnoresEveryChannelCode", Input::B, [](Form& f) { f.cbo(names::StatusLogChannels).setListIndex(1); }, {{307, 0x0C}},
     {opt(names::StatusLogDisable), cbo(names::StatusLogChannels, 1), opt(names::FaultLogEnable), opt(names::FaultLogEventStampVitc)}},
    {"StatusLogOnChannelCode2", Input::B, [](Form& f) { f.cbo(names::StatusLogChannels).setListIndex(0); }, {{307, 0x12}},
     {opt(names::StatusLogEnable), cbo(names::StatusLogChannels, 2), shown(names::StatusLogChannels, true)}},
    {"FaultLogAndStamp", Input::None, none, {{307, 0x0C}}, {opt(names::FaultLogEnable), opt(names::FaultLogEventStampVitc)}},
    {"VideoInputSVideo", Input::A, none, {{347, 1}}, {opt(names::VideoInputModeSVideo)}},
    {"VideoInputReadsBit0", Input::A, [](Form& f) { f.opt(names::VideoInputModeSVideo).setValue(true); }, {{347, 0xFE}}, {opt(names::VideoInputModeComposite)}},
    {"CardIdEmpty", Input::A, none, {{309, 0}}, {txt(names::CardId, "")}},
    {"CardIdWithoutItsZero", Input::A, none, text(309, "ABCDEFGHIJKLMNOP"),
     {txt(names::CardId, "ABCDEFGHIJKLMNOP"), txt(names::InputBCardId, "Z411QRL-PX (B)")}},
    {"NeitherInputOnlyCommonPart", Input::None, [](Form& f) { f.sld(names::VitcWindowY).setValue(9); }, {{3, 5}, {25, 6}, {308, 42}},
     {sld(names::VitcWindowY, 9), sld(names::StatusLogPollRate, 42)}},
};

void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.name; }

class ApplyVectors : public ::testing::TestWithParam<ApplyCase> {};

// Applies one table case and checks every expected control. It also checks that the apply raised
// no message box.
TEST_P(ApplyVectors, SetTheirControls) {
    const ApplyCase& c = GetParam();
    DualInputWindow w;
    // The selector must be set before `before`, so the case's controls belong to the shown input.
    showSelector(w.form(), c.input);
    c.before(w.form());
    Bytes image(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
    edit(image, c.image);
    // ASSERT stops the case here, so the control checks never run after a failed apply.
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    for (const Expect& e : c.expected)
        EXPECT_EQ(valueOf(w.form(), e), e.value) << window::controlName(e.kind, e.index);
    EXPECT_TRUE(w.boxes().empty());
}

// Names come from each case, the same way as the build table.
INSTANTIATE_TEST_SUITE_P(Table, ApplyVectors, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An image of the old version one byte shorter than the defaults is applied while S-Video is
// selected. The video input mode must stay as it was.
TEST(DualInputApply, VersionTwoLeavesTheVideoInputMode) {
    DualInputWindow w;
    w.form().opt(names::VideoInputModeSVideo).setValue(true);
    // One byte shorter than the defaults, with the old version in byte 1.
    Bytes image(window::dualInputDefaults().begin(), window::dualInputDefaults().end() - 1);
    image[1] = kOldVersion;
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    EXPECT_TRUE(w.form().opt(names::VideoInputModeSVideo).value());
    // A byte after the end of an old image is not read.
    image.push_back(0);
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    EXPECT_TRUE(w.form().opt(names::VideoInputModeSVideo).value());
}

// A byte the card cannot show is dropped from the text. The rest of the apply still succeeds, with
// exactly one message box.
TEST(DualInputApply, ACharacterTheCardCannotShowIsDroppedWithAWarning) {
    DualInputWindow w;
    Bytes image(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
    // The literal is split after \x07 so that the hex escape stops there; written together, "CD"
    // would be read as more hex digits.
    edit(image, text(309, "AB\x07" "CD"));
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    EXPECT_EQ(w.form().txt(names::CardId).text(), "ABCD");
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.boxes()[0].text, "Invalid character");
}

struct ApplyRefusal {
    const char* name;
    // The image is resized to this length, cut down or padded with zeros.
    std::size_t size;
    int version;
    Edits edits;
    ImageResult result;
    // Apply-side ranges are the slider's, narrower than build's: opacity 0..64, a latch 1..254,
    // silence -240..0 and closed captioning 1..256.
    Refusal refusal;  // the field, its block, the value read and the slider's range
};

// The whole image is checked before any control changes, the block not shown included.
TEST(DualInputApply, RefusesAnImageItCannotShowBeforeChangingAnything) {
    // For version 3, 347 bytes is too short and 349 the wrong size, so only 348-byte images reach
    // the field checks. Silence bytes 255,15 read as 0xFF0F = -241, one below the slider's -240.
    // Bytes 128,0 for closed captioning read unsigned as 32768, not as a negative number. The
    // opacity case refuses input B's field although the window shows nothing selected.
    const ApplyRefusal cases[] = {
        {"TooShortForAnyVersion", 346, 2, {}, ImageResult::TooShort, {}},
        {"Version3Without347", 347, 3, {}, ImageResult::TooShort, {}},
        {"LongerThanTheLayout", 349, 3, {}, ImageResult::WrongSize, {}},
        {"OpacityOfInputBPast64", 348, 3, {{295, 65}}, ImageResult::Refused,
         dualRefusal("TextWindowBackgroundOpacity", InputBlock::B, 65, 0, 64)},
        {"VitcLineBelow12", 348, 3, {{47, 0}}, ImageResult::Refused, dualRefusal("VitcLine525", InputBlock::A, 0, 12, 32)},
        {"LatchPast254", 348, 3, {{144, 255}}, ImageResult::Refused,
         dualRefusal("Fault1Duration", InputBlock::B, 255, 1, 254)},
        {"SilenceLevelBelowMinus240", 347, 2, {{219, 255}, {220, 15}}, ImageResult::Refused,
         dualRefusal("AudioSilenceLevel", InputBlock::B, -241, -240, 0)},
        {"ClosedCaptioningZero", 348, 3, {{233, 0}, {234, 0}}, ImageResult::Refused,
         dualRefusal("LossOfClosedCaptioningDuration", InputBlock::A, 0, 1, 256)},
        {"ClosedCaptioningHigh128ReadUnsigned", 348, 3, {{235, 128}, {236, 0}}, ImageResult::Refused,
         dualRefusal("LossOfClosedCaptioningDuration", InputBlock::B, 32768, 1, 256)},
        {"VideoInvalidPast30", 348, 3, {{212, 31}}, ImageResult::Refused,
         dualRefusal("VideoInvalidDuration", InputBlock::A, 31, 0, 30)},
        {"PollRateZero", 348, 3, {{308, 0}}, ImageResult::Refused, dualRefusal("StatusLogPollRate", InputBlock::Common, 0, 1, 60)},
    };
    for (const ApplyRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        DualInputWindow w;
        Bytes image(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
        // Padding with zeros or cutting happens before the version byte and the edits, so both
        // land on the final length.
        image.resize(c.size, 0);
        image[1] = static_cast<std::uint8_t>(c.version);
        edit(image, c.edits);
        int changes = 0;
        // Counts every control change made during the apply; a refusal must leave the count at 0.
        w.form().onControlChanged = [&](const window::Control&) { ++changes; };
        const Applied applied = w.apply(image);
        // Cleared straight after the apply. `changes` is declared after `w` and goes out of scope
        // first, so the callback must not outlive it.
        w.form().onControlChanged = nullptr;
        EXPECT_EQ(applied.result, c.result);
        EXPECT_EQ(applied.refusal, c.refusal);
        EXPECT_EQ(changes, 0);
        // A refusal is reported only through `applied`, never through a message box.
        EXPECT_TRUE(w.boxes().empty());
    }
}

}  // namespace
}  // namespace panelsmith::formats::dual
