// The format-11 image against the real window, laid out for the single-input card:
// the table checked against the catalogue, values the slider ranges clamp, the all-zero
// image, round trips with the control events running, and the refusals.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "setup/bits.h"
#include "app/current_card.h"
#include "app/layout.h"
#include "app/dispatch.h"
#include "fakes/program_fixture.h"
#include "formats/single11/fields.h"
#include "formats/single11/format11.h"
#include "formats/single11/table_form.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::formats::single11 {
namespace {

using app::Bytes;
using testing::controlStates;
using testing::randomise;
using window::Kind;
namespace names = window::names;

// Same lookup as in the codec tests: a linear scan of kFields, with std::logic_error for an
// unknown name.
const Field& field(std::string_view name) {
    for (const Field& f : kFields)
        if (f.name == name) return f;
    throw std::logic_error("no field " + std::string(name));
}

// Plants a raw code in one field, using f.element - 1 because the table numbers elements from 1.
// The clamp cases use it to store codes beyond a slider's range.
void write(Bytes& image, std::string_view name, long long value) {
    const Field& f = field(name);
    setup::CopyBitsToTS(image, value, f.element - 1, f.bit, f.width);
}

// Reads back a field's raw code, before any offset or list mapping.
std::uint32_t read(const Bytes& image, std::string_view name) {
    const Field& f = field(name);
    return setup::getField(image, f.element - 1, f.bit, f.width);
}

// Header bytes only; every field holds code 0.
Bytes zeroImage() {
    Bytes image(kImageSize, 0);
    image[0] = kMessageType;
    image[1] = kFormatVersion;
    return image;
}

// A program whose window is laid out for the single-input card.
class SingleInputWindow {
public:
    // The fixture member is constructed before this body runs, so p() is usable here. The lookup
    // tables are built first. Then the card type is set and the window laid out for the
    // single-input card.
    SingleInputWindow() {
        window::BuildLookupTables(p().state.lookupTables);
        app::SetCurrentCardType(p(), setup::CardType::SingleInput);
        app::ChangeGUIType(p(), setup::CardType::SingleInput);
    }
    app::Program& p() { return fixture.p(); }
    window::Form& form() { return fixture.form(); }
    Bytes build() { return buildImage(form()); }
    // ASSERT_EQ inside a void helper ends only this call on failure. The calling test goes on
    // running and still reports the failure.
    void apply(const Bytes& image) { ASSERT_EQ(applyImage(image, form()), setup::ImageResult::Ok); }

