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
using window::rgb;

using Edits = std::vector<std::pair<int, int>>;  // element, value
using Setup = std::function<void(Form&)>;

void showSelector(Form& form, Input input) {
    if (input == Input::None) {
        form.cmd(kInputAButton).setBackColor(window::kButtonFace);
        form.cmd(kInputBButton).setBackColor(window::kButtonFace);
        return;
    }
    window::showInputSelected(form, input == Input::B ? kInputBButton : kInputAButton);
}

void edit(Bytes& image, const Edits& edits) {
    for (auto [element, value] : edits) image.at(static_cast<std::size_t>(element)) = static_cast<std::uint8_t>(value);
}

Edits text(int first, std::string_view characters) {
    Edits out;
    for (int i = 0; i < kTextBytes; ++i) {
        const bool inText = i < static_cast<int>(characters.size());
        out.push_back({first + i, inText ? static_cast<unsigned char>(characters[static_cast<std::size_t>(i)]) : 0});
    }
    return out;
}

Edits join(Edits a, const Edits& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Building ----

struct BuildCase {
    const char* name;
    Input input;
    Setup setup;
    Edits previous;  // the image built over: the defaults with these elements changed
    Edits expected;
};

void tickAll(Form& form, int first, int last, int value = 1) {
    for (int box = first; box <= last; ++box) form.chk(box).setValue(value);
}

const BuildCase kBuildCases[] = {
    {"SilenceLevelMinus160", Input::A, [](Form& f) { f.sld(window::names::AudioSilenceLevel).setValue(-160); }, {}, {{217, 255}, {218, 96}}},
    {"SilenceLevelZero", Input::A, [](Form& f) { f.sld(window::names::AudioSilenceLevel).setValue(0); }, {}, {{217, 0}, {218, 0}}},
    {"SilenceLevelMinus1", Input::A, [](Form& f) { f.sld(window::names::AudioSilenceLevel).setValue(-1); }, {}, {{217, 255}, {218, 255}}},
    {"SilenceLevelMinus240", Input::A, [](Form& f) { f.sld(window::names::AudioSilenceLevel).setValue(-240); }, {}, {{217, 255}, {218, 16}}},
    {"SilenceLevelInputB", Input::B, [](Form& f) { f.sld(window::names::AudioSilenceLevel).setValue(-160); }, {{219, 0}, {220, 0}},
     {{217, 255}, {218, 96}, {219, 255}, {220, 96}}},
    {"ClosedCaptioning256", Input::A, [](Form& f) { f.sld(window::names::LossOfClosedCaptioningDuration).setValue(256); }, {}, {{233, 1}, {234, 0}}},
    {"ClosedCaptioning1", Input::A, [](Form& f) { f.sld(window::names::LossOfClosedCaptioningDuration).setValue(1); }, {}, {{233, 0}, {234, 1}}},
    {"ClosedCaptioning255", Input::A, [](Form& f) { f.sld(window::names::LossOfClosedCaptioningDuration).setValue(255); }, {}, {{233, 0}, {234, 255}}},
    {"ClosedCaptioningInputB", Input::B, [](Form& f) { f.sld(window::names::LossOfClosedCaptioningDuration).setValue(256); }, {}, {{235, 1}, {236, 0}}},
    {"NoiseLevel1", Input::A, [](Form& f) { f.sld(window::names::PictureNoiseLevel).setValue(1); }, {}, {{237, 28}}},
    {"NoiseLevel9", Input::A, [](Form& f) { f.sld(window::names::PictureNoiseLevel).setValue(9); }, {}, {{237, 38}}},
    {"NoiseLevel10InputB", Input::B, [](Form& f) { f.sld(window::names::PictureNoiseLevel).setValue(10); }, {}, {{238, 40}}},
    {"AllStatusBoxes", Input::A, [](Form& f) { tickAll(f, 42, 51); }, {{343, 255}, {344, 0}},
     {{343, 3}, {344, 255}, {345, 255}}},
    {"OnlyAudio4Status", Input::A, [](Form& f) { tickAll(f, 42, 50, 0); }, {}, {{343, 2}, {344, 0}}},
    {"GreyedVideoStatus", Input::A, [](Form& f) { f.chk(window::names::StatusWindowVideoStatus).setValue(2); }, {}, {{343, 3}, {344, 254}}},
    {"StatusBoxesInputB", Input::B, [](Form& f) { f.chk(window::names::StatusWindowAudio4Status).setValue(0); }, {}, {{343, 255}, {345, 1}, {346, 255}}},
    {"BackgroundRedAndGrey", Input::A, [](Form& f) { f.cbo(window::names::TextWindowBackgroundColour).setListIndex(3), f.cbo(window::names::FaultWindowBackgroundColour).setListIndex(1); },
     {{287, 0xFF}}, {{287, 100}}},
    {"BackgroundNoSelection", Input::A, [](Form& f) { f.cbo(window::names::TextWindowBackgroundColour).setListIndex(-1), f.cbo(window::names::FaultWindowBackgroundColour).setListIndex(0); },
     {{287, 0xFF}}, {{287, 0}}},
    {"AllWindowsBig", Input::A,
     [](Form& f) {
         for (int o : {37, 32, 29, 25, 27}) f.opt(o).setValue(true);
     },
     {}, {{304, 31}}},
    {"AllWindowsNormalInputB", Input::B,
     [](Form& f) {
         for (int o : {36, 33, 28, 24, 26}) f.opt(o).setValue(true);
     },
     {{305, 0xFF}}, {{305, 0}}},
    {"BlinksEnabled", Input::A, [](Form& f) { f.opt(window::names::Fault2WindowBlinkEnable).setValue(true), f.opt(window::names::Fault1WindowBlinkEnable).setValue(true); }, {{301, 0x0C}},
     {{301, 0x0F}}},
    {"BlinksDisabledInputB", Input::B, [](Form& f) { f.opt(window::names::Fault2WindowBlinkDisable).setValue(true), f.opt(window::names::Fault1WindowBlinkDisable).setValue(true); },
     {{301, 0x0F}}, {{301, 0x03}}},
    {"BlackAndWhiteInputB", Input::B, [](Form& f) { f.opt(window::names::CompositeDisplayModeBlackAndWhite).setValue(true); }, {{306, 0x01}}, {{306, 0x03}}},
    {"HideActiveVideo", Input::A, [](Form& f) { f.opt(window::names::ActiveVideoHide).setValue(true); }, {{341, 0xFE}}, {{341, 0xFF}}},
    {"PpmModeBbc", Input::A, [](Form& f) { f.cbo(window::names::PpmMode12).setListIndex(1); }, {{101, 0xF3}}, {{101, 0xF7}}},
    {"PpmModeNoSelection", Input::A, [](Form& f) { f.cbo(window::names::PpmMode12).setListIndex(-1); }, {{101, 0xF3}}, {{101, 0xF3}}},
    {"PhaseScales", Input::A, [](Form& f) { f.cbo(window::names::PhaseScalePosition12).setListIndex(1), f.cbo(window::names::PhaseScalePosition34).setListIndex(2); }, {{96, 0x05}},
     {{96, 0x65}}},
    {"LevelModeInputB", Input::B, [](Form& f) { f.opt(window::names::LevelBarGraphMode12SumAndDifference).setValue(true), f.opt(window::names::LevelBarGraphMode34Normal).setValue(true); },
     {{88, 0xFF}, {89, 0xFF}}, {{88, 0xFF}, {89, 0x02}}},
    {"LevelTypeAndScaleUnselected", Input::A,
     [](Form& f) { f.cbo(window::names::LevelBarGraphType12).setListIndex(-1), f.cbo(window::names::LevelScalePosition12).setListIndex(-1); }, {}, {{90, 0x40}, {92, 0x11}}},
    {"VuRangeUndecidedInputB", Input::B, [](Form& f) { f.opt(window::names::VuRange12Normal).setValue(false), f.opt(window::names::VuRange12Extended).setValue(false); },
     {{94, 0x02}}, {{94, 0x03}}},
    {"EnablesOnAndGpo", Input::A,
     [](Form& f) {
         for (int list : {24, 25, 26, 27, 10, 11, 12, 13, 16, 9}) f.cbo(list).setListIndex(0);
         for (int list : {28, 29, 30, 31}) f.cbo(list).setListIndex(0);
         for (int o : {43, 44, 22, 56}) f.opt(o).setValue(true);
         f.cbo(window::names::Gpo1Trigger).setListIndex(0);
         f.cbo(window::names::FrameStatusTrigger).setListIndex(3);
     },
     {{121, 0}},
     {{107, 17}, {108, 17}, {109, 17}, {110, 17}, {111, 17}, {112, 0}, {113, 6}, {121, 1}, {122, 1}, {124, 0}}},
    {"EnablesOnAndGpoInputB", Input::B,
     [](Form& f) {
         for (int list : {24, 25, 26, 27, 10, 11, 12, 13, 16, 9}) f.cbo(list).setListIndex(0);
         for (int o : {43, 44, 22, 56}) f.opt(o).setValue(true);
         f.cbo(window::names::Gpo1Trigger).setListIndex(0);
     },
     {{121, 0}}, {{114, 17}, {115, 17}, {116, 17}, {117, 17}, {118, 17}, {120, 6}, {121, 2}, {123, 1}}},
    {"StatusFault1Or2ClosedCaptionsOff", Input::A, [](Form& f) { f.cbo(window::names::StatusWindowEnable).setListIndex(6), f.cbo(window::names::ClosedCaptionsWindowEnable).setListIndex(4); },
     {}, {{111, 0x70}}},
    {"StatusOffClosedCaptionsGpi1Or2", Input::A, [](Form& f) { f.cbo(window::names::StatusWindowEnable).setListIndex(7), f.cbo(window::names::ClosedCaptionsWindowEnable).setListIndex(3); },
     {}, {{111, 4}}},
    {"EnableUnselectedIsOff", Input::A, [](Form& f) { f.cbo(window::names::LevelBarGraphs12Enable).setListIndex(-1); }, {{107, 0xFF}}, {{107, 0x10}}},
    {"ClearStateInputs", Input::A,
     [](Form& f) {
         f.cbo(window::names::ClearPeakInput12).setListIndex(1), f.cbo(window::names::ClearPeakInput34).setListIndex(2), f.cbo(window::names::ClearFault1Input).setListIndex(3), f.cbo(window::names::ClearFault2Input).setListIndex(0);
     },
     {}, {{112, 57}}},
    {"Gpo1StateUndecided", Input::A, [](Form& f) { f.opt(window::names::Gpo1ActiveStateHigh).setValue(false), f.opt(window::names::Gpo1ActiveStateLow).setValue(false); },
     {{121, 254}}, {{121, 254}}},
    {"AllConditions", Input::A, [](Form& f) { tickAll(f, 0, 41); }, {},
     {{126, 184}, {127, 195}, {128, 230}, {129, 255}, {130, 184}, {131, 195}, {132, 230}, {133, 255}}},
    {"OnlyVideoInvalidInputB", Input::B, [](Form& f) { tickAll(f, 0, 41, 0), f.chk(window::names::Fault1VideoInvalid).setValue(1); },
     {{126, 0xFF}},
     {{126, 0xFF}, {134, 128}, {135, 0}, {136, 0}, {137, 0}, {138, 0}, {139, 0}, {140, 0}, {141, 0}}},
    {"Silence3OfBothFaults", Input::A,
     [](Form& f) { tickAll(f, 0, 41, 0), f.chk(window::names::Fault1LossOfAudio).setValue(1), f.chk(window::names::Fault2LossOfAudio).setValue(1); }, {}, {{129, 2}, {133, 2}}},
    {"SpareConditionBitsCleared", Input::A, [](Form& f) { tickAll(f, 0, 41, 0); }, {{126, 0x47}, {131, 0x3C}},
     {{126, 0}, {131, 0}}},
    {"LatchUntilReset", Input::A, [](Form& f) { f.sld(window::names::Fault1Duration).setValue(99), f.opt(window::names::Fault1DurationUntilReset).setValue(true); }, {}, {{142, 0}}},
    {"LatchFrames", Input::A, [](Form& f) { f.opt(window::names::Fault1DurationFrames).setValue(true), f.sld(window::names::Fault1Duration).setValue(30); }, {}, {{142, 30}}},
    {"LatchUndecided", Input::A, [](Form& f) { f.opt(window::names::Fault1DurationUntilReset).setValue(false), f.opt(window::names::Fault1DurationFrames).setValue(false); }, {{142, 77}},
     {{142, 77}}},
    {"Fault2LatchInputB", Input::B, [](Form& f) { f.opt(window::names::Fault2DurationFrames).setValue(true), f.sld(window::names::Fault2Duration).setValue(254); }, {},
     {{143, 30}, {145, 254}}},
    {"MessageAbc", Input::A, [](Form& f) { f.txt(window::names::Fault1Message).setText("ABC"); }, {}, text(146, "ABC")},
    {"MessageEmpty", Input::A, [](Form& f) { f.txt(window::names::Fault2Message).setText(""); }, {}, text(162, "")},
    {"MessageOf15", Input::B, [](Form& f) { f.txt(window::names::Fault1Message).setText("ABCDEFGHIJKLMNO"); }, {}, text(178, "ABCDEFGHIJKLMNO")},
    {"SidMessageOf14", Input::A, [](Form& f) { f.txt(window::names::DefaultSidMessage).setText("ABCDEFGHIJKLMN"); }, {},
     join(text(56, "ABCDEFGHIJKLMN"), text(72, "VIDEO SOURCE B"))},
    {"SidMessageOf14InputB", Input::B, [](Form& f) { f.txt(window::names::DefaultSidMessage).setText("ABCDEFGHIJKLMN"); }, {},
     join(text(56, "VIDEO SOURCE A"), text(72, "ABCDEFGHIJKLMN"))},
    {"StatusLogOffKeepsItsChannel", Input::A,
     [](Form& f) {
         f.opt(window::names::StatusLogDisable).setValue(true), f.cbo(window::names::StatusLogChannels).setListIndex(2), f.opt(window::names::FaultLogDisable).setValue(true), f.opt(window::names::FaultLogEventStampFreeRun).setValue(true);
     },
     {{307, 0xFF}}, {{307, 2}}},
    {"LogsOnWithoutChannel", Input::None,
     [](Form& f) {
         f.opt(window::names::StatusLogEnable).setValue(true), f.cbo(window::names::StatusLogChannels).setListIndex(-1), f.opt(window::names::FaultLogEnable).setValue(true), f.opt(window::names::FaultLogEventStampVitc).setValue(true);
     },
     {}, {{307, 0x1C}}},
    {"CardIds", Input::B, [](Form& f) { f.txt(window::names::CardId).setText("ABC"), f.txt(window::names::InputBCardId).setText("ABCDEFGHIJKLMNO"); }, {},
     join(text(309, "ABC"), text(325, "ABCDEFGHIJKLMNO"))},
    {"TextsOf16FillTheirFields", Input::B,
     [](Form& f) { f.txt(window::names::Fault2Message).setText("ABCDEFGHIJKLMNOP"), f.txt(window::names::InputBCardId).setText("abcdefghijklmnop"); }, {},
     join(text(194, "ABCDEFGHIJKLMNOP"), text(325, "abcdefghijklmnop"))},
    {"ColourTriplesAndConstantCodes", Input::A,
     [](Form& f) { f.cmd(window::names::OkRegionColour12).setBackColor(0x00112233u), f.cmd(window::names::ErrorRegionColour34).setBackColor(window::kButtonFace); },
     {{243, 0}, {244, 0xFF}, {245, 0}, {246, 0}},
     {{243, 0xD8}, {244, 0xC0}, {245, 0xD8}, {246, 0xC0}, {251, 0x33}, {252, 0x22}, {253, 0x11}, {266, 0x0F},
      {267, 0}, {268, 0}}},
    {"PedestalsUndecided", Input::A,
     [](Form& f) {
         for (int o : {50, 51, 64, 65}) f.opt(o).setValue(false);
     },
     {{51, 0xFF}, {52, 0xFF}}, {{51, 0}, {52, 0}}},
    {"SidModeUndecided", Input::A, [](Form& f) { f.opt(window::names::DefaultSidModeEnable).setValue(false), f.opt(window::names::DefaultSidModeDisable).setValue(false); }, {{55, 0xFF}},
     {{55, 0xFF}}},
    {"SidModeDisabledInputB", Input::B, [](Form& f) { f.opt(window::names::DefaultSidModeDisable).setValue(true); }, {{55, 0x03}}, {{55, 0x01}}},
    {"LossOfVideoUndecided", Input::A, [](Form& f) { f.opt(window::names::LossOfVideoModePass).setValue(false), f.opt(window::names::LossOfVideoModeBlack).setValue(false); },
     {{302, 7}}, {{302, 7}}},
    {"LossOfVideoPass", Input::A, [](Form& f) { f.opt(window::names::LossOfVideoModePass).setValue(true); }, {{302, 7}}, {{302, 0}}},
    {"LossOfVideoBlackInputB", Input::B, [](Form& f) { f.opt(window::names::LossOfVideoModeBlack).setValue(true); }, {{303, 7}}, {{303, 1}}},
    {"NeitherInputOnlyCommonPart", Input::None, [](Form& f) { f.sld(window::names::StatusLogPollRate).setValue(42); }, {{3, 99}, {25, 98}},
     {{3, 99}, {25, 98}, {308, 42}}},
};

void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.name; }

