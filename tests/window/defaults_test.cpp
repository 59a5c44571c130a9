/*
 * Compares the factory default images with byte tables and follows them into the window. The
 * single-input image is checked bit by bit against its table, skipping the four text fields, whose
 * texts are then read back on their own; the dual-input image must equal its table byte for byte.
 * With the fake program fixture, the window is checked to open on the single-input defaults and to
 * show each setting from them. Written back through CopyGUIToTS, the window must give the same
 * image except for the colour fields.
 */
#include "window/defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "fakes/program_fixture.h"
#include "setup/bits.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::window {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The single-input factory image as the card's documentation gives it, with the bits
// of the four text fields left 0 (they hold the program's own default texts).
const Bytes kSingleInputGolden = [] {
    // The first 81 bytes are listed in full; the rest of the 143-byte image is zero apart from the
    // byte at 107, the byte at 135 and the seven tail bytes that fill 136 to 142.
    Bytes image = {24, 11, 0,   99,  64,  64,  64, 64, 84, 2,  10, 13, 1,  144, 97, 13,   // 0-15
                   16, 1,  16,  0,   140, 81,  24, 11, 128, 145, 250, 128, 0, 57, 71, 41,  // 16-31
                   107, 114, 0, 96,  0,   95,  223, 128, 96, 0, 0,  0,  96, 0,   95, 223,  // 32-47
                   128, 96, 0,  0,   32,  129, 2,  2,  8,  0,  96, 0,  0,  3,   0,  128,   // 48-63
                   0,  0,  128, 0,   0,   120, 120, 1, 128, 1, 32, 157, 2, 96,  19, 29,   // 64-79
                   89};                                                                  // 80
    image.resize(143, 0);
    image[107] = 8;
    image[135] = 16;
    const std::uint8_t tail[] = {148, 42, 0, 9, 0, 0, 0};
    std::copy(std::begin(tail), std::end(tail), image.begin() + 136);
    return image;
}();

// Where a text field starts: element is the byte of the image and bit is its bit number, with 7 as
// the top bit.
struct TextField {
    int element, bit;
    const char* text;
};
constexpr TextField kSingleInputTexts[] = {
    {81, 7, "VIDEO ERROR"}, {94, 6, "AUDIO ERROR"}, {109, 6, "Z410QRL"}, {122, 5, "VIDEO SOURCE"}};

// Turns element and bit into a position in the bit stream counted from the top bit of byte 0, so
// {81, 7} starts at 81 * 8 + 0 = 648, and reports whether a bit falls within kTextFieldBits of any
// text's start.
bool inText(long long streamBit) {
    for (const TextField& t : kSingleInputTexts) {
        const long long first = static_cast<long long>(t.element) * 8 + (7 - t.bit);
        if (streamBit >= first && streamBit < first + setup::kTextFieldBits) return true;
    }
    return false;
}

// Walks all 143 * 8 = 1144 bits; the mask 0x80 >> (bit % 8) follows stream order from the top of
// each byte, and the failure message turns it back into a bit number with 7 at the top.
TEST(FactoryDefaults, SingleInputImageMatchesItsTableOutsideTheTexts) {
    const auto image = singleInputDefaults();
    // The size is asserted first so the bit loop never indexes past the shorter vector.
    ASSERT_EQ(image.size(), kSingleInputGolden.size());
    for (long long bit = 0; bit < 143 * 8; ++bit) {
        // Text bits hold the program's default texts rather than the table's zeros, so they are
        // skipped here.
        if (inText(bit)) continue;
        const auto e = static_cast<std::size_t>(bit / 8);
        const int mask = 0x80 >> (bit % 8);
        ASSERT_EQ(image[e] & mask, kSingleInputGolden[e] & mask) << "element " << e << " bit " << 7 - bit % 8;
    }
}