    fakes::ProgramFixture fixture;
};

TEST(Format11Window, EveryControlOfTheTableExistsAndFitsItsField) {
    SingleInputWindow w;
    window::Form& form = w.form();
    for (const Field& f : kFields) {
        SCOPED_TRACE(std::string(f.name));
        const long long largest = testing::largestValue(f.width);
        // Whatever the encoding, the controls sharing this field must fit it. The switch adds only
        // the checks each encoding needs beyond that.
        ASSERT_NO_FATAL_FAILURE(setup::testing::expectSharedControlsFitTheirField(form, f));
        switch (f.encoding) {
            case Encoding::Offset: {
                ASSERT_TRUE(form.has(Kind::Slider, f.control));
                const auto& slider = form.sld(f.control);
                // Offset sliders store value + k, so the whole range, shifted by k, must fall
                // within 0 and the largest value of f.width bits. For example, fine adjustment
                // -128..127 with k 128 gives 0..255.
                EXPECT_GE(slider.min() + f.k, 0);
                EXPECT_LE(slider.max() + f.k, largest);
                break;
            }
            case Encoding::List:
            case Encoding::Check:
            case Encoding::LossOfAudioPairs:
            case Encoding::LossOfAudio12:
            case Encoding::LossOfAudio34: break;  // checked above
            case Encoding::Option:
                ASSERT_TRUE(form.has(Kind::Option, f.control));
                ASSERT_TRUE(form.has(Kind::Option, f.other));
                EXPECT_EQ(form.opt(f.control).partner(), f.other);
                break;
            case Encoding::Latched:
                ASSERT_TRUE(form.has(Kind::Option, f.control));
                EXPECT_EQ(form.opt(f.control).partner(), f.other);
                ASSERT_TRUE(form.has(Kind::Slider, f.slider));
                // 0 is the zero option's: the slider never stores it.
                EXPECT_GE(form.sld(f.slider).min(), 1);
                EXPECT_LE(form.sld(f.slider).max(), largest);
                break;
            case Encoding::ColourCode:
            case Encoding::CustomColour:
                ASSERT_TRUE(form.has(Kind::Command, f.control));
                EXPECT_LE(form.cmd(f.control).backColor(), setup::kMaxColour) << "a swatch must hold an RGB colour";
                break;
            case Encoding::Text: EXPECT_TRUE(form.has(Kind::Text, f.control)); break;
        }
    }
}

// The copy is randomised first, so the applied image must set every control rather than lean on
// what the copy showed.
TEST(Format11Window, WindowImageWindowGivesEverySettingBack) {
    std::mt19937 random(41);
    for (int round = 0; round < 20; ++round) {
        SingleInputWindow original;
        randomise(original.form(), random);
        const Bytes image = original.build();
        SingleInputWindow copy;
        randomise(copy.form(), random);  // whatever it showed before
        copy.apply(image);
        ASSERT_EQ(controlStates(copy.form()), controlStates(original.form())) << "round " << round;
        EXPECT_EQ(copy.build(), image);
    }
}

// Random images, header included, are applied once. The image one pass builds must come back byte
// for byte from a second pass.
TEST(Format11Window, ImageWindowImageIsCanonical) {
    std::mt19937 random(43);
    for (int round = 0; round < 20; ++round) {
        Bytes image(kImageSize);
        for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
        SingleInputWindow first;
        first.apply(image);
        const Bytes once = first.build();
        SingleInputWindow second;
        second.apply(once);
        EXPECT_EQ(second.build(), once) << "round " << round;
    }
}

// The two controls a zero leaves alone are moved first, so their entries, 77 and index 2, show
// they were kept. For options the value column is not compared; the test checks only that the
// named option is chosen.
TEST(Format11Window, TheAllZeroImageShowsTheZeroOfEveryField) {
    SingleInputWindow w;
    window::Form& form = w.form();
    form.sld(names::Fault1Duration).setValue(77);
    form.cbo(names::Fault1LossOfAudioChannels).setListIndex(2);
    w.apply(zeroImage());
    struct Expect {
        Kind kind;
        int index;
        int value;  // slider Value, ListIndex, check Value, option chosen (1)
    };
    const Expect expected[] = {
        {Kind::Combo, names::AudioSource.index, 0},                  // "Group 1"
        {Kind::Option, names::SwapChannels12No.index, 1},            // "No"
        {Kind::Option, names::SwapChannels34No.index, 1},            // "No"
        {Kind::Option, names::OutputModeChannels12Stereo.index, 1},  // "Stereo"
        {Kind::Option, names::OutputModeChannels34Stereo.index, 1},  // "Stereo"
        {Kind::Slider, names::PeakOutputLevel12.index, 8},           // 8 dBu
        {Kind::Slider, names::PeakOutputLevel34.index, 8},           // 8 dBu
        {Kind::Slider, names::FineAdjustLevel1.index, -128},         // fine adjustments
        {Kind::Slider, names::FineAdjustLevel4.index, -128},
        {Kind::Combo, names::VideoStandard.index, 0},                // "525"
        {Kind::Option, names::NtscSetupPedestalOff.index, 1},        // pedestal "Off"
        {Kind::Option, names::CompositeDisplayModeColour.index, 1},  // "Colour"
        {Kind::Option, names::LossOfVideoModePass.index, 1},         // "Pass"
        {Kind::Option, names::DefaultSidModeDisable.index, 1},       // default SID "Disable"
        {Kind::Slider, names::VitcLine525.index, 10},                // VITC lines
        {Kind::Slider, names::VitcLine625.index, 6},
        {Kind::Slider, names::PesaLine525.index, 10},  // PESA lines
        {Kind::Slider, names::PesaLine625.index, 7},
        {Kind::Slider, names::SourceIdWindowX.index, 0},  // positions
        {Kind::Slider, names::VitcWindowY.index, 11},     // but the VITC window's vertical position
        {Kind::Slider, names::Fault2WindowY.index, 0},
        {Kind::Combo, names::LevelBarGraphs12Enable.index, 4},  // enables "Off"
        {Kind::Combo, names::StatusWindowEnable.index, 7},      // status window "Off"
        {Kind::Combo, names::XdsWindowEnable.index, 4},         // XDS window "Off"
        {Kind::Option, names::Fault1ModeDisable.index, 1},      // Fault 1 "Disable"
        {Kind::Option, names::Fault2ModeDisable.index, 1},      // Fault 2 "Disable"
        {Kind::Check, names::Fault1VideoInvalid.index, 0},
        {Kind::Check, names::Fault1LossOfAudio.index, 0},  // loss of audio unticked, its list kept
        {Kind::Combo, names::Fault1LossOfAudioChannels.index, 2},
        {Kind::Option, names::Fault1DurationUntilReset.index, 1},  // "Until reset", slider kept
        {Kind::Slider, names::Fault1Duration.index, 77},
        {Kind::Option, names::EdhErrorDurationOff.index, 1},  // EDH "Off"
        {Kind::Option, names::Fault1LogicOr.index, 1},        // logic "Or"
        {Kind::Option, names::Fault2LogicOr.index, 1},
        {Kind::Option, names::Gpo1ActiveStateLow.index, 1},  // GPO1 "Low"
        {Kind::Combo, names::Gpo1Trigger.index, 3},          // triggers "None"
        {Kind::Combo, names::FrameStatusTrigger.index, 3},
        {Kind::Option, names::FaultLogEventStampFreeRun.index, 1},  // "Free run"
        {Kind::Option, names::FaultLogDisable.index, 1},            // fault log "Disable"
        {Kind::Option, names::StatusLogDisable.index, 1},           // status log "Disable"
        {Kind::Option, names::StatusWindowModeNormal.index, 1},     // status window "Normal"
        {Kind::Slider, names::StatusLogPollRate.index, 1},          // poll rate
        {Kind::Slider, names::PictureNoiseLevel.index, 1},          // picture noise level
        {Kind::Slider, names::PictureFreezeDuration.index, 1},
        {Kind::Slider, names::PictureBlackDuration.index, 1},
        {Kind::Option, names::VitcWindowSizeNormal.index, 1},  // window sizes "Normal"
        {Kind::Option, names::Fault1WindowSizeNormal.index, 1},
        {Kind::Option, names::Fault1WindowBlinkDisable.index, 1},  // not blinking
        {Kind::Option, names::Fault2WindowBlinkDisable.index, 1},
        {Kind::Slider, names::XdsWindowX.index, 0},  // XDS window
        {Kind::Slider, names::XdsWindowY.index, 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(window::controlName(e.kind, e.index));
        switch (e.kind) {
            case Kind::Slider: EXPECT_EQ(form.sld(e.index).value(), e.value); break;
            case Kind::Combo: EXPECT_EQ(form.cbo(e.index).listIndex(), e.value); break;
            case Kind::Check: EXPECT_EQ(form.chk(e.index).value(), e.value); break;
            case Kind::Option: EXPECT_TRUE(form.opt(e.index).value()); break;
            default: break;
        }
    }
    // The six swatches have consecutive indexes from OkRegionColour12 to ErrorRegionColour34, and
    // colour code 0 shows 0xFFFFFF on each.
    for (int button = names::OkRegionColour12.index; button <= names::ErrorRegionColour34.index; ++button)
        EXPECT_EQ(form.cmd(button).backColor(), 0xFFFFFFu);
    for (window::ControlId box : {names::Fault1Message, names::Fault2Message, names::DefaultSidMessage, names::CardId})
        EXPECT_EQ(form.txt(box).text(), std::string(15, ' '));
}

// Stored values beyond a slider's range: the slider holds its nearer end, and the next
// build stores that end.
struct Clamp {
    const char* name;
    const char* field;
    // Raw code planted in the field, beyond what the slider can show.
    long long stored;
    window::ControlId slider;
    // Slider value after the apply: the nearer end of its range.
    int shown;
    // Raw code the next build stores for that value.
    long long rebuilt;
};
void PrintTo(const Clamp& c, std::ostream* os) { *os << c.name; }

class Format11Clamp : public ::testing::TestWithParam<Clamp> {};

TEST_P(Format11Clamp, TheSliderHoldsTheNearerEnd) {
    const Clamp& c = GetParam();
    SingleInputWindow w;
    Bytes image = w.build();
    write(image, c.field, c.stored);
    w.apply(image);
    EXPECT_EQ(w.form().sld(c.slider).value(), c.shown);
    EXPECT_EQ(read(w.build(), c.field), static_cast<std::uint32_t>(c.rebuilt));
}

// Worked cases: peak output stores value - 8, so 31 would be 39 dBu; it shows 24 and rebuilds as
// 16. The VITC window's 9 would be 20; it shows 19 and stores 8. The audio over level stores value
// + 120, so 127 would be 7; it shows 0 and rebuilds as 120. Poll rate stores value - 1, so 63
// would be 64; it shows 60 and rebuilds as 59.
INSTANTIATE_TEST_SUITE_P(
    Fields, Format11Clamp,
    ::testing::Values(Clamp{"PeakOutput", "PeakOutputLevel12", 31, names::PeakOutputLevel12, 24, 16},
                      Clamp{"VitcWindowY", "VitcWindowY", 9, names::VitcWindowY, 19, 8},
                      Clamp{"PesaLine525", "PesaLine525", 15, names::PesaLine525, 21, 11},
                      Clamp{"Headroom", "Headroom34", 31, names::Headroom34, 30, 30},
                      Clamp{"Opacity", "FaultWindowTextOpacity", 127, names::FaultWindowTextOpacity, 64, 64},
                      Clamp{"Fault1Duration", "Fault1Duration", 255, names::Fault1Duration, 254, 254},
                      Clamp{"AudioOverLevel", "AudioOverLevel", 127, names::AudioOverLevel, 0, 120},
                      Clamp{"PollRate", "StatusLogPollRate", 63, names::StatusLogPollRate, 60, 59},
                      Clamp{"PictureNoise", "PictureNoiseLevel", 15, names::PictureNoiseLevel, 10, 9},
                      Clamp{"PictureFreeze", "PictureFreezeDuration", 255, names::PictureFreezeDuration, 225, 224},
                      Clamp{"XdsX", "XdsWindowX", 63, names::XdsWindowX, 39, 39},
                      Clamp{"VideoInvalid", "VideoInvalidDuration", 1023, names::VideoInvalidDuration, 900, 900}),
    [](const auto& info) { return info.param.name; });

// image[2] is all ones and image[3] is zero. The audio source list keeps the index set before the
// build. The swap and output mode pairs all move to their other options, and the peak output
// slider goes to its top, 24.
TEST(Format11Window, ElementTwoAllOnes) {
    SingleInputWindow w;
    w.form().cbo(names::AudioSource).setListIndex(2);
    Bytes image = w.build();
    image[2] = 0xFF;
    image[3] = 0x00;
    w.apply(image);
    EXPECT_EQ(w.form().cbo(names::AudioSource).listIndex(), 2);  // code 7: no item
    EXPECT_TRUE(w.form().opt(names::SwapChannels12Yes).value());
    EXPECT_TRUE(w.form().opt(names::SwapChannels34Yes).value());
    EXPECT_TRUE(w.form().opt(names::OutputModeChannels12Mono).value());
    EXPECT_TRUE(w.form().opt(names::OutputModeChannels34Mono).value());
    EXPECT_EQ(w.form().sld(names::PeakOutputLevel12).value(), 24);
}

// The slider labels keep a pair's warning level at or below its error level; the error
// level is set first, so the warning level decides where an inconsistent pair ends.
TEST(Format11Window, AnInconsistentRegionPairEndsOnTheWarningLevel) {
    SingleInputWindow w;
    Bytes image = w.build();
    write(image, "ErrorRegionLevel12", 10);    // -10 dB FS
    write(image, "WarningRegionLevel12", 35);  // -5 dB FS
    write(image, "ErrorRegionLevel34", 14);    // -6 dB FS
    write(image, "WarningRegionLevel34", 20);  // -20 dB FS
    w.apply(image);
    // The error level is set first, to -10. The warning level then goes to -5, above it, and the
    // labels raise the error level to -5 as well. Pair 34 is consistent, -6 over -20, and both
    // values stay.
    EXPECT_EQ(w.form().sld(names::ErrorRegionLevel12).value(), -5);
    EXPECT_EQ(w.form().sld(names::WarningRegionLevel12).value(), -5);
    EXPECT_EQ(w.form().sld(names::ErrorRegionLevel34).value(), -6);
    EXPECT_EQ(w.form().sld(names::WarningRegionLevel34).value(), -20);
}

// The 3/4 bit alone ticks the box, shows the list and puts it on index 1. Clearing that bit in the
// same image unticks the box and hides the list, but the list stays on index 1.
TEST(Format11Window, TheLossOfAudioListFollowsItsBox) {
    SingleInputWindow w;
    Bytes image = w.build();
    write(image, "Fault1LossOfAudio34", 1);
    w.apply(image);
    EXPECT_EQ(w.form().chk(names::Fault1LossOfAudio).value(), 1);
    EXPECT_TRUE(w.form().cbo(names::Fault1LossOfAudioChannels).visible());
    EXPECT_EQ(w.form().cbo(names::Fault1LossOfAudioChannels).listIndex(), 1);
    write(image, "Fault1LossOfAudio34", 0);
    w.apply(image);
    EXPECT_EQ(w.form().chk(names::Fault1LossOfAudio).value(), 0);
    EXPECT_FALSE(w.form().cbo(names::Fault1LossOfAudioChannels).visible());
    EXPECT_EQ(w.form().cbo(names::Fault1LossOfAudioChannels).listIndex(), 1);
}

// CopyTSToGUI reads the program's stored image. A 142-byte image is refused with no control
// change, and the stored bytes stay as they were.
TEST(Format11Window, AShortImageLeavesTheWindow) {
    SingleInputWindow w;
    int changes = 0;
    w.form().onControlChanged = [&](const window::Control&) { ++changes; };
    w.p().state.transSetup = Bytes(142, 0xFF);
    EXPECT_EQ(app::CopyTSToGUI(w.p()), setup::ImageResult::TooShort);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(w.p().state.transSetup, Bytes(142, 0xFF));
}

// Whatever length the stored image had, from 1 to 348 bytes, CopyGUIToTS replaces it with exactly
// the window's build. The expected bytes are built once, so repeated builds must give the same
// bytes.
TEST(Format11Window, TheBuilderReplacesWhateverImageWasThere) {
    SingleInputWindow w;
    const Bytes expected = w.build();
    for (std::size_t size : {std::size_t{1}, std::size_t{143}, std::size_t{191}, std::size_t{348}}) {
        w.p().state.transSetup.assign(size, 0xEE);
        EXPECT_EQ(app::CopyGUIToTS(w.p()), setup::ImageResult::Ok);
        EXPECT_EQ(w.p().state.transSetup, expected) << size;
    }
}

// A swatch that holds no RGB colour cannot be built; the image is then left as it was
// rather than half-written.
TEST(Format11Window, AFailedBuildLeavesTheImage) {
    SingleInputWindow w;
    w.form().cmd(names::WarningRegionColour34).setBackColor(window::kButtonFace);
    w.p().state.transSetup = Bytes(191, 0x11);
    EXPECT_THROW(app::CopyGUIToTS(w.p()), std::overflow_error);
    EXPECT_EQ(w.p().state.transSetup, Bytes(191, 0x11));
}

}  // namespace
}  // namespace panelsmith::formats::single11
