// The format-11 builder and applier on a window sized to the table (see table_form.h):
// encodings, value probes, order of setting, round trips and refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "setup/bits.h"
#include "formats/single11/fields.h"
#include "formats/single11/format11.h"
#include "formats/single11/table_form.h"

namespace panelsmith::formats::single11 {
namespace {

using setup::Bytes;
using testing::controlStates;
using testing::randomise;
using testing::TableForm;
using window::Kind;

// Looks a field up by name with a linear scan of kFields. A name the table lacks throws
// std::logic_error, so a misspelt name in a test fails at once instead of reading some other
// field.
const Field& field(std::string_view name) {
    for (const Field& f : kFields)
        if (f.name == name) return f;
    throw std::logic_error("no field " + std::string(name));
}

// The table numbers elements from 1, so getField is handed f.element - 1. The result is the raw
// stored code, before any offset or list mapping.
std::uint32_t read(const Bytes& image, std::string_view name) {
    const Field& f = field(name);
    return setup::getField(image, f.element - 1, f.bit, f.width);
}

// Writes raw bits into one field, with the same element - 1 conversion as read, so tests can plant
// codes the builder would never produce.
void write(Bytes& image, std::string_view name, long long value) {
    const Field& f = field(name);
    setup::CopyBitsToTS(image, value, f.element - 1, f.bit, f.width);
}

// Only the two header bytes are set, so every field reads code 0; the zero-state tests decode this
// image.
Bytes zeroImage() {
    Bytes image(kImageSize, 0);
    image[0] = kMessageType;
    image[1] = kFormatVersion;
    return image;
}

// Even a default window must yield a full-length image whose first two bytes are the message type
// and format version, 24 and 11.
TEST(Format11Codec, BuildsAFreshImageWithItsHeader) {
    TableForm window;
    const Bytes image = buildImage(window.form);
    ASSERT_EQ(image.size(), kImageSize);
    EXPECT_EQ(image[0], 24);
    EXPECT_EQ(image[1], 11);
}

// The fixed seed gives the same 50 windows on every run, so a reported round can be replayed. Each
// window goes to an image and back into a fresh form. The control states must match, and the
// second build must equal the first byte for byte.
TEST(Format11Codec, WindowImageWindowGivesEverySettingBack) {
    std::mt19937 random(2024);
    for (int round = 0; round < 50; ++round) {
        TableForm original;
        randomise(original.form, random);
        const Bytes image = buildImage(original.form);
        TableForm copy;
        ASSERT_EQ(applyImage(image, copy.form), setup::ImageResult::Ok);
        ASSERT_EQ(controlStates(copy.form), controlStates(original.form)) << "round " << round;
        EXPECT_EQ(buildImage(copy.form), image);
    }
}

// Every byte is random, header included, so applyImage must accept any full-length content. A
// random image need not survive one pass, since values can clamp or name no list item. Once built,
// though, it must: applying it and building again reproduces it exactly.
TEST(Format11Codec, ImageWindowImageIsCanonical) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        Bytes image(kImageSize);
        for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
        TableForm first;
        ASSERT_EQ(applyImage(image, first.form), setup::ImageResult::Ok);
        const Bytes once = buildImage(first.form);
        TableForm second;
        ASSERT_EQ(applyImage(once, second.form), setup::ImageResult::Ok);
        EXPECT_EQ(buildImage(second.form), once) << "round " << round;
    }
}

// The 0xFF fill would move controls if any of it were read. The change counter proves each of
// these lengths, down to an empty vector, is refused before the first control is touched.
TEST(Format11Codec, AShortImageChangesNothing) {
    TableForm window;
    int changes = 0;
    window.form.onControlChanged = [&](const window::Control&) { ++changes; };
    for (std::size_t size : {std::size_t{0}, std::size_t{2}, std::size_t{142}}) {
        Bytes image(size, 0xFF);
        EXPECT_EQ(applyImage(image, window.form), setup::ImageResult::TooShort) << size;
    }
    EXPECT_EQ(changes, 0);
}

// The bytes past the image are 0xFF, yet the window must end in the same state as after the
// exact-length zero image.
TEST(Format11Codec, ElementsAfterTheImageAreIgnored) {
    TableForm longer;
    Bytes image = zeroImage();
    image.resize(191, 0xFF);
    EXPECT_EQ(applyImage(image, longer.form), setup::ImageResult::Ok);
    TableForm exact;
    EXPECT_EQ(applyImage(zeroImage(), exact.form), setup::ImageResult::Ok);
    EXPECT_EQ(controlStates(longer.form), controlStates(exact.form));
}