// The four text fields must read back as the program's default texts, and their unused places must
// hold the filler.
TEST(FactoryDefaults, SingleInputTextsAreTheProgramsOwn) {
    const auto image = singleInputDefaults();
    for (const TextField& t : kSingleInputTexts) {
        // The setup helpers take the element one below the byte index used here, hence element -
        // 1.
        EXPECT_EQ(setup::GetStringFromTS(image, t.element - 1, t.bit), t.text);
        // The unused places hold the filler, not zero bits (which would read as spaces).
        const long long lastPlace = static_cast<long long>(t.element) * 8 + (7 - t.bit) + 14 * 7;
        // lastPlace is the 15th 7-bit place after the start; for {81, 7} that is 648 + 98 = 746,
        // read at element 746 / 8 - 1 = 92 and bit 7 - 746 % 8 = 5, and it must hold kTextFiller
        // because each default text is shorter than 15 places.
        EXPECT_EQ(setup::getField(image, static_cast<int>(lastPlace / 8) - 1, 7 - static_cast<int>(lastPlace % 8), 7),
                  setup::kTextFiller);
    }
}

// Reads a dual-input text: up to 16 bytes from first, stopping at the first zero byte, since each
// text there is stored as plain bytes padded with zeros to 16.
std::string textAt(std::span<const std::uint8_t> image, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < first + 16 && image[i] != 0; ++i) text.push_back(static_cast<char>(image[i]));
    return text;
}

// The golden dual-input image is built in layout order: 56 leading bytes, then runs of raw bytes
// between texts that each take a 16-byte slot.
TEST(FactoryDefaults, DualInputImageMatchesItsTable) {
    Bytes golden = {24, 3, 1, 14, 10, 2, 8, 4, 10, 1, 0, 16, 10, 0, 1, 0,           // 0-15
                    33, 17, 1, 17, 33, 0, 5, 0, 23, 14, 10, 2, 8, 4, 10, 1,          // 16-31
                    0, 16, 10, 0, 1, 0, 33, 17, 1, 17, 33, 0, 5, 0, 23, 12,          // 32-47
                    12, 12, 12, 1, 1, 1, 1, 0};                                      // 48-55
    // Appends the characters and pads the slot with zeros to 16 bytes.
    auto text = [&golden](std::string_view s) {
        golden.insert(golden.end(), s.begin(), s.end());
        golden.resize(golden.size() + 16 - s.size(), 0);
    };
    auto bytes = [&golden](std::initializer_list<int> values) {
        for (int v : values) golden.push_back(static_cast<std::uint8_t>(v));
    };
    text("VIDEO SOURCE A");
    text("VIDEO SOURCE B");
    // The 58 raw bytes between the two source texts and the four message texts.
    bytes({0, 0, 68, 68, 21, 21, 15, 0, 0, 4, 4, 4, 4, 15, 15, 16, 16, 16, 16, 17, 0, 0, 1, 0, 0, 6, 17, 0, 0, 1, 0, 0,
           6, 0, 1, 1, 0, 0, 128, 0, 0, 0, 0, 15, 0, 0, 128, 0, 0, 0, 0, 15, 0, 0, 30, 30, 30, 30});
    text("VIDEO ERROR");
    text("AUDIO ERROR");
    text("VIDEO ERROR");
    text("AUDIO ERROR");
    // The 99 raw bytes up to the two card texts.
    bytes({64, 64, 0, 0, 3, 3, 0, 255, 96, 255, 96, 20, 20, 90, 90, 20, 20, 20, 20, 20, 20, 30, 30, 0, 90, 0, 90,
           36, 36, 41, 41, 21, 21, 172, 128, 172, 128, 172, 128, 172, 128, 0, 192, 0, 191, 191, 0, 192, 0, 0, 0,
           192, 0, 191, 191, 0, 192, 0, 0, 0, 192, 0, 191, 191, 0, 192, 0, 0, 0, 192, 0, 191, 191, 0, 192, 0, 0, 12,
           12, 32, 64, 32, 64, 32, 64, 32, 64, 32, 64, 32, 64, 0, 1, 1, 0, 0, 0, 2, 1});
    text("Z411QRL-PX (A)");
    text("Z411QRL-PX (B)");
    // The seven closing bytes, ending at 347.
    bytes({0, 0, 255, 255, 255, 255, 0});
    const auto image = dualInputDefaults();
    // The table itself is checked first: 56 + 2 * 16 + 58 + 4 * 16 + 99 + 2 * 16 + 7 = 348 bytes,
    // so a miscounted run fails here rather than in the comparison.
    ASSERT_EQ(golden.size(), 348u);
    EXPECT_EQ(Bytes(image.begin(), image.end()), golden);
    // Landmarks of the layout.
    EXPECT_EQ(textAt(image, 56), "VIDEO SOURCE A");
    EXPECT_EQ(textAt(image, 325), "Z411QRL-PX (B)");
    EXPECT_EQ(image[2], 1);
    // 216 is the seventh byte after the four message texts, which end at 210.
    EXPECT_EQ(image[216], 0);
    EXPECT_EQ(image[342], 0);
    EXPECT_EQ(image[347], 0);
}

