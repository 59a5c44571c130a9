// Round trips of the format-10 codec on the real window, which field owns which bits,
// the bytes no field stands for, the builder's refusals, and the comparison with
// format 11 built from the same window.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/single10/format10_window.h"
#include "window/form_snapshot.h"

namespace panelsmith::formats::single10 {
namespace {

using testing::controlStates;
using testing::randomise;
using testing::randomiseField;
using testing::Window;

// The elements and bits a field covers, as one mask per element.
std::vector<std::uint8_t> maskOf(const Field& f) {
    std::vector<std::uint8_t> mask(kImageSize, 0);
    for (int bit = f.streamStart(); bit < f.streamStart() + f.width; ++bit)
        mask[static_cast<std::size_t>(bit / kBitsPerElement)] |= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    return mask;
}

TEST(Format10RoundTrip, WindowImageWindowGivesEverySettingBack) {
    std::mt19937 random(1010);
    for (int round = 0; round < 15; ++round) {
        Window original;
        randomise(original.form(), random);
        const Built built = original.build();
        ASSERT_EQ(built.result, ImageResult::Ok) << built.refusal.field;
        Window copy;
        randomise(copy.form(), random);  // whatever it showed before
        ASSERT_EQ(copy.apply(built.image), ImageResult::Ok);
        ASSERT_EQ(controlStates(copy.form()), controlStates(original.form())) << "round " << round;
        EXPECT_EQ(copy.image(built.image), built.image);
    }
}

// Building twice from an unchanged window gives the same image and the same flag.
TEST(Format10RoundTrip, BuildingIsRepeatable) {
    Window w;
    w.form().sld(window::names::VideoInvalidDuration).setValue(31);
    const Built once = w.build();
    const Built twice = w.build(once.image);
    EXPECT_EQ(twice.image, once.image);
    EXPECT_EQ(twice.valueClamped, once.valueClamped);
}

// Changing one field's controls changes only that field's bits; the bits no field has
// stay 0 whatever the window shows.
TEST(Format10RoundTrip, EachFieldChangesOnlyItsOwnBits) {
    std::mt19937 random(77);
    Window w;
    randomise(w.form(), random);
    std::vector<std::uint8_t> unownedSeen(kImageSize, 0);
    for (const Field& f : kFields) {
        if (f.encoding == Encoding::Unowned || f.encoding == Encoding::Kept || f.encoding == Encoding::Constant ||
            f.encoding == Encoding::LossOfAudioPairs || f.encoding == Encoding::LossOfAudio12 ||
            f.encoding == Encoding::ColourCode)
            continue;
        SCOPED_TRACE(std::string(f.name));
        // Several draws of this field alone.
        std::vector<std::uint8_t> allowed = maskOf(f);
        if (f.encoding == Encoding::LossOfAudio34) {
            // Its box and list stand for all three bits.
            for (const Field& other : kFields) {
                if (other.control != f.control || other.encoding == Encoding::Check) continue;
                const auto m = maskOf(other);
                for (std::size_t e = 0; e < kImageSize; ++e) allowed[e] |= m[e];
            }
        }
        for (int draw = 0; draw < 4; ++draw) {
            const Bytes before = w.image();
            randomiseField(w.form(), f, random);
            const Bytes after = w.image();
            for (std::size_t e = 0; e < kImageSize; ++e) {
                EXPECT_EQ((before[e] ^ after[e]) & ~allowed[e], 0) << "element " << e;
                unownedSeen[e] |= after[e];
            }
        }
    }
    for (const Field& f : kFields) {
        if (f.encoding != Encoding::Unowned) continue;
        const auto m = maskOf(f);
        EXPECT_EQ(unownedSeen[static_cast<std::size_t>(f.element)] & m[static_cast<std::size_t>(f.element)], 0)
            << "element " << f.element;
    }
}

// The elements no field has travel on from a 191-element image and are 0 in a fresh
// one; the unowned bits of packed elements are never read and always built 0.
TEST(Format10RoundTrip, BytesNoFieldHasAreKeptOrZero) {
    std::mt19937 random(5);
    Window w;
    const Bytes plain = w.image();
    const std::set<std::size_t> kept = [] {
        std::set<std::size_t> out;
        for (const Field& f : kFields)
            if (f.encoding == Encoding::Kept)
                for (int e = f.element; e < f.element + f.width / kBitsPerElement; ++e) out.insert(static_cast<std::size_t>(e));
        return out;
    }();
    ASSERT_EQ(kept.size(), 18u);
    for (std::size_t e : kept) EXPECT_EQ(plain[e], 0) << e;

    // Noise in every byte no field reads, and in element 0 and 1.
    Bytes noisy = plain;
    for (const Field& f : kFields) {
        const auto m = maskOf(f);
        if (f.encoding != Encoding::Unowned && f.encoding != Encoding::Kept && f.encoding != Encoding::Constant) continue;
        for (std::size_t e = 0; e < kImageSize; ++e) noisy[e] = static_cast<std::uint8_t>(noisy[e] | (random() & m[e]));
    }
    noisy[0] = 0x5A;
    noisy[1] = 0xA5;
    Window shown;
    ASSERT_EQ(shown.apply(noisy), ImageResult::Ok);
    EXPECT_EQ(controlStates(shown.form()), controlStates(w.form()));

    // Built again over the noisy image: the elements no field has come from it, all
    // else is as before.
    Bytes expected = plain;
    for (std::size_t e : kept) expected[e] = noisy[e];
    EXPECT_EQ(shown.image(noisy), expected);
    // Over an image of another size they are 0 again.
    EXPECT_EQ(shown.image(Bytes(143, 0xEE)), plain);
    EXPECT_EQ(shown.image(Bytes(192, 0xEE)), plain);
}

// Format 10 and format 11 built from one window and each applied to a fresh window:
// the two windows differ only in what format 10 does not carry, the fault logic and
// the loss-of-audio duration.
TEST(Format10RoundTrip, Format10AndFormat11DifferOnlyInWhatOneDoesNotCarry) {
    std::mt19937 random(1011);
    for (int round = 0; round < 5; ++round) {
        Window original;
        randomise(original.form(), random);
        // Off the design values, so that format 11 shows it carries them.
        original.form().opt(window::names::Fault1LogicAnd).setValue(true);
        original.form().opt(window::names::Fault2LogicAnd).setValue(true);
        original.form().sld(window::names::LossOfAudioDuration).setValue(original.form().sld(window::names::LossOfAudioDuration).max());

        Window old;
        ASSERT_EQ(old.apply(original.image()), ImageResult::Ok);
        Window current;
        ASSERT_EQ(single11::CopyTSToGUIFormat11(single11::buildImage(original.form()), current.form()), ImageResult::Ok);

        const std::vector<std::string> differ = window::testing::changedControls(
            window::testing::formSnapshot(old.form()), window::testing::formSnapshot(current.form()));
        EXPECT_EQ(differ, (std::vector<std::string>{"lblLabel(205)", "optOptionButton(68)", "optOptionButton(69)",
                                                    "optOptionButton(70)", "optOptionButton(71)", "sldSlider(63)"}))
            << "round " << round;
    }
}

// A slider beyond what its field can store refuses the build, and nothing else: no
// half-built image, no flag. The window's own ranges never allow it; here they are
// widened on purpose.
TEST(Format10RoundTrip, AValueItsFieldCannotStoreRefusesTheBuild) {
    struct Case {
        int slider, min, max, value;
        const char* field;
        int lowest, highest;  // what the field stores, in the slider's terms
    };
    const Case cases[] = {
        {2, -200, 127, -129, "FineAdjustLevel1", -128, 127},               // below a signed byte
        {8, 0, 300, 256, "Headroom12", 0, 255},                            // above a byte
        {10, -20, 5, 0, "ErrorRegionLevel12", -256, -1},                   // a region level of 0 has no byte
        {43, -120, 5, 1, "AudioOverLevel", -128, 0},                       // a positive over level
        {37, 0, 65, 65, "TextWindowBackgroundOpacity", 0, 64},             // above the opacity scale
        {51, 0, 10, 0, "PictureNoiseLevel", 1, 10},                        // outside the noise table
        {54, 0, 254, 0, "Fault1Duration", 1, 255},                         // a count of 0 reads as "Until reset"
        {49, 0, 256, 0, "LossOfClosedCaptioningDuration", 1, 256},         // below the stored 0
        {61, -5, 900, -1, "VideoInvalidDuration", 0, kVideoInvalidLimit},  // a longer one is limited, not refused
    };
    for (const Case& c : cases) {
        Window w;
        w.form().opt(window::names::Fault1DurationFrames).setValue(true);  // Fault 1 counts its duration
        w.form().sld(window::names::VideoInvalidDuration).setValue(45);
        window::Slider& slider = w.form().sld(c.slider);
        slider.setMin(c.min);
        slider.setMax(c.max);
        slider.setValue(c.value);
        const Built built = w.build();
        EXPECT_EQ(built, ImageResult::Refused) << c.field;
        EXPECT_EQ(built.refusal, (Refusal{.field = c.field, .cardType = CardType::SingleInput, .value = c.value,
                                          .lowest = c.lowest, .highest = c.highest, .slider = c.slider}));
        EXPECT_TRUE(built.image.empty()) << c.field;
        EXPECT_FALSE(built.valueClamped) << c.field;
    }
}

TEST(Format10RoundTrip, AColourIsTakenAsItsLow24Bits) {
    Window w;
    w.form().cmd(window::names::WarningRegionColour34).setBackColor(window::kButtonFace);
    const Bytes image = w.image();
    EXPECT_EQ(image[61], window::kButtonFace & 0xFF);
    EXPECT_EQ(image[62], (window::kButtonFace >> 8) & 0xFF);
    EXPECT_EQ(image[63], (window::kButtonFace >> 16) & 0xFF);
}

}  // namespace
}  // namespace panelsmith::formats::single10