// Three controls are first set away from what a zero shows, so a stale value cannot pass. Per
// encoding, a zero reads as follows: an offset slider shows -k, since it stores value + k; a list
// shows codes[0], the index mapped to code 0; a pair shows its other option; boxes are unticked; a
// latched field shows its zero option; swatches are 0xFFFFFF; texts are 15 spaces, since a
// character is stored as its code minus 32. Other encodings are not checked here.
TEST(Format11Codec, TheAllZeroImageSetsEveryControlToItsZeroState) {
    TableForm window;
    window.form.cbo(window::names::Fault1LossOfAudioChannels).setListIndex(2);
    window.form.sld(window::names::Fault1Duration).setValue(77);
    window.form.cmd(window::names::WarningRegionColour34).setBackColor(window::rgb(1, 2, 3));
    ASSERT_EQ(applyImage(zeroImage(), window.form), setup::ImageResult::Ok);
    for (const Field& f : kFields) {
        switch (f.encoding) {
            case Encoding::Offset: EXPECT_EQ(window.form.sld(f.control).value(), -f.k) << f.name; break;
            case Encoding::List: EXPECT_EQ(window.form.cbo(f.control).listIndex(), f.codes[0]) << f.name; break;
            case Encoding::Option: EXPECT_TRUE(window.form.opt(f.other).value()) << f.name; break;
            case Encoding::Check: EXPECT_EQ(window.form.chk(f.control).value(), 0) << f.name; break;
            case Encoding::Latched: EXPECT_TRUE(window.form.opt(f.control).value()) << f.name; break;
            case Encoding::ColourCode: EXPECT_EQ(window.form.cmd(f.control).backColor(), 0xFFFFFFu) << f.name; break;
            case Encoding::Text: EXPECT_EQ(window.form.txt(f.control).text(), std::string(15, ' ')) << f.name; break;
            case Encoding::LossOfAudio34: EXPECT_EQ(window.form.chk(f.control).value(), 0) << f.name; break;
            default: break;
        }
    }
    // What a zero leaves as it was: the latched slider and the loss-of-audio list.
    EXPECT_EQ(window.form.sld(window::names::Fault1Duration).value(), 77);
    EXPECT_EQ(window.form.cbo(window::names::Fault1LossOfAudioChannels).listIndex(), 2);
}

// Values of single fields as the builder stores them.
struct Probe {
    const char* name;
    Kind kind;
    // Position of the control among the window's sliders or lists, depending on kind.
    int index;
    int value;  // slider Value, ListIndex
    const char* field;
    // Raw code the builder must put in the field, before any decoding.
    std::uint32_t stored;
};
// Lets gtest print a case by its name instead of a byte dump of the struct.
void PrintTo(const Probe& c, std::ostream* os) { *os << c.name; }

class Format11Probe : public ::testing::TestWithParam<Probe> {};

// Only one control leaves its default before the build, so the field's raw code shows how that one
// value is encoded. The applied copy then shows whether decoding gives the value back.
TEST_P(Format11Probe, StoresTheValueAndShowsItAgain) {
    const Probe& p = GetParam();
    TableForm window;
    if (p.kind == Kind::Slider) window.form.sld(p.index).setValue(p.value);
    if (p.kind == Kind::Combo) window.form.cbo(p.index).setListIndex(p.value);
    const Bytes image = buildImage(window.form);
    EXPECT_EQ(read(image, p.field), p.stored);
    TableForm copy;
    ASSERT_EQ(applyImage(image, copy.form), setup::ImageResult::Ok);
    // A Probe names only a slider or a list, so the shown value comes from one of the two.
    const int shown = p.kind == Kind::Slider ? copy.form.sld(p.index).value() : copy.form.cbo(p.index).listIndex();
    // A list with no item comes back on the item of code 0.
    const int expected = p.kind == Kind::Combo && p.value < 0 ? field(p.field).codes[0] : p.value;
    // For TriggerNoItem, index -1 stores code 0. Code 0 is the item at index 3 (see TriggerNone),
    // so the copy shows 3.
    EXPECT_EQ(shown, expected);
}