class BuildVectors : public ::testing::TestWithParam<BuildCase> {};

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

INSTANTIATE_TEST_SUITE_P(Table, BuildVectors, ::testing::ValuesIn(kBuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DualInputBuild, SizeFollowsTheVersion) {
    DualInputWindow w;
    Bytes previous(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
    previous[347] = 1;
    const Bytes old = w.build(previous, kOldVersion);
    EXPECT_EQ(old.size(), kOldImageSize);
    EXPECT_EQ(old[1], kOldVersion);
    // The next build of the current version adds the video input mode back.
    w.form().opt(window::names::VideoInputModeSVideo).setValue(true);
    const Bytes current = w.build(old, kCurrentVersion);
    ASSERT_EQ(current.size(), kImageSize);
    EXPECT_EQ(current[1], kCurrentVersion);
    EXPECT_EQ(current[347], 1);
    w.form().opt(window::names::VideoInputModeComposite).setValue(true);
    EXPECT_EQ(w.build(old)[347], 0);
    w.form().opt(window::names::VideoInputModeComposite).setValue(false);
    EXPECT_EQ(w.build(old)[347], 0);       // neither: the 0 the resize added
    EXPECT_EQ(w.build(previous)[347], 1);  // neither: what the image held
    // Whatever came before, the header is the image's own.
    const Bytes fromNothing = w.build({});
    EXPECT_EQ(fromNothing.size(), kImageSize);
    EXPECT_EQ(fromNothing[0], 24);
}

struct BuildRefusal {
    const char* name;
    Setup setup;
    int version;
    Refusal refusal;  // the field, the shown block, the control's value and what the field stores
};

// The value is shown by the slider of the field's name (the version has none).
Refusal dualRefusal(std::string_view field, InputBlock input, int value, int lowest, int highest) {
    int slider = -1;
    for (const window::NamedControl& named : window::kControlNames)
        if (named.name == field && named.id.kind == window::Kind::Slider) slider = named.id.index;
    return {.field = field, .cardType = CardType::DualInput, .input = input, .value = value, .lowest = lowest,
            .highest = highest, .slider = slider};
}

TEST(DualInputBuild, RefusesWhatNoFieldCanHold) {
    const BuildRefusal cases[] = {
        {"NoiseLevelPastTheTable", [](Form& f) { f.sld(window::names::PictureNoiseLevel).setMax(11), f.sld(window::names::PictureNoiseLevel).setValue(11); }, 3,
         dualRefusal("PictureNoiseLevel", InputBlock::A, 11, 1, 10)},
        {"NoiseLevelOfInputB",
         [](Form& f) { f.operatorClickCommand(kInputBButton), f.sld(window::names::PictureNoiseLevel).setMax(11), f.sld(window::names::PictureNoiseLevel).setValue(11); }, 3,
         dualRefusal("PictureNoiseLevel", InputBlock::B, 11, 1, 10)},
        {"SilenceLevelBelow16Bits", [](Form& f) { f.sld(window::names::AudioSilenceLevel).setMin(-300), f.sld(window::names::AudioSilenceLevel).setValue(-257); }, 3,
         dualRefusal("AudioSilenceLevel", InputBlock::A, -257, -256, 0)},
        {"SilenceLevelAboveZero", [](Form& f) { f.sld(window::names::AudioSilenceLevel).setMax(5), f.sld(window::names::AudioSilenceLevel).setValue(1); }, 3,
         dualRefusal("AudioSilenceLevel", InputBlock::A, 1, -256, 0)},
        {"DurationPast16Bits", [](Form& f) { f.sld(window::names::LossOfClosedCaptioningDuration).setMax(70000), f.sld(window::names::LossOfClosedCaptioningDuration).setValue(65536); }, 3,
         dualRefusal("LossOfClosedCaptioningDuration", InputBlock::A, 65536, 0, 65535)},
        {"OpacityPastAByte", [](Form& f) { f.sld(window::names::TextWindowBackgroundOpacity).setMax(300), f.sld(window::names::TextWindowBackgroundOpacity).setValue(256); }, 3,
         dualRefusal("TextWindowBackgroundOpacity", InputBlock::A, 256, 0, 255)},
        {"LatchPastAByte", [](Form& f) { f.opt(window::names::Fault1DurationFrames).setValue(true), f.sld(window::names::Fault1Duration).setMax(300), f.sld(window::names::Fault1Duration).setValue(256); }, 3,
         dualRefusal("Fault1Duration", InputBlock::A, 256, 0, 255)},
        {"PollRatePastAByte", [](Form& f) { f.sld(window::names::StatusLogPollRate).setMax(300), f.sld(window::names::StatusLogPollRate).setValue(256); }, 3,
         dualRefusal("StatusLogPollRate", InputBlock::Common, 256, 0, 255)},
        {"VersionPastAByte", [](Form&) {}, 256, dualRefusal("FormatVersion", InputBlock::Common, 256, 0, 255)},
    };
    for (const BuildRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        DualInputWindow w;
        c.setup(w.form());
        const Built built = buildImage(w.form(), w.image(), c.version);
        EXPECT_EQ(built.result, ImageResult::Refused);
        EXPECT_EQ(built.refusal, c.refusal);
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
        for (std::span<const Field> fields : {blockOf(shown), std::span<const Field>(kCommon)}) {
            for (const Field& f : fields) {
                SCOPED_TRACE(std::string(f.name));
                const Bytes before = w.build(previous);
                expectOnlyChangeable(previous, before, shown);
                alter(w.form(), f);
                const Bytes after = w.build(previous);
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
    Kind kind;
    int index;
    std::string value;  // Value, ListIndex, Text or BackColor; "shown"/"hidden" with `visibility`
    bool visibility = false;
};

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

Expect sld(int i, int v) { return {Kind::Slider, i, std::to_string(v)}; }
Expect opt(int i) { return {Kind::Option, i, "1"}; }
Expect chk(int i, int v) { return {Kind::Check, i, std::to_string(v)}; }
Expect cbo(int i, int v) { return {Kind::Combo, i, std::to_string(v)}; }
Expect txt(int i, std::string v) { return {Kind::Text, i, std::move(v)}; }
Expect cmd(int i, std::uint32_t colour) { return {Kind::Command, i, std::to_string(colour)}; }
Expect shown(Kind kind, int i, bool on) { return {kind, i, on ? "shown" : "hidden", true}; }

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

const ApplyCase kApplyCases[] = {
    {"ScalesRightAndBig", Input::A, none, {{92, 0x15}}, {cbo(7, 1), cbo(3, 1), opt(9)}},
    {"ScaleCode3KeepsTheList", Input::A, [](Form& f) { f.cbo(window::names::LevelScalePosition34).setListIndex(0); }, {{92, 0x18}},
     {cbo(7, 0), cbo(3, 2), opt(8)}},
    {"LevelTypeCodes5And7KeepTheLists", Input::A, [](Form& f) { f.cbo(window::names::LevelBarGraphType34).setListIndex(2), f.cbo(window::names::LevelBarGraphType12).setListIndex(1); },
     {{90, 0x57}}, {cbo(5, 2), cbo(1, 1)}},
    {"PhaseScaleCode3KeepsTheLists", Input::A, [](Form& f) { f.cbo(window::names::PhaseScalePosition12).setListIndex(1), f.cbo(window::names::PhaseScalePosition34).setListIndex(2); },
     {{96, 0xF0}}, {cbo(4, 1), cbo(8, 2)}},
    {"PhaseScaleInputBReadsItsHalf", Input::B, [](Form& f) { f.cbo(window::names::PhaseScalePosition12).setListIndex(1), f.cbo(window::names::PhaseScalePosition34).setListIndex(2); },
     {{96, 0xF0}}, {cbo(4, 0), cbo(8, 0)}},
    {"PpmDefaultForA", Input::A, none, {{101, 0x0C}}, {cbo(2, 3)}},
    {"PpmDinForB", Input::B, none, {{101, 0x0C}}, {cbo(2, 0)}},
    {"EnablesOn", Input::A, none, {{107, 0x11}}, {cbo(25, 0), cbo(24, 0)}},
    {"EnablesOff", Input::A, none, {{107, 0}}, {cbo(25, 4), cbo(24, 4)}},
    {"EnableCodes7KeepTheLists", Input::A, [](Form& f) { f.cbo(window::names::LevelBarGraphs34Enable).setListIndex(1), f.cbo(window::names::LevelBarGraphs12Enable).setListIndex(2); },
     {{107, 0x77}}, {cbo(25, 1), cbo(24, 2)}},
    {"EnableCode5AfterInputA", Input::B, [](Form& f) { f.cbo(window::names::LevelBarGraphs12Enable).setListIndex(2); }, {{114, 5}},
     {cbo(25, 4), cbo(24, 2)}},
    {"StatusWindowFaults", Input::A, none, {{111, 0x70}}, {cbo(9, 6), cbo(16, 4)}},
    {"StatusWindowCode8KeepsTheList", Input::A, [](Form& f) { f.cbo(window::names::StatusWindowEnable).setListIndex(2); }, {{111, 0x80}},
     {cbo(9, 2), cbo(16, 4)}},
    {"ClearStateInputs", Input::A, none, {{112, 57}}, {cbo(28, 1), cbo(29, 2), cbo(30, 3), cbo(31, 0)}},
    {"FaultModesEnabled", Input::A, none, {{113, 6}}, {opt(44), opt(43), opt(22)}},
    {"FaultModesFromF9", Input::A, none, {{113, 0xF9}}, {opt(45), opt(42), opt(23)}},
    {"Gpo1LowForA", Input::A, none, {{121, 2}}, {opt(57)}},
    {"Gpo1HighForB", Input::B, none, {{121, 2}}, {opt(56)}},
    {"TriggerFromAllBits", Input::A, none, {{122, 255}, {124, 0}}, {cbo(22, 2), cbo(23, 3)}},
    {"ConditionsOfAFullByte", Input::A, none, {{126, 255}},
     {chk(20, 1), chk(12, 1), chk(13, 1), chk(15, 1)}},
    {"Silence3OfBothFaults", Input::B, none, {{137, 2}, {141, 2}},
     {chk(1, 1), chk(0, 0), chk(3, 0), chk(40, 1), chk(41, 0), chk(38, 0)}},
    {"LatchZeroHidesTheSlider", Input::A, [](Form& f) { f.sld(window::names::Fault1Duration).setValue(77); }, {{142, 0}},
     {opt(40), sld(54, 77), shown(Kind::Slider, 54, false), shown(Kind::Label, 153, false)}},
    {"LatchFrames", Input::B, none, {{144, 30}},
     {opt(41), sld(54, 30), shown(Kind::Slider, 54, true), shown(Kind::Label, 153, true),
      {Kind::Label, 153, "30 frames"}}},
    {"SilenceLevelMinus240", Input::A, none, {{217, 255}, {218, 16}}, {sld(45, -240)}},
    {"SilenceLevelMinus1", Input::A, none, {{217, 255}, {218, 255}}, {sld(45, -1)}},
    {"SilenceLevelZero", Input::A, none, {{217, 0}, {218, 0}}, {sld(45, 0)}},
    {"SilenceLevelOtherFormsKeepTheSlider", Input::A, [](Form& f) { f.sld(window::names::AudioSilenceLevel).setValue(-100); }, {{217, 0}, {218, 5}},
     {sld(45, -100)}},
    {"SilenceLevelHigh128KeepsTheSlider", Input::B, [](Form& f) { f.sld(window::names::AudioSilenceLevel).setValue(-100); }, {{219, 128}, {220, 0}},
     {sld(45, -100)}},
    {"ClosedCaptioning90", Input::A, none, {{233, 0}, {234, 90}}, {sld(49, 90)}},
    {"ClosedCaptioning256", Input::B, none, {{235, 1}, {236, 0}}, {sld(49, 256)}},
    {"NoiseCodes", Input::A, none, {{237, 40}}, {sld(51, 10)}},
    {"NoiseCode28", Input::B, none, {{238, 28}}, {sld(51, 1)}},
    {"NoiseCodeUnknownKeepsTheSlider", Input::A, [](Form& f) { f.sld(window::names::PictureNoiseLevel).setValue(5); }, {{237, 39}}, {sld(51, 5)}},
    {"MessageStopsAtItsZero", Input::A, none, join(text(146, "VIDEO ERROR"), {{158, 'X'}}), {txt(0, "VIDEO ERROR")}},
    {"MessageEmpty", Input::B, none, {{194, 0}}, {txt(1, "")}},
    {"FactoryColourCodes", Input::A, none, {}, {cmd(0, kGreen), cmd(1, kYellow), cmd(2, kRed)}},
    {"CustomColourAndWhite", Input::A, none, {{243, 0xC3}, {251, 0x33}, {252, 0x22}, {253, 0x11}},
     {cmd(0, 0x00112233u), cmd(1, kWhite)}},
    {"CustomColourInputB", Input::B, none, {{249, 0xC0}, {278, 1}, {279, 2}, {280, 3}},
     {cmd(3, 0x00030201u), cmd(4, kWhite)}},
    {"Code7KeepsTheColour", Input::A, [](Form& f) { f.cmd(window::names::OkRegionColour12).setBackColor(0x123456u); }, {{243, 0xE0}},
     {cmd(0, 0x123456u), cmd(1, kWhite)}},
    {"ErrorRegionWhite", Input::A, none, {{244, 0x1F}}, {cmd(2, kWhite)}},
    {"FactoryBackgrounds", Input::A, none, {}, {cbo(15, 0), cbo(18, 3)}},
    {"BackgroundCodes7KeepTheLists", Input::A, [](Form& f) { f.cbo(window::names::TextWindowBackgroundColour).setListIndex(2), f.cbo(window::names::FaultWindowBackgroundColour).setListIndex(1); },
     {{287, 0xFF}}, {cbo(15, 2), cbo(18, 1)}},
    {"BackgroundCode5AndBlack", Input::A, [](Form& f) { f.cbo(window::names::TextWindowBackgroundColour).setListIndex(2); }, {{287, 0xA3}},
     {cbo(15, 2), cbo(18, 0)}},
    {"LossOfVideo2KeepsThePair", Input::A, [](Form& f) { f.opt(window::names::LossOfVideoModePass).setValue(true); }, {{302, 2}},
     {opt(52), {Kind::Option, 53, "0"}}},
    {"LossOfVideoPass", Input::B, none, {{303, 0}}, {opt(52)}},
    {"BlinksForA", Input::A, none, {{301, 0x06}}, {opt(38), opt(34)}},
    {"BlinksForB", Input::B, none, {{301, 0x06}}, {opt(39), opt(35)}},
    {"SizesIgnoreTheSpareBits", Input::A, none, {{304, 0xE0}}, {opt(36), opt(33), opt(28), opt(24), opt(26)}},
    {"StatusBoxesOfTheDefaults", Input::A, none, {{344, 0x81}}, {chk(51, 1), chk(50, 1), chk(42, 1), chk(49, 1),
                                                                 chk(43, 0), chk(48, 0)}},
    {"VideoOptionsForA", Input::A, none, {{306, 0x02}, {341, 0x01}}, {opt(48), opt(66)}},
    {"VideoOptionsForB", Input::B, none, {{306, 0x02}, {341, 0x01}}, {opt(49), opt(67)}},
    {"PedestalReadsBit0", Input::A, none, {{51, 0xFE}}, {opt(51)}},
    {"SidModeForA", Input::A, none, {{55, 0x02}}, {opt(55)}},
    {"SidModeForB", Input::B, none, {{55, 0x02}}, {opt(54)}},
    {"SidMessageEmpty", Input::A, none, {{56, 0}}, {txt(2, "")}},
    {"SidMessageOfB", Input::B, none, {}, {txt(2, "VIDEO SOURCE B")}},
    {"RegionLevelsLeaveTheWarningSlider", Input::A, none, {{103, 16}},
     {sld(10, 16), sld(9, 0), {Kind::Label, 74, "16 to 20 dBr"}}},
    {"RegionLevelZero", Input::A, none, {{103, 0}}, {sld(10, 0), sld(9, 0)}},
    {"StatusLogOnChannelCode3", Input::A, [](Form& f) { f.cbo(window::names::StatusLogChannels).setListIndex(0); }, {{307, 0x13}},
     {opt(58), cbo(32, 0), shown(Kind::Combo, 32, true), opt(60), opt(62), {Kind::Frame, 55, "5655"}}},
    {"StatusLogOffStillTakesItsChannel", Input::A, [](Form& f) { f.cbo(window::names::StatusLogChannels).setListIndex(0); }, {{307, 0x02}},
     {opt(59), cbo(32, 2), shown(Kind::Combo, 32, false), {Kind::Frame, 55, "4455"}}},
    {"FaultLogAndStamp", Input::None, none, {{307, 0x0C}}, {opt(61), opt(63)}},
    {"VideoInputSVideo", Input::A, none, {{347, 1}}, {opt(73)}},
    {"VideoInputReadsBit0", Input::A, [](Form& f) { f.opt(window::names::VideoInputModeSVideo).setValue(true); }, {{347, 0xFE}}, {opt(72)}},
    {"CardIdEmpty", Input::A, none, {{309, 0}}, {txt(3, "")}},
    {"CardIdWithoutItsZero", Input::A, none, text(309, "ABCDEFGHIJKLMNOP"),
     {txt(3, "ABCDEFGHIJKLMNOP"), txt(4, "Z411QRL-PX (B)")}},
    {"NeitherInputOnlyCommonPart", Input::None, [](Form& f) { f.sld(window::names::VitcWindowY).setValue(9); }, {{3, 5}, {25, 6}, {308, 42}},
     {sld(35, 9), sld(60, 42)}},
};

void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.name; }

class ApplyVectors : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyVectors, SetTheirControls) {
    const ApplyCase& c = GetParam();
    DualInputWindow w;
    showSelector(w.form(), c.input);
    c.before(w.form());
    Bytes image(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
    edit(image, c.image);
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    for (const Expect& e : c.expected)
        EXPECT_EQ(valueOf(w.form(), e), e.value) << window::controlName(e.kind, e.index);
    EXPECT_TRUE(w.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyVectors, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DualInputApply, VersionTwoLeavesTheVideoInputMode) {
    DualInputWindow w;
    w.form().opt(window::names::VideoInputModeSVideo).setValue(true);
    Bytes image(window::dualInputDefaults().begin(), window::dualInputDefaults().end() - 1);
    image[1] = kOldVersion;
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    EXPECT_TRUE(w.form().opt(window::names::VideoInputModeSVideo).value());
    // A byte after the end of an old image is not read.
    image.push_back(0);
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    EXPECT_TRUE(w.form().opt(window::names::VideoInputModeSVideo).value());
}

TEST(DualInputApply, ACharacterTheCardCannotShowIsDroppedWithAWarning) {
    DualInputWindow w;
    Bytes image(window::dualInputDefaults().begin(), window::dualInputDefaults().end());
    edit(image, text(309, "AB\x07" "CD"));
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    EXPECT_EQ(w.form().txt(window::names::CardId).text(), "ABCD");
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.boxes()[0].text, "Invalid character");
}

struct ApplyRefusal {
    const char* name;
    std::size_t size;
    int version;
    Edits edits;
    ImageResult result;
    Refusal refusal;  // the field, its block, the value read and the slider's range
};

// The whole image is checked before any control changes, the block not shown included.
TEST(DualInputApply, RefusesAnImageItCannotShowBeforeChangingAnything) {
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
        image.resize(c.size, 0);
        image[1] = static_cast<std::uint8_t>(c.version);
        edit(image, c.edits);
        int changes = 0;
        w.form().onControlChanged = [&](const window::Control&) { ++changes; };
        const Applied applied = w.apply(image);
        w.form().onControlChanged = nullptr;
        EXPECT_EQ(applied.result, c.result);
        EXPECT_EQ(applied.refusal, c.refusal);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(w.boxes().empty());
    }
}

}  // namespace
}  // namespace panelsmith::formats::dual