// A plain start leaves the transmit setup equal to the single-input defaults and the window
// showing them, with no message box raised.
TEST(FactoryDefaultsAtStartUp, TheSingleInputWindowOpensOnThem) {
    fakes::ProgramFixture fixture;
    fixture.start();
    EXPECT_EQ(fixture.p().state.transSetup, Bytes(singleInputDefaults().begin(), singleInputDefaults().end()));
    EXPECT_EQ(fixture.form().txt(window::names::CardId).text(), "Z410QRL");
    // One slider and one text are enough here; the full set of readings is in the fixture below.
    EXPECT_EQ(fixture.form().sld(window::names::PeakOutputLevel12).value(), 14);
    EXPECT_TRUE(fixture.platform.messageBox.shown.empty());
}

// The single-input defaults as the window shows them.
class AppliedSingleInputDefaults : public ::testing::Test {
protected:
    // ASSERT in SetUp stops each test of this fixture when showDefaults fails, so no reading is
    // made on a window that did not get the defaults.
    void SetUp() override {
        ASSERT_EQ(fixture.showDefaults(setup::CardType::SingleInput), app::ImageResult::Ok);
    }
    app::Program& p() { return fixture.p(); }
    Form& form() { return fixture.form(); }
    fakes::ProgramFixture fixture;
};