// Worked cases: peak output 8 stores 0 and 24 stores 16, an offset of -8. Fine adjustment
// -128..127 stores 0..255. VITC window position 19 stores 8. Poll rate 1 and 60 store 0 and 59.
// Lists store the item's code, not its index: enable index 0 stores 1, and index 4 stores 0. The
// last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Fields, Format11Probe,
    ::testing::Values(Probe{"PeakOutput8dBu", Kind::Slider, 0, 8, "PeakOutputLevel12", 0},
                      Probe{"PeakOutput24dBu", Kind::Slider, 1, 24, "PeakOutputLevel34", 16},
                      Probe{"FineAdjustLowest", Kind::Slider, 2, -128, "FineAdjustLevel1", 0},
                      Probe{"FineAdjustZero", Kind::Slider, 3, 0, "FineAdjustLevel2", 128},
                      Probe{"FineAdjustHighest", Kind::Slider, 5, 127, "FineAdjustLevel4", 255},
                      Probe{"VitcLine525Lowest", Kind::Slider, 56, 10, "VitcLine525", 0},
                      Probe{"VitcLine625Lowest", Kind::Slider, 57, 6, "VitcLine625", 0},
                      Probe{"PesaLine625Highest", Kind::Slider, 59, 22, "PesaLine625", 15},
                      Probe{"VitcWindowY19", Kind::Slider, 35, 19, "VitcWindowY", 8},
                      Probe{"WarningLevelLowest", Kind::Slider, 9, -40, "WarningRegionLevel12", 0},
                      Probe{"WarningLevelHighest", Kind::Slider, 12, -2, "WarningRegionLevel34", 38},
                      Probe{"ErrorLevelHighest", Kind::Slider, 10, -1, "ErrorRegionLevel12", 19},
                      Probe{"Headroom30", Kind::Slider, 8, 30, "Headroom12", 30},
                      Probe{"AudioOverLowest", Kind::Slider, 43, -120, "AudioOverLevel", 0},
                      Probe{"AudioOverZero", Kind::Slider, 43, 0, "AudioOverLevel", 120},
                      Probe{"SilenceLowest", Kind::Slider, 45, -96, "AudioSilenceLevel", 0},
                      Probe{"SilenceHighest", Kind::Slider, 45, -20, "AudioSilenceLevel", 76},
                      Probe{"PhaseReversal100", Kind::Slider, 47, 100, "AudioPhaseReversalLevel", 50},
                      Probe{"MonoThreshold50", Kind::Slider, 42, 50, "AudioMonoThreshold", 30},
                      Probe{"ClosedCaptioning256", Kind::Slider, 49, 256, "LossOfClosedCaptioningDuration", 255},
                      Probe{"PollRate1", Kind::Slider, 60, 1, "StatusLogPollRate", 0},
                      Probe{"PollRate60", Kind::Slider, 60, 60, "StatusLogPollRate", 59},
                      Probe{"PictureNoise10", Kind::Slider, 51, 10, "PictureNoiseLevel", 9},
                      Probe{"PictureFreeze225", Kind::Slider, 52, 225, "PictureFreezeDuration", 224},
                      Probe{"VideoInvalid900", Kind::Slider, 61, 900, "VideoInvalidDuration", 900},
                      Probe{"LossOfAudio900", Kind::Slider, 63, 900, "LossOfAudioDuration", 900},
                      Probe{"AudioSourceNone", Kind::Combo, 0, -1, "AudioSource", 0},
                      Probe{"AudioSourceGroup1", Kind::Combo, 0, 0, "AudioSource", 0},
                      Probe{"AudioSourceExternal", Kind::Combo, 0, 4, "AudioSource", 4},
                      Probe{"EnableOn", Kind::Combo, 24, 0, "LevelBarGraphs12Enable", 1},
                      Probe{"EnableGpi1OrGpi2", Kind::Combo, 25, 3, "LevelBarGraphs34Enable", 4},
                      Probe{"EnableOff", Kind::Combo, 26, 4, "PhaseBarGraphs12Enable", 0},
                      Probe{"EnableNone", Kind::Combo, 27, -1, "PhaseBarGraphs34Enable", 0},
                      Probe{"StatusFault1Or2", Kind::Combo, 9, 6, "StatusWindowEnable", 7},
                      Probe{"StatusOff", Kind::Combo, 9, 7, "StatusWindowEnable", 0},
                      Probe{"TriggerFault1", Kind::Combo, 22, 0, "Gpo1Trigger", 1},
                      Probe{"TriggerNone", Kind::Combo, 23, 3, "FrameStatusTrigger", 0},
                      Probe{"TriggerNoItem", Kind::Combo, 23, -1, "FrameStatusTrigger", 0},
                      Probe{"XdsOn", Kind::Combo, 13, 0, "XdsWindowEnable", 1}),
    [](const auto& info) { return info.param.name; });

// Six 3-bit colour codes run from bit 0 of image[31] through the top bit of image[34]. The
// expected bits are 1, 10110110, 11011011, 0, which split as 110 six times: code 6, the custom
// code (see the rebuilt codes below), for every button even on a default window.
TEST(Format11Codec, EveryBuildStoresCustomColourCodes) {
    TableForm window;
    const Bytes image = buildImage(window.form);
    EXPECT_EQ(image[32], 0xB6);
    EXPECT_EQ(image[33], 0xDB);
    EXPECT_EQ(image[31] & 0x01, 0x01);
    EXPECT_EQ(image[34] & 0x80, 0x00);
}

// rgb(18, 52, 86) is 0x12, 0x34, 0x56. The field holds 0x123456, with red in the high byte, while
// the window's colour value keeps red in the low byte (18 + 256·52 + 65536·86). The codec
// therefore reverses the byte order in each direction.
TEST(Format11Codec, CustomColoursTravelRedGreenBlue) {
    TableForm window;
    window.form.cmd(window::names::ErrorRegionColour12).setBackColor(window::rgb(18, 52, 86));
    const Bytes image = buildImage(window.form);
    EXPECT_EQ(read(image, "ErrorRegionColour12"), 0x123456u);
    TableForm copy;
    ASSERT_EQ(applyImage(image, copy.form), setup::ImageResult::Ok);
    EXPECT_EQ(copy.form.cmd(window::names::ErrorRegionColour12).backColor(), 18u + 256u * 52u + 65536u * 86u);
}

// Codes 0 to 5 go to the six code fields in turn, each read by the button of the same position.
// Each button must show the bar-graph colour of its code, and OkRegionColour12's custom value is
// ignored. A rebuild stores every button as code 6 with its shown colour in the custom field, so
// button 0, shown with code 0, stores 0xFFFFFF.
TEST(Format11Codec, FixedColourCodesShowTheirColoursAndComeBackAsCustom) {
    const char* codeFields[] = {"OkRegionColourCode12",      "WarningRegionColourCode12", "ErrorRegionColourCode12",
                                "OkRegionColourCode34",      "WarningRegionColourCode34", "ErrorRegionColourCode34"};
    Bytes image = zeroImage();
    for (int button = 0; button < 6; ++button) write(image, codeFields[button], button);  // codes 0..5
    write(image, "OkRegionColour12", 0xABCDEF);  // dropped: its code is not 6
    TableForm window;
    ASSERT_EQ(applyImage(image, window.form), setup::ImageResult::Ok);
    for (int button = 0; button < 6; ++button)
        EXPECT_EQ(window.form.cmd(button).backColor(), setup::kBarGraphColours[static_cast<std::size_t>(button)]);
    const Bytes rebuilt = buildImage(window.form);
    EXPECT_EQ(read(rebuilt, "ErrorRegionColourCode12"), 6u);
    EXPECT_EQ(read(rebuilt, "WarningRegionColour34"), 0xBF0000u);  // button 4 showed red, code 4
    EXPECT_EQ(read(rebuilt, "OkRegionColour12"), 0xFFFFFFu);
}

// The buttons start with a colour distinct to each, and code 7 in every ColourCode field must
// leave all six as they were.
TEST(Format11Codec, ColourCodeSevenLeavesTheButtons) {
    Bytes image = zeroImage();
    for (const Field& f : kFields)
        if (f.encoding == Encoding::ColourCode) write(image, f.name, 7);
    TableForm window;
    for (int button = 0; button < 6; ++button) window.form.cmd(button).setBackColor(window::rgb(button, 9, 9));
    ASSERT_EQ(applyImage(image, window.form), setup::ImageResult::Ok);
    for (int button = 0; button < 6; ++button)
        EXPECT_EQ(window.form.cmd(button).backColor(), window::rgb(button, 9, 9));
}

// Each list starts on a set index. Codes 5, 6 and 7, and code 3 for the scale position, must leave
// every list there. The window is reused across passes, so a pass that moved a list would also
// fail the ones after it.
TEST(Format11Codec, CodesWithoutAnItemLeaveTheList) {
    TableForm window;
    window.form.cbo(window::names::LevelBarGraphType12).setListIndex(2);
    window.form.cbo(window::names::LevelScalePosition12).setListIndex(1);
    window.form.cbo(window::names::LevelBarGraphs12Enable).setListIndex(3);
    window.form.cbo(window::names::XdsWindowEnable).setListIndex(0);
    for (int code : {5, 6, 7}) {
        Bytes image = zeroImage();
        write(image, "LevelBarGraphType12", code);
        write(image, "LevelScalePosition12", 3);
        write(image, "LevelBarGraphs12Enable", code);
        write(image, "XdsWindowEnable", code);
        ASSERT_EQ(applyImage(image, window.form), setup::ImageResult::Ok);
        EXPECT_EQ(window.form.cbo(window::names::LevelBarGraphType12).listIndex(), 2);
        EXPECT_EQ(window.form.cbo(window::names::LevelScalePosition12).listIndex(), 1);
        EXPECT_EQ(window.form.cbo(window::names::LevelBarGraphs12Enable).listIndex(), 3);
        EXPECT_EQ(window.form.cbo(window::names::XdsWindowEnable).listIndex(), 0);
    }
}