TEST_F(AppliedSingleInputDefaults, ShowTheFactorySettings) {
    // Each reading names a control by kind and index and gives the expected value; what is printed
    // on failure.
    struct Reading {
        const char* what;
        Kind kind;
        int index;
        int value;  // slider Value, ListIndex, check Value; options: 1 = chosen
    };
    const Reading readings[] = {
        {"source Group 1", Kind::Combo, names::AudioSource.index, 0},
        {"peak output 1,2", Kind::Slider, names::PeakOutputLevel12.index, 14},
        {"peak output 3,4", Kind::Slider, names::PeakOutputLevel34.index, 14},
        {"fine adjust", Kind::Slider, names::FineAdjustLevel2.index, 0},
        {"swap No", Kind::Option, names::SwapChannels12No.index, 1},
        {"Stereo", Kind::Option, names::OutputModeChannels34Stereo.index, 1},
        {"standard Auto", Kind::Combo, names::VideoStandard.index, 2},
        {"loss of video Black", Kind::Option, names::LossOfVideoModeBlack.index, 1},
        {"pedestal On", Kind::Option, names::NtscSetupPedestalOn.index, 1},
        {"Colour", Kind::Option, names::CompositeDisplayModeColour.index, 1},
        {"default SID Disable", Kind::Option, names::DefaultSidModeDisable.index, 1},
        {"VITC 525", Kind::Slider, names::VitcLine525.index, 10},
        {"VITC 625", Kind::Slider, names::VitcLine625.index, 10},
        {"PESA 525", Kind::Slider, names::PesaLine525.index, 11},
        {"PESA 625", Kind::Slider, names::PesaLine625.index, 11},
        {"level type", Kind::Combo, names::LevelBarGraphType12.index, 4},
        {"PPM mode", Kind::Combo, names::PpmMode34.index, 3},
        {"scale Right", Kind::Combo, names::LevelScalePosition12.index, 1},
        {"mode Normal", Kind::Option, names::LevelBarGraphMode34Normal.index, 1},
        {"VU Extended", Kind::Option, names::VuRange12Extended.index, 1},
        {"size Big", Kind::Option, names::LevelBarGraphSizeBig.index, 1},
        {"headroom", Kind::Slider, names::Headroom34.index, 0},
        {"phase Stereo", Kind::Option, names::PhaseBarGraphType34Stereo.index, 1},
        {"phase scale Top", Kind::Combo, names::PhaseScalePosition34.index, 0},
        {"warning region", Kind::Slider, names::WarningRegionLevel12.index, -20},
        {"error region", Kind::Slider, names::ErrorRegionLevel34.index, -6},
        {"bars opacity", Kind::Slider, names::BarGraphBarsOpacity.index, 64},
        {"bar background", Kind::Slider, names::BarGraphBackgroundOpacity.index, 32},
        {"text opacity", Kind::Slider, names::TextWindowTextOpacity.index, 64},
        {"text background", Kind::Slider, names::TextWindowBackgroundOpacity.index, 32},
        {"fault text", Kind::Slider, names::FaultWindowTextOpacity.index, 64},
        {"fault background", Kind::Slider, names::FaultWindowBackgroundOpacity.index, 64},
        {"text window Black", Kind::Combo, names::TextWindowBackgroundColour.index, 0},
        {"fault window Red", Kind::Combo, names::FaultWindowBackgroundColour.index, 3},
        {"text type", Kind::Combo, names::FaultWindowTextType.index, 0},
        {"enables Off", Kind::Combo, names::LevelBarGraphs12Enable.index, 4},
        {"status Off", Kind::Combo, names::StatusWindowEnable.index, 7},
        {"XDS Off", Kind::Combo, names::XdsWindowEnable.index, 4},
        {"level 3,4 X", Kind::Slider, names::LevelBarGraphs34X.index, 34},
        {"phase 1,2 Y", Kind::Slider, names::PhaseBarGraphs12Y.index, 17},
        {"fault 2 window X", Kind::Slider, names::Fault2WindowX.index, 23},
        {"status Y", Kind::Slider, names::StatusWindowY.index, 2},
        {"program rating Y", Kind::Slider, names::ProgramRatingWindowY.index, 17},
        {"source ID Y", Kind::Slider, names::SourceIdWindowY.index, 16},
        {"VITC window Y", Kind::Slider, names::VitcWindowY.index, 15},
        {"XDS Y", Kind::Slider, names::XdsWindowY.index, 18},
        {"fault 1 Enable", Kind::Option, names::Fault1ModeEnable.index, 1},
        {"fault 1 video invalid", Kind::Check, names::Fault1VideoInvalid.index, 1},
        {"fault 1 nothing else", Kind::Check, names::Fault1LossOfAudio.index, 0},
        {"fault 1 # frames", Kind::Option, names::Fault1DurationFrames.index, 1},
        {"fault 1 duration", Kind::Slider, names::Fault1Duration.index, 30},
        {"fault 1 Or", Kind::Option, names::Fault1LogicOr.index, 1},
        {"fault 2 Enable", Kind::Option, names::Fault2ModeEnable.index, 1},
        {"fault 2 loss of audio", Kind::Check, names::Fault2LossOfAudio.index, 1},
        {"fault 2 channels 1,2 and 3,4", Kind::Combo, names::Fault2LossOfAudioChannels.index, 3},
        {"fault 2 duration", Kind::Slider, names::Fault2Duration.index, 30},
        {"fault 2 Or", Kind::Option, names::Fault2LogicOr.index, 1},
        {"EDH Off", Kind::Option, names::EdhErrorDurationOff.index, 1},
        {"over level", Kind::Slider, names::AudioOverLevel.index, -24},
        {"over duration", Kind::Slider, names::AudioOverDuration.index, 3},
        {"silence level", Kind::Slider, names::AudioSilenceLevel.index, -60},
        {"silence duration", Kind::Slider, names::AudioSilenceDuration.index, 20},
        {"phase reversal", Kind::Slider, names::AudioPhaseReversalLevel.index, 90},
        {"mono threshold", Kind::Slider, names::AudioMonoThreshold.index, 20},
        {"program rating", Kind::Slider, names::LossOfProgramRatingDuration.index, 30},
        {"closed captioning", Kind::Slider, names::LossOfClosedCaptioningDuration.index, 90},
        {"picture noise", Kind::Slider, names::PictureNoiseLevel.index, 9},
        {"picture freeze", Kind::Slider, names::PictureFreezeDuration.index, 75},
        {"picture black", Kind::Slider, names::PictureBlackDuration.index, 22},
        {"video invalid", Kind::Slider, names::VideoInvalidDuration.index, 0},
        {"loss of audio", Kind::Slider, names::LossOfAudioDuration.index, 0},
        {"GPO1 Fault 1", Kind::Combo, names::Gpo1Trigger.index, 0},
        {"frame status None", Kind::Combo, names::FrameStatusTrigger.index, 3},
        {"GPO1 Low", Kind::Option, names::Gpo1ActiveStateLow.index, 1},
        {"clear inputs Off", Kind::Combo, names::ClearFault2Input.index, 0},
        {"fault log Disable", Kind::Option, names::FaultLogDisable.index, 1},
        {"event stamp Free run", Kind::Option, names::FaultLogEventStampFreeRun.index, 1},
        {"poll rate", Kind::Slider, names::StatusLogPollRate.index, 1},
        {"sizes Normal", Kind::Option, names::SourceIdWindowSizeNormal.index, 1},
        {"blink Disable", Kind::Option, names::Fault2WindowBlinkDisable.index, 1},
        {"fine adjust 1", Kind::Slider, names::FineAdjustLevel1.index, 0},
        {"fine adjust 3", Kind::Slider, names::FineAdjustLevel3.index, 0},
        {"fine adjust 4", Kind::Slider, names::FineAdjustLevel4.index, 0},
        {"swap 3,4 No", Kind::Option, names::SwapChannels34No.index, 1},
        {"1,2 Stereo", Kind::Option, names::OutputModeChannels12Stereo.index, 1},
        {"level type 3,4", Kind::Combo, names::LevelBarGraphType34.index, 4},
        {"PPM mode 1,2", Kind::Combo, names::PpmMode12.index, 3},
        {"scale 3,4 Right", Kind::Combo, names::LevelScalePosition34.index, 1},
        {"mode 1,2 Normal", Kind::Option, names::LevelBarGraphMode12Normal.index, 1},
        {"VU 3,4 Extended", Kind::Option, names::VuRange34Extended.index, 1},
        {"headroom 1,2", Kind::Slider, names::Headroom12.index, 0},
        {"phase 3,4 Stereo", Kind::Option, names::PhaseBarGraphType12Stereo.index, 1},
        {"phase scale 1,2 Top", Kind::Combo, names::PhaseScalePosition12.index, 0},
        {"warning region 3,4", Kind::Slider, names::WarningRegionLevel34.index, -20},
        {"error region 1,2", Kind::Slider, names::ErrorRegionLevel12.index, -6},
        {"text window type", Kind::Combo, names::TextWindowTextType.index, 0},
        {"level 3,4 enable Off", Kind::Combo, names::LevelBarGraphs34Enable.index, 4},
        {"phase 1,2 enable Off", Kind::Combo, names::PhaseBarGraphs12Enable.index, 4},
        {"phase 3,4 enable Off", Kind::Combo, names::PhaseBarGraphs34Enable.index, 4},
        {"VITC Off", Kind::Combo, names::VitcWindowEnable.index, 4},
        {"program rating Off", Kind::Combo, names::ProgramRatingWindowEnable.index, 4},
        {"closed captions Off", Kind::Combo, names::ClosedCaptionsWindowEnable.index, 4},
        {"source ID Off", Kind::Combo, names::SourceIdWindowEnable.index, 4},
        {"level 1,2 X", Kind::Slider, names::LevelBarGraphs12X.index, 0},
        {"level 1,2 Y", Kind::Slider, names::LevelBarGraphs12Y.index, 0},
        {"level 3,4 Y", Kind::Slider, names::LevelBarGraphs34Y.index, 0},
        {"phase 1,2 X", Kind::Slider, names::PhaseBarGraphs12X.index, 0},
        {"phase 3,4 X", Kind::Slider, names::PhaseBarGraphs34X.index, 34},
        {"phase 3,4 Y", Kind::Slider, names::PhaseBarGraphs34Y.index, 17},
        {"fault 1 window X", Kind::Slider, names::Fault1WindowX.index, 6},
        {"fault 1 window Y", Kind::Slider, names::Fault1WindowY.index, 0},
        {"fault 2 window Y", Kind::Slider, names::Fault2WindowY.index, 0},
        {"status X", Kind::Slider, names::StatusWindowX.index, 6},
        {"program rating X", Kind::Slider, names::ProgramRatingWindowX.index, 6},
        {"source ID X", Kind::Slider, names::SourceIdWindowX.index, 6},
        {"VITC window X", Kind::Slider, names::VitcWindowX.index, 6},
        {"XDS X", Kind::Slider, names::XdsWindowX.index, 0},
        {"clear peak 1,2 Off", Kind::Combo, names::ClearPeakInput12.index, 0},
        {"clear peak 3,4 Off", Kind::Combo, names::ClearPeakInput34.index, 0},
        {"clear fault 1 Off", Kind::Combo, names::ClearFault1Input.index, 0},
        {"status log Disable", Kind::Option, names::StatusLogDisable.index, 1},
        {"status window Normal", Kind::Option, names::StatusWindowModeNormal.index, 1},
        {"VITC size Normal", Kind::Option, names::VitcWindowSizeNormal.index, 1},
        {"program rating size Normal", Kind::Option, names::ProgramRatingWindowSizeNormal.index, 1},
        {"fault 1 size Normal", Kind::Option, names::Fault1WindowSizeNormal.index, 1},
        {"fault 2 size Normal", Kind::Option, names::Fault2WindowSizeNormal.index, 1},
        {"fault 1 blink Disable", Kind::Option, names::Fault1WindowBlinkDisable.index, 1},
    };
    for (const Reading& r : readings) {
        // Each kind is read through its own accessor and property: slider value, list index, check
        // value.
        switch (r.kind) {
            case Kind::Slider: EXPECT_EQ(form().sld(r.index).value(), r.value) << r.what; break;
            case Kind::Combo: EXPECT_EQ(form().cbo(r.index).listIndex(), r.value) << r.what; break;
            case Kind::Check: EXPECT_EQ(form().chk(r.index).value(), r.value) << r.what; break;
            // Every option row expects 1, so an option is checked only for being chosen, and
            // r.value is not read.
            case Kind::Option: EXPECT_TRUE(form().opt(r.index).value()) << r.what; break;
            default: break;
        }
    }
    // Each fault has one condition: video invalid for fault 1, loss of audio for fault 2.
    for (int box = 0; box <= 41; ++box)
        EXPECT_EQ(form().chk(box).value(), box == 20 || box == 40 ? 1 : 0) << "condition box " << box;
    // The four texts come back as the program's own defaults, the same ones the image test reads
    // from the texts' bits.
    EXPECT_EQ(form().txt(window::names::Fault1Message).text(), "VIDEO ERROR");
    EXPECT_EQ(form().txt(window::names::Fault2Message).text(), "AUDIO ERROR");
    EXPECT_EQ(form().txt(window::names::DefaultSidMessage).text(), "VIDEO SOURCE");
    EXPECT_EQ(form().txt(window::names::CardId).text(), "Z410QRL");
    // The codes' colours, not the custom triples stored beside them.
    const std::uint32_t regions[] = {rgb(0, 191, 0), rgb(192, 192, 0), rgb(191, 0, 0)};
    for (int button = names::OkRegionColour12.index; button <= names::ErrorRegionColour34.index; ++button)
        EXPECT_EQ(form().cmd(button).backColor(), regions[button % 3]);
}

// Rebuilt, the defaults differ only where the builder's colour form differs: every code
// becomes custom (6) and the custom bytes become the codes' colours.
TEST_F(AppliedSingleInputDefaults, RebuildChangesOnlyTheColourForm) {
    // Writing the window back must succeed before transSetup can be compared with the expected
    // image.
    ASSERT_EQ(app::CopyGUIToTS(p()), app::ImageResult::Ok);
    const auto defaults = singleInputDefaults();
    Bytes expected(defaults.begin(), defaults.end());
    // Start element and bit of each 3-bit colour code; CopyBitsToTS takes the element one lower,
    // as the other setup helpers do, and each code is set to 6.
    const int codeStarts[][2] = {{31, 0}, {32, 5}, {32, 2}, {33, 7}, {33, 4}, {33, 1}};
    for (const auto& at : codeStarts) setup::CopyBitsToTS(expected, 6, at[0] - 1, at[1], 3);
    // The same colours as the rgb triples above, written as 24-bit numbers with red in the top
    // byte.
    const long long colours[] = {0x00BF00, 0xC0C000, 0xBF0000};  // red, green, blue bytes
    // Button b's custom colour takes 24 bits at element 34 + 3 * b from bit 6, so the buttons'
    // triples lie three elements apart.
    for (int button = names::OkRegionColour12.index; button <= names::ErrorRegionColour34.index; ++button)
        setup::CopyBitsToTS(expected, colours[button % 3], 34 + 3 * button - 1, 6, 24);
    // Any difference outside these fields makes the whole image comparison fail.
    EXPECT_EQ(p().state.transSetup, expected);
}

}  // namespace
}  // namespace panelsmith::window