// Lists 28 to 31 share image[62]. The expected 0x6C is 01 10 11 00: the indexes 1, 2, 3, 0 as
// 2-bit codes, with the first list in the top bits.
TEST(Format11Codec, ClearInputsShareOneElement) {
    TableForm window;
    const int items[] = {1, 2, 3, 0};  // GPI1, GPI2, GPI1 or GPI2, Off
    for (int i = 0; i < 4; ++i) window.form.cbo(28 + i).setListIndex(items[i]);
    EXPECT_EQ(buildImage(window.form)[62], 0x6C);
}

// Opacity 64 is the 7-bit code 1000000, split across two elements. Its top two bits, 10, are the
// low bits of image[54], and the other five are the top bits of image[55].
TEST(Format11Codec, OpacityBitsLandWhereTheElementMapSays) {
    TableForm window;
    window.form.sld(window::names::FaultWindowTextOpacity).setValue(64);
    const Bytes image = buildImage(window.form);
    EXPECT_EQ(image[54] & 0x03, 0x02);
    EXPECT_EQ(image[55] & 0xF8, 0x00);
}

// Loss of audio: one box and one list carried by three bits.
struct LossCase {
    const char* name;
    // Check value: 0 is unticked, 1 is ticked, and 2 is the greyed state, which stores like
    // unticked.
    int box;
    int item;
    // The three bits the build must store: the both-pairs bit, the channels 1/2 bit and the
    // channels 3/4 bit.
    int pairs, ch12, ch34;
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class Format11LossOfAudio : public ::testing::TestWithParam<LossCase> {};

// Each case runs for both faults, whose box and list sit at different indexes. Item 0 sets only
// the 1/2 bit, item 1 only the 3/4 bit, item 2 both channel bits, and item 3 only the pairs bit. A
// ticked box with no item, an unticked box or a greyed one stores nothing. The copy's list starts
// on index 1 to show that storing nothing clears the box and leaves the list.
TEST_P(Format11LossOfAudio, EncodesAndDecodesBothFaults) {
    const LossCase& c = GetParam();
    for (auto [box, list, prefix] : {std::tuple{1, 19, "Fault1"}, std::tuple{40, 20, "Fault2"}}) {
        TableForm window;
        window.form.chk(box).setValue(c.box);
        window.form.cbo(list).setListIndex(c.item);
        const Bytes image = buildImage(window.form);
        const std::string p = prefix;
        EXPECT_EQ(read(image, p + "LossOfAudio12And34"), static_cast<std::uint32_t>(c.pairs)) << p;
        EXPECT_EQ(read(image, p + "LossOfAudio12"), static_cast<std::uint32_t>(c.ch12)) << p;
        EXPECT_EQ(read(image, p + "LossOfAudio34"), static_cast<std::uint32_t>(c.ch34)) << p;
        TableForm copy;
        copy.form.cbo(list).setListIndex(1);
        ASSERT_EQ(applyImage(image, copy.form), setup::ImageResult::Ok);
        // The box reads back ticked exactly when at least one of the three bits was stored.
        const bool stored = c.pairs + c.ch12 + c.ch34 > 0;
        EXPECT_EQ(copy.form.chk(box).value(), stored ? 1 : 0) << p;
        EXPECT_EQ(copy.form.cbo(list).listIndex(), stored ? c.item : 1) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Format11LossOfAudio,
                         ::testing::Values(LossCase{"Channels12", 1, 0, 0, 1, 0}, LossCase{"Channels34", 1, 1, 0, 0, 1},
                                           LossCase{"Channels12Or34", 1, 2, 0, 1, 1},
                                           LossCase{"Channels12And34", 1, 3, 1, 0, 0},
                                           LossCase{"TickedWithoutItem", 1, -1, 0, 0, 0},
                                           LossCase{"Unticked", 0, 2, 0, 0, 0},
                                           LossCase{"Greyed", 2, 0, 0, 0, 0}),
                         [](const auto& info) { return info.param.name; });

// Fault 1 has both the 1/2 bit and the pairs bit, and ends on index 0, the 1/2 item, so a channel
// bit decides over the pairs bit. Fault 2 has only the pairs bit and ends on index 3.
TEST(Format11Codec, LossOfAudioChannelBitsOutrankThePairsBit) {
    Bytes image = zeroImage();
    write(image, "Fault1LossOfAudio12", 1);
    write(image, "Fault1LossOfAudio12And34", 1);
    write(image, "Fault2LossOfAudio12And34", 1);
    TableForm window;
    ASSERT_EQ(applyImage(image, window.form), setup::ImageResult::Ok);
    EXPECT_EQ(window.form.chk(window::names::Fault1LossOfAudio).value(), 1);
    EXPECT_EQ(window.form.cbo(window::names::Fault1LossOfAudioChannels).listIndex(), 0);
    EXPECT_EQ(window.form.chk(window::names::Fault2LossOfAudio).value(), 1);
    EXPECT_EQ(window.form.cbo(window::names::Fault2LossOfAudioChannels).listIndex(), 3);
}

// A latched duration stores the slider's value unless the zero option is chosen, which stores 0
// whatever the slider holds: 99 under "Until reset" becomes 0. Applying that 0 chooses the zero
// option and leaves the copy's own slider value, 12.
TEST(Format11Codec, LatchedDurationsStoreZeroForTheZeroOption) {
    TableForm window;
    window.form.opt(window::names::Fault1DurationFrames).setValue(true);
    window.form.sld(window::names::Fault1Duration).setValue(254);
    window.form.opt(window::names::Fault2DurationUntilReset).setValue(true);
    window.form.sld(window::names::Fault2Duration).setValue(99);
    window.form.opt(window::names::EdhErrorDurationFields).setValue(true);
    window.form.sld(window::names::EdhErrorDuration).setValue(127);
    const Bytes image = buildImage(window.form);
    EXPECT_EQ(read(image, "Fault1Duration"), 254u);
    EXPECT_EQ(read(image, "Fault2Duration"), 0u);
    EXPECT_EQ(read(image, "EdhErrorDuration"), 127u);
    TableForm copy;
    copy.form.sld(window::names::Fault2Duration).setValue(12);
    ASSERT_EQ(applyImage(image, copy.form), setup::ImageResult::Ok);
    EXPECT_TRUE(copy.form.opt(window::names::Fault1DurationFrames).value());
    EXPECT_EQ(copy.form.sld(window::names::Fault1Duration).value(), 254);
    EXPECT_TRUE(copy.form.opt(window::names::Fault2DurationUntilReset).value());
    EXPECT_EQ(copy.form.sld(window::names::Fault2Duration).value(), 12);  // kept under "Until reset"
    EXPECT_TRUE(copy.form.opt(window::names::EdhErrorDurationFields).value());
}

// image[70] holds one logic bit per fault, 1 for "And" and 0 for "Or" (see the next test). Fault 1
// "And" with Fault 2 "Or" gives 10, so Fault 1 owns bit 1.
TEST(Format11Codec, FaultLogicBits) {
    TableForm window;
    window.form.opt(window::names::Fault1LogicAnd).setValue(true);  // Fault 1 "And"
    window.form.opt(window::names::Fault2LogicOr).setValue(true);  // Fault 2 "Or"
    const Bytes image = buildImage(window.form);
    EXPECT_EQ(image[70] & 0x03, 0x02);
    TableForm copy;
    ASSERT_EQ(applyImage(image, copy.form), setup::ImageResult::Ok);
    EXPECT_TRUE(copy.form.opt(window::names::Fault1LogicAnd).value());
    EXPECT_TRUE(copy.form.opt(window::names::Fault2LogicOr).value());
}

// With the durations on their zero options and both logics on "Or", image[63] to image[70] must be
// zero. In image[71], only bit 0 may be set.
TEST(Format11Codec, ConditionsAndDurationsClearedGiveZeroBits) {
    TableForm window;
    window.form.opt(window::names::Fault1DurationUntilReset).setValue(true);
    window.form.opt(window::names::Fault2DurationUntilReset).setValue(true);
    window.form.opt(window::names::EdhErrorDurationOff).setValue(true);
    window.form.opt(window::names::Fault1LogicOr).setValue(true);
    window.form.opt(window::names::Fault2LogicOr).setValue(true);
    const Bytes image = buildImage(window.form);
    for (int element = 63; element <= 70; ++element) EXPECT_EQ(image[static_cast<std::size_t>(element)], 0) << element;
    EXPECT_EQ(image[71] & 0xFE, 0);
}

struct TextCase {
    const char* name;
    // Text put into the box before the build.
    std::string text;
    // What a fresh window shows once the image is applied.
    std::string shown;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class Format11Text : public ::testing::TestWithParam<TextCase> {};

// The build goes through CopyGUIToTSFormat11 to expose shortenedTexts. That list names the box
// only when its text is longer than kTextPlaces and was cut.
TEST_P(Format11Text, PacksAndUnpacks) {
    const TextCase& c = GetParam();
    TableForm window;
    // A box holds a whole 16-character field of the other images; this one keeps 15.
    window.form.txt(window::names::Fault1Message).setText(c.text);
    const setup::Built built = CopyGUIToTSFormat11(window.form, {}, kFormatVersion);
    const bool shortened = c.text.size() > setup::kTextPlaces;
    EXPECT_EQ(built.shortenedTexts, (shortened ? std::vector<std::string_view>{"Fault1Message"}
                                               : std::vector<std::string_view>{}));
    TableForm copy;
    ASSERT_EQ(applyImage(built.image, copy.form), setup::ImageResult::Ok);
    // Empty and trailing-space texts come back unchanged, unlike the zero image, which shows 15
    // spaces. Unused places must therefore hold a code other than the space: the filler checked in
    // the next test.
    EXPECT_EQ(copy.form.txt(window::names::Fault1Message).text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, Format11Text,
                         ::testing::Values(TextCase{"Short", "VIDEO ERROR", "VIDEO ERROR"},
                                           TextCase{"Fifteen", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
                                           TextCase{"Sixteen", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},
                                           TextCase{"Empty", "", ""}, TextCase{"Spaces", "   ", "   "},
                                           TextCase{"TrailingSpaces", "AB  ", "AB  "}),
                         [](const auto& info) { return info.param.name; });

// Fault 1's 15 characters of 7 bits each, 105 bits from image[80] bit 7, end just before image[93]
// bit 6, where Fault 2 begins.
TEST(Format11Codec, TextsLieInImageOrder) {
    TableForm window;
    window.form.txt(window::names::Fault1Message).setText("ONE");
    window.form.txt(window::names::Fault2Message).setText("TWO");
    window.form.txt(window::names::CardId).setText("CARD");
    window.form.txt(window::names::DefaultSidMessage).setText("SID");
    const Bytes image = buildImage(window.form);
    EXPECT_EQ(setup::GetStringFromTS(image, 80, 7), "ONE");
    EXPECT_EQ(setup::GetStringFromTS(image, 93, 6), "TWO");
    EXPECT_EQ(setup::GetStringFromTS(image, 108, 6), "CARD");
    EXPECT_EQ(setup::GetStringFromTS(image, 121, 5), "SID");
    // "VIDEO ERROR": 11 codes, then the filler.
    window.form.txt(window::names::Fault1Message).setText("VIDEO ERROR");
    const Bytes again = buildImage(window.form);
    // A character is stored as its code minus 32, so 'V' becomes the 7-bit code 54.
    EXPECT_EQ(setup::getField(again, 80, 7, 7), static_cast<std::uint32_t>('V' - 32));
    // Bits are counted so that element e, numbered from 1, begins at e·8; image[80] is element 81.
    // The filler begins after the 11 characters of "VIDEO ERROR", 77 bits in.
    const long long fillerStart = (81 * 8) + 11 * 7;
    for (int place = 0; place < 4; ++place) {
        const long long bit = fillerStart + place * 7;
        // Turns the bit count back into getField's index and bit. Place 0 is bit 725, giving index
        // 725/8 - 1 = 89 and bit 7 - 725 % 8 = 2. Each of the four places up to 15 must hold
        // filler code 95.
        EXPECT_EQ(setup::getField(again, static_cast<int>(bit / 8) - 1, 7 - static_cast<int>(bit % 8), 7), 95u);
    }
}

// Each text keeps its own first 15 characters, whichever of the four is too long.
TEST(Format11Codec, SixteenCharacterTextsKeepTheirFirstFifteenAndAreNamedInImageOrder) {
    TableForm window;
    window.form.txt(window::names::DefaultSidMessage).setText("SID-MESSAGE-4567");
    window.form.txt(window::names::Fault1Message).setText("FAULT-ONE-ABCDEF");
    window.form.txt(window::names::CardId).setText("CARD-IDENT-12345");
    window.form.txt(window::names::Fault2Message).setText("FAULT-TWO-ABCDEF");
    // Arguments as in the single-text cases; every text here is 16 characters, one too many.
    const setup::Built built = CopyGUIToTSFormat11(window.form, {}, kFormatVersion);
    ASSERT_EQ(built, setup::ImageResult::Ok);
    // The cut boxes are listed in the order their texts lie in the image, not the order the test
    // set them.
    EXPECT_EQ(built.shortenedTexts,
              (std::vector<std::string_view>{"Fault1Message", "Fault2Message", "CardId", "DefaultSidMessage"}));
    // Each text keeps its own first 15 characters, and cutting one does not shift where the next
    // text starts.
    EXPECT_EQ(setup::GetStringFromTS(built.image, 80, 7), "FAULT-ONE-ABCDE");
    EXPECT_EQ(setup::GetStringFromTS(built.image, 93, 6), "FAULT-TWO-ABCDE");
    EXPECT_EQ(setup::GetStringFromTS(built.image, 108, 6), "CARD-IDENT-1234");
    EXPECT_EQ(setup::GetStringFromTS(built.image, 121, 5), "SID-MESSAGE-456");
    // The box is read, never written: the window keeps the whole text.
    EXPECT_EQ(window.form.txt(window::names::CardId).text(), "CARD-IDENT-12345");
}

// The order in which the applier sets controls: the events of one depend on another.
class ChangeOrder {
public:
    // Replaces the form's change handler with one that logs each reported change as a kind and an
    // index. The lambda keeps this pointer, so the object must outlive any change the form
    // reports. Construct it only after the test's own setup, or that setup is logged too.
    explicit ChangeOrder(window::Form& form) {
        form.onControlChanged = [this](const window::Control& c) { m_seen.emplace_back(c.kind(), c.index()); };
    }
    // Returns the position of a control's first logged change. A control that never changed
    // throws, since no order can be compared without both changes.
    std::size_t first(Kind kind, int index) const {
        auto it = std::find(m_seen.begin(), m_seen.end(), std::pair{kind, index});
        if (it == m_seen.end()) throw std::logic_error("never changed: " + window::controlName(kind, index));
        return static_cast<std::size_t>(it - m_seen.begin());
    }
    std::size_t size() const { return m_seen.size(); }

private:
    // Every reported change in order, repeats included; first() looks only at the earliest.
    std::vector<std::pair<Kind, int>> m_seen;
};

// The planted non-zero codes make the applier change those controls, so each appears in the log.
// Boxes 1 and 40, the two loss-of-audio boxes, start unticked because the image ticks them.
TEST(Format11Codec, AppliesInTheOrderTheEventsNeed) {
    Bytes image = zeroImage();
    write(image, "Fault1LossOfAudio12", 1);
    write(image, "Fault2LossOfAudio34", 1);
    write(image, "Fault1Duration", 5);
    write(image, "EdhErrorDuration", 9);
    write(image, "ErrorRegionLevel12", 3);
    write(image, "WarningRegionLevel12", 5);
    write(image, "ErrorRegionLevel34", 3);
    write(image, "WarningRegionLevel34", 5);
    write(image, "LossOfAudioDuration", 7);
    TableForm window;
    // Every box the zero bits clear starts ticked, so that its change shows.
    for (int box : window.form.indexes(Kind::Check))
        if (box != 1 && box != 40) window.form.chk(box).setValue(1);
    ChangeOrder order(window.form);
    ASSERT_EQ(applyImage(image, window.form), setup::ImageResult::Ok);
    // Colour buttons in code order.
    const int buttons[] = {0, 3, 1, 4, 2, 5};
    // Compares each neighbouring pair, so the six buttons must first change in exactly this
    // sequence.
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(order.first(Kind::Command, buttons[i - 1]), order.first(Kind::Command, buttons[i]));
    // Each loss-of-audio box before its list, and after its fault's other boxes.
    EXPECT_LT(order.first(Kind::Check, 1), order.first(Kind::Combo, 19));
    EXPECT_GT(order.first(Kind::Check, 1), order.first(Kind::Check, 19));
    EXPECT_LT(order.first(Kind::Check, 1), order.first(Kind::Check, 21));
    EXPECT_LT(order.first(Kind::Check, 40), order.first(Kind::Combo, 20));
    EXPECT_GT(order.first(Kind::Check, 40), order.first(Kind::Check, 22));
    // The counting option before its slider.
    EXPECT_LT(order.first(Kind::Option, 41), order.first(Kind::Slider, 54));
    EXPECT_LT(order.first(Kind::Option, 30), order.first(Kind::Slider, 40));
    // Error level before warning level in each pair.
    EXPECT_LT(order.first(Kind::Slider, 10), order.first(Kind::Slider, 9));
    EXPECT_LT(order.first(Kind::Slider, 13), order.first(Kind::Slider, 12));
    // The fault logic after everything else.
    EXPECT_GT(order.first(Kind::Option, 68), order.first(Kind::Slider, 63));
    EXPECT_GT(order.first(Kind::Option, 71), order.first(Kind::Option, 68));
}

}  // namespace
}  // namespace panelsmith::formats::single11
