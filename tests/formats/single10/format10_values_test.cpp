// The format-10 codec against the real window laid out for the single-input card: the
// table checked against the catalogue, the worked values in both directions, the
// values no control can show, and the texts.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/single10/format10_window.h"

namespace panelsmith::formats::single10 {
namespace {

using testing::expectShows;
using testing::Set;
using testing::Window;
using window::Kind;
namespace names = window::names;
using window::rgb;

// The one-letter aliases keep the rows of the worked tables short. Each Set row opens with the
// control kind and the control's index. Slider, list and button rows then give the value to set or
// expect.
constexpr Kind S = Kind::Slider;
constexpr Kind L = Kind::Combo;
constexpr Kind O = Kind::Option;
constexpr Kind B = Kind::Command;

// Every control the table names exists, every value its slider can take has a stored
// form, and every list has one item per code: the builder never refuses this window.
TEST(Format10Window, EveryControlOfTheTableExistsAndFitsItsField) {
    // The real single-input window is checked against the table field by field. A control that is
    // renamed, removed or given a wider range fails here, before any image is built from it.
    Window w;
    const window::Form& form = w.form();
    for (const Field& f : kFields) {
        SCOPED_TRACE(std::string(f.name));
        // range asserts that the slider exists and that its whole range lies inside [low, high].
        // The slider may be narrower than what its field stores, but not wider.
        auto range = [&](int index, int low, int high) {
            ASSERT_TRUE(form.has(Kind::Slider, index));
            EXPECT_GE(form.sld(index).min(), low);
            EXPECT_LE(form.sld(index).max(), high);
        };
        // The shared helper checks the controls that two fields share. The switch below then
        // handles only each encoding's own bounds.
        ASSERT_NO_FATAL_FAILURE(setup::testing::expectSharedControlsFitTheirField(form, f));
        switch (f.encoding) {
            // A Byte stores the slider value plus k, so the slider must stay within -k..255-k.
            // With k 256, a region level of -6 stores 250, as the HeadroomAndRegionLevels vector
            // shows for element 42. A duration of 1..256 stored as 0..255 has k -1.
            case Encoding::Byte: range(f.control, -f.k, 255 - f.k); break;
            case Encoding::SignedByte: range(f.control, -128, 127); break;
            // An over level is kept at or below 0. The AudioLevels vectors store -24 as 232 and -1
            // as 255, the two's-complement byte.
            case Encoding::OverLevel: range(f.control, -128, 0); break;
            // The Opacities vectors show the stored byte as the value times four: 16 gives 64 and
            // 32 gives 128. The top value, 64, is stored as 255.
            case Encoding::Opacity: range(f.control, 0, kOpacityTop); break;
            // A noise level is a 1-based index into kNoiseLevelBytes, so its slider may not go
            // below 1 or beyond the table's length.
            case Encoding::NoiseLevel: range(f.control, 1, static_cast<int>(kNoiseLevelBytes.size())); break;
            // The upper bound is left open because a longer video invalid duration is stored as
            // the limit, not refused. Only the lower end, 0, constrains the slider.
            case Encoding::VideoInvalid: range(f.control, 0, 1 << 30); break;
            // A latched duration has a count slider of 1..255 and an option button paired with
            // f.other. The byte 0 is left to the other option, as the Latches vectors show with
            // option 47 building element 87 as 0.
            case Encoding::Latched:
                range(f.slider, 1, 255);
                ASSERT_TRUE(form.has(Kind::Option, f.control));
                EXPECT_EQ(form.opt(f.control).partner(), f.other);
                break;
            // Options have no range; only the pairing with their partner button is checked.
            case Encoding::Option:
                ASSERT_TRUE(form.has(Kind::Option, f.control));
                EXPECT_EQ(form.opt(f.control).partner(), f.other);
                break;
            case Encoding::ColourCode:
            // A colour code and its custom triple both belong to a command button, whose back
            // colour is the colour that is stored.
            case Encoding::CustomColour: EXPECT_TRUE(form.has(Kind::Command, f.control)); break;
            case Encoding::Text:
                ASSERT_TRUE(form.has(Kind::Text, f.control));
                // The box holds exactly as many characters as a text field has elements, so a full
                // 16-element field fits the box.
                EXPECT_EQ(window::TextBox::kHeldLength, static_cast<std::size_t>(kTextElements));
                break;
            default: break;  // checked above, or no controls
        }
    }
}

// Only the lists whose item order fixes a code are pinned. The status window list is only checked
// to end in Off.
TEST(Format10Window, TheLists) {
    Window w;
    const window::Form& form = w.form();
    using Items = std::vector<std::string>;
    EXPECT_EQ(form.cbo(names::AudioSource).items(),
              (Items{"Group 1", "Group 2", "Group 3", "Group 4", "External AES/EBU"}));
    EXPECT_EQ(form.cbo(names::PpmMode12).items(), (Items{"DIN", "BBC", "Nordic N9", "AES/EBU"}));
    EXPECT_EQ(form.cbo(names::StatusWindowEnable).items().back(), "Off");
    EXPECT_EQ(form.cbo(names::XdsWindowEnable).items(), (Items{"On", "GPI1", "GPI2", "GPI1 or GPI2", "Off"}));
    EXPECT_EQ(form.cbo(names::Gpo1Trigger).items(), (Items{"Fault 1", "Fault 2", "Fault 1 or 2", "None"}));
}

// ---- Worked values: the window's settings, the bytes they build, and back ----

struct BuildVector {
    const char* name;
    // Each setting is written to the window before the build. After the image is applied to a
    // fresh window, the setting is checked to be shown again.
    std::vector<Set> set;
    // Only the listed elements are compared; the rest of the image is not checked by this case.
    std::vector<std::pair<int, int>> elements;  // element, byte
};
// Lets gtest name a failing case by its name instead of printing its vectors.
void PrintTo(const BuildVector& c, std::ostream* os) { *os << c.name; }

class Format10Builds : public ::testing::TestWithParam<BuildVector> {};

TEST_P(Format10Builds, TheWindowBuildsTheBytesAndComesBack) {
    const BuildVector& v = GetParam();
    Window w;
    testing::write(w.form(), v.set);
    const Bytes image = w.image();
    // 191 elements, the format-10 image size.
    ASSERT_EQ(image.size(), kImageSize);
    for (auto [element, byte] : v.elements) EXPECT_EQ(image[element], byte) << "element " << element;
    // A fresh window, so the settings can come back only from the image and not from the window
    // that built it.
    Window fresh;
    ASSERT_EQ(fresh.apply(image), ImageResult::Ok);
    for (const Set& s : v.set) expectShows(fresh.form(), s);
}

// Packed elements hold their codes from the top bit down. In SourceIdGpi1Or2Fault1Enabled, element
// 78 is 144, binary 100 1 0 000: list index 3 builds code 4, its index plus one, option 43 sets
// bit 4, and the three unowned low bits stay 0. In ColoursAreAlwaysCustom, elements 46 to 48 are
// each 216, binary 110 110 00: two buttons at code 6 whatever their colour. Each triple follows
// from element 49, red first.
INSTANTIATE_TEST_SUITE_P(
    Values, Format10Builds,
    ::testing::Values(
        BuildVector{"AudioSourceAndChannels", {{L, 0, 4}, {O, 1}, {O, 3}, {O, 4}, {O, 6}}, {{2, 148}}},
        BuildVector{"AudioGroup1AllClear", {{L, 0, 0}, {O, 0}, {O, 2}, {O, 4}, {O, 6}}, {{2, 0}}},
        BuildVector{"VideoSettings", {{L, 21, 2}, {O, 51}, {O, 49}, {O, 53}, {O, 54}}, {{9, 188}}},
        BuildVector{"Video625", {{L, 21, 1}, {O, 50}, {O, 48}, {O, 52}, {O, 55}}, {{9, 64}}},
        BuildVector{"FineAdjust", {{S, 2, -1}, {S, 3, -128}, {S, 4, 0}, {S, 5, 127}}, {{5, 255}, {6, 128}, {7, 0}, {8, 127}}},
        BuildVector{"PeakOutputsAndLines",
                    {{S, 0, 8}, {S, 1, 24}, {S, 56, 10}, {S, 57, 32}, {S, 58, 21}, {S, 59, 7}},
                    {{3, 8}, {4, 24}, {10, 10}, {11, 32}, {12, 21}, {13, 7}}},
        BuildVector{"PositionsInTheirOrder",
                    {{S, 32, 1}, {S, 33, 2}, {S, 34, 3}, {S, 35, 19}, {S, 28, 5}, {S, 29, 6}, {S, 30, 7}, {S, 31, 8},
                     {S, 14, 9}, {S, 15, 10}, {S, 16, 11}, {S, 17, 12}, {S, 18, 13}, {S, 19, 14}, {S, 20, 15},
                     {S, 21, 16}, {S, 22, 39}, {S, 23, 17}, {S, 24, 0}, {S, 25, 18}},
                    {{14, 1}, {15, 2}, {16, 3}, {17, 19}, {18, 5}, {19, 6}, {20, 7}, {21, 8}, {22, 9}, {23, 10},
                     {24, 11}, {25, 12}, {26, 13}, {27, 14}, {28, 15}, {29, 16}, {30, 39}, {31, 17}, {32, 0},
                     {33, 18}}},
        BuildVector{"BarGraphModesAndTypes", {{O, 11}, {O, 16}, {L, 1, 4}, {L, 5, 0}}, {{36, 160}}},
        BuildVector{"SizePpmAndVu", {{O, 9}, {L, 2, 1}, {L, 6, 3}, {O, 13}, {O, 18}}, {{37, 60}}},
        BuildVector{"LevelScales", {{L, 3, 1}, {L, 7, 2}}, {{38, 96}}},
        BuildVector{"PhaseTypesAndScales", {{O, 15}, {O, 20}, {L, 4, 2}, {L, 8, 1}}, {{39, 164}}},
        BuildVector{"HeadroomAndRegionLevels",
                    {{S, 8, 20}, {S, 11, 0}, {S, 10, -6}, {S, 9, -20}, {S, 13, -1}, {S, 12, -40}},
                    {{40, 20}, {41, 0}, {42, 250}, {43, 236}, {44, 255}, {45, 216}}},
        BuildVector{"ColoursAreAlwaysCustom",
                    {{B, 0, static_cast<int>(rgb(1, 2, 3))}, {B, 1, static_cast<int>(rgb(255, 255, 255))},
                     {B, 2, 0}, {B, 3, static_cast<int>(rgb(192, 192, 0))}, {B, 4, static_cast<int>(rgb(4, 5, 6))},
                     {B, 5, static_cast<int>(rgb(0, 191, 0))}},
                    {{46, 216}, {47, 216}, {48, 216}, {49, 1}, {50, 2}, {51, 3}, {52, 255}, {53, 255}, {54, 255},
                     {55, 0}, {56, 0}, {57, 0}, {58, 192}, {59, 192}, {60, 0}, {61, 4}, {62, 5}, {63, 6}, {64, 0},
                     {65, 191}, {66, 0}}},
        BuildVector{"Opacities",
                    {{S, 37, 64}, {S, 36, 63}, {S, 39, 16}, {S, 38, 0}, {S, 7, 1}, {S, 6, 32}},
                    {{67, 255}, {68, 252}, {69, 64}, {70, 0}, {71, 4}, {72, 128}}},
        BuildVector{"TextWindowLooks", {{L, 14, 1}, {L, 15, 4}, {L, 17, 0}, {L, 18, 2}}, {{73, 194}}},
        BuildVector{"EnablesOnTheirFirstItem",
                    {{L, 14, 0}, {L, 15, 0}, {L, 17, 0}, {L, 18, 0}, {L, 24, 0}, {L, 25, 0}, {L, 26, 0}, {L, 27, 0},
                     {L, 9, 0}, {L, 10, 0}, {L, 11, 0}, {L, 16, 0}},
                    {{73, 0}, {74, 36}, {75, 36}, {76, 36}, {77, 36}}},
        BuildVector{"EnablesOff",
                    {{L, 24, 4}, {L, 25, 4}, {L, 26, 4}, {L, 27, 4}, {L, 9, 7}, {L, 10, 4}, {L, 11, 4}, {L, 16, 4}},
                    {{74, 0}, {75, 0}, {76, 0}, {77, 0}}},
        BuildVector{"StatusAndVitcEnables", {{L, 9, 6}, {L, 10, 3}}, {{76, 240}}},
        BuildVector{"SourceIdOffFaultsEnabled", {{L, 12, 4}, {O, 43}, {O, 44}}, {{78, 24}}},
        BuildVector{"SourceIdOnFaultsDisabled", {{L, 12, 0}, {O, 42}, {O, 45}}, {{78, 32}}},
        BuildVector{"SourceIdGpi1Or2Fault1Enabled", {{L, 12, 3}, {O, 43}, {O, 45}}, {{78, 144}}},
        BuildVector{"ClearInputs", {{L, 28, 3}, {L, 29, 2}, {L, 30, 1}, {L, 31, 0}}, {{79, 228}}},
        BuildVector{"Latches", {{O, 41}, {S, 54, 30}, {O, 47}, {O, 30}, {S, 40, 127}}, {{86, 30}, {87, 0}, {88, 127}}},
        BuildVector{"LatchesAtTheirEnds", {{O, 41}, {S, 54, 254}, {O, 46}, {S, 55, 1}, {O, 31}}, {{86, 254}, {87, 1}, {88, 0}}},
        BuildVector{"AudioLevels", {{S, 43, -24}, {S, 45, -60}, {S, 49, 90}}, {{89, 232}, {91, 196}, {98, 89}}},
        BuildVector{"AudioLevelEnds", {{S, 43, 0}, {S, 45, -20}, {S, 49, 1}}, {{89, 0}, {91, 236}, {98, 0}}},
        BuildVector{"AudioLevelOtherEnds", {{S, 43, -1}, {S, 45, -96}, {S, 49, 256}}, {{89, 255}, {91, 160}, {98, 255}}},
        BuildVector{"AudioDurations",
                    {{S, 44, 3}, {S, 46, 254}, {S, 47, 50}, {S, 41, 1}, {S, 42, 50}, {S, 48, 2}, {S, 50, 255}},
                    {{90, 3}, {92, 254}, {93, 50}, {94, 1}, {95, 50}, {96, 2}, {97, 255}}},
        BuildVector{"GpoHigh", {{O, 56}, {L, 22, 2}, {L, 23, 3}}, {{131, 224}}},
        BuildVector{"GpoLow", {{O, 57}, {L, 22, 0}, {L, 23, 1}}, {{131, 36}}},
        BuildVector{"LogsOn", {{O, 63}, {O, 61}, {O, 58}, {O, 23}}, {{132, 116}}},
        BuildVector{"LogsOff", {{O, 62}, {O, 60}, {O, 59}, {O, 22}}, {{132, 0}}},
        BuildVector{"PollRateOneMinute", {{S, 60, 1}}, {{133, 0}}},
        BuildVector{"PollRateAnHour", {{S, 60, 60}}, {{133, 59}}},
        BuildVector{"PictureFaults", {{S, 51, 9}, {S, 52, 225}, {S, 53, 1}}, {{166, 36}, {167, 225}, {168, 1}}},
        BuildVector{"AllWindowsBig", {{O, 27}, {O, 29}, {O, 25}, {O, 32}, {O, 37}}, {{169, 248}}},
        BuildVector{"OnlyFault1WindowBig", {{O, 26}, {O, 28}, {O, 24}, {O, 32}, {O, 36}}, {{169, 16}}},
        BuildVector{"BothFaultWindowsBlink", {{O, 35}, {O, 38}}, {{176, 192}}},
        BuildVector{"XdsWindow", {{S, 26, 39}, {S, 27, 19}, {L, 13, 2}}, {{177, 39}, {178, 19}, {179, 96}}},
        BuildVector{"XdsWindowOff", {{L, 13, 4}}, {{179, 0}}},
        BuildVector{"VideoInvalidBelowTheLimit", {{S, 61, 29}}, {{190, 29}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the ten levels is built, checked against the table, and read back in a fresh window.
TEST(Format10Window, EveryNoiseLevelHasItsByte) {
    Window w;
    for (int level = 1; level <= 10; ++level) {
        w.form().sld(names::PictureNoiseLevel).setValue(level);
        const Bytes image = w.image();
        // kNoiseLevelBytes is indexed from 0, so level 9 reads entry 8, the byte 36 that the
        // PictureFaults vector expects at element 166.
        EXPECT_EQ(image[166], kNoiseLevelBytes[static_cast<std::size_t>(level - 1)]) << level;
        Window fresh;
        ASSERT_EQ(fresh.apply(image), ImageResult::Ok);
        EXPECT_EQ(fresh.form().sld(names::PictureNoiseLevel).value(), level);
    }
    // The table's bytes are pinned as well. Otherwise a change to the table would pass the round
    // trip above, because building and reading both use it.
    EXPECT_EQ(kNoiseLevelBytes, (std::array<std::uint8_t, 10>{1, 5, 10, 15, 20, 25, 30, 33, 36, 39}));
}

// The flag belongs to the build: set from the limit on, the limit itself included.
TEST(Format10Window, TheVideoInvalidDurationIsLimitedTo30Frames) {
    // frames is the slider setting, stored is the expected byte at element 190, and clamped is the
    // build's flag.
    struct Case {
        int frames;
        int stored;
        bool clamped;
    };
    Window w;
    // 30 is both the largest byte stored and the first value flagged. 29 is stored as it is and
    // not flagged, 30 is stored as it is but flagged, and 45 and 900 are both stored as 30.
    for (const Case c : {Case{0, 0, false}, Case{29, 29, false}, Case{30, 30, true}, Case{45, 30, true},
                         Case{900, 30, true}}) {
        w.form().sld(names::VideoInvalidDuration).setValue(c.frames);
        const Built built = w.build();
        ASSERT_EQ(built.result, ImageResult::Ok);
        EXPECT_EQ(built.image[190], c.stored) << c.frames;
        EXPECT_EQ(built.valueClamped, c.clamped) << c.frames;
        // The build changes no control: the slider keeps showing the larger value.
        EXPECT_EQ(w.form().sld(names::VideoInvalidDuration).value(), c.frames);
    }
}

TEST(Format10Window, TextsAreStoredZeroPadded) {
    Window w;
    // Eleven characters, so five zeros pad the rest of the 16-element field.
    w.form().txt(names::Fault1Message).setText("VIDEO ERROR");
    // An empty text stores 16 zeros.
    w.form().txt(names::Fault2Message).setText("");
    // Fifteen characters leave exactly one zero at the end of the field.
    w.form().txt(names::CardId).setText("ABCDEFGHIJKLMNO");
    w.form().txt(names::DefaultSidMessage).setText("SID");
    const Bytes image = w.image();
    // field copies the kTextElements bytes of the text that starts at first. The four texts start
    // at 99, 115, 134 and 150.
    auto field = [&](int first) { return Bytes(image.begin() + first, image.begin() + first + kTextElements); };
    EXPECT_EQ(field(99), (Bytes{86, 73, 68, 69, 79, 32, 69, 82, 82, 79, 82, 0, 0, 0, 0, 0}));
    EXPECT_EQ(field(115), Bytes(16, 0));
    EXPECT_EQ(field(134), (Bytes{65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 0}));
    EXPECT_EQ(field(150), (Bytes{'S', 'I', 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// ---- Worked values: bytes applied to a window ----

struct ApplyVector {
    const char* name;
    std::vector<Set> before;  // the window's state before the image
    // Bytes written over the window's own default image, element first, then byte.
    std::vector<std::pair<int, int>> elements;
    // What the window must show once the image is applied.
    std::vector<Set> shown;
};
void PrintTo(const ApplyVector& c, std::ostream* os) { *os << c.name; }

class Format10Applies : public ::testing::TestWithParam<ApplyVector> {};

TEST_P(Format10Applies, TheWindowShows) {
    const ApplyVector& v = GetParam();
    Window w;
    // The image is taken before `before` is written, so it holds the window's defaults. A control
    // that the image maps to a value is reset from `before` to that value. A code that the window
    // has no item for leaves the control at its `before` value, which is what the KeepsTheList
    // cases check.
    Bytes image = w.image();
    testing::write(w.form(), v.before);
    for (auto [element, byte] : v.elements) image[static_cast<std::size_t>(element)] = static_cast<std::uint8_t>(byte);
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    for (const Set& s : v.shown) expectShows(w.form(), s);
}

// What colour code 0 shows, whatever the triple bytes of that button hold.
constexpr int kWhite = static_cast<int>(rgb(255, 255, 255));

// In the region level cases, each byte reads as the level plus 256, and the levels are applied in
// element order. In WarningAboveErrorPushesErrorUp, the error level 240 first gives -16. The
// warning level 248 then gives -8, which lies above the error level, so the error level moves up
// to -8. Over level 136 reads as -120. Opacity 253 reads as 63, a quarter rounded down, but 255
// reads as 64.
INSTANTIATE_TEST_SUITE_P(
    Values, Format10Applies,
    ::testing::Values(
        ApplyVector{"Element2Zero", {{L, 0, 3}}, {{2, 0}}, {{L, 0, 0}, {O, 0}, {O, 4}, {O, 2}, {O, 6}}},
        ApplyVector{"Element2Bit0Only", {{L, 0, 3}}, {{2, 1}}, {{L, 0, 0}, {O, 0}, {O, 4}, {O, 2}, {O, 6}}},
        ApplyVector{"Element2AllOnesKeepsTheSource", {{L, 0, 2}}, {{2, 255}}, {{L, 0, 2}, {O, 1}, {O, 5}, {O, 3}, {O, 7}}},
        ApplyVector{"Element9Bits10Only", {}, {{9, 3}}, {{L, 21, 0}, {O, 50}, {O, 48}, {O, 52}, {O, 55}}},
        ApplyVector{"VideoStandardCode3KeepsTheList", {{L, 21, 2}}, {{9, 192}}, {{L, 21, 2}, {O, 50}, {O, 48}, {O, 52}, {O, 55}}},
        ApplyVector{"FineAdjustNegative", {}, {{5, 200}, {6, 128}, {7, 127}, {8, 0}}, {{S, 2, -56}, {S, 3, -128}, {S, 4, 127}, {S, 5, 0}}},
        ApplyVector{"VitcWindowAtItsEnds", {}, {{16, 39}, {17, 19}}, {{S, 34, 39}, {S, 35, 19}}},
        ApplyVector{"LevelTypesVu", {}, {{36, 18}}, {{O, 10}, {O, 16}, {L, 1, 2}, {L, 5, 2}}},
        ApplyVector{"LevelTypeCode7KeepsTheLists", {{L, 1, 1}, {L, 5, 3}}, {{36, 255}}, {{O, 11}, {O, 17}, {L, 1, 1}, {L, 5, 3}}},
        ApplyVector{"Element37Bit0Only", {}, {{37, 1}}, {{O, 9}, {L, 2, 0}, {L, 6, 0}, {O, 12}, {O, 18}}},
        ApplyVector{"Element37AllButBit0", {}, {{37, 254}}, {{O, 8}, {L, 2, 3}, {L, 6, 3}, {O, 13}, {O, 19}}},
        ApplyVector{"ScaleCode3KeepsTheLists", {{L, 3, 1}, {L, 7, 2}}, {{38, 255}}, {{L, 3, 1}, {L, 7, 2}}},
        ApplyVector{"Element38Zero", {{L, 3, 1}, {L, 7, 2}}, {{38, 0}}, {{L, 3, 0}, {L, 7, 0}}},
        ApplyVector{"PhaseScaleCode3KeepsTheLists", {{L, 4, 1}, {L, 8, 2}}, {{39, 252}}, {{O, 15}, {O, 21}, {L, 4, 1}, {L, 8, 2}}},
        ApplyVector{"Element39Bits10Only", {}, {{39, 3}}, {{O, 14}, {O, 20}, {L, 4, 0}, {L, 8, 0}}},
        ApplyVector{"HeadroomTop", {}, {{40, 30}}, {{S, 8, 30}}},
        ApplyVector{"RegionLevelsAtTheirEnds", {}, {{42, 255}, {43, 216}, {44, 236}, {45, 216}}, {{S, 10, -1}, {S, 9, -40}, {S, 13, -20}, {S, 12, -40}}},
        ApplyVector{"WarningAboveErrorPushesErrorUp", {}, {{42, 240}, {43, 248}}, {{S, 10, -8}, {S, 9, -8}}},
        // The error level first pushes the warning level down; the warning level then
        // takes its own value.
        ApplyVector{"ErrorLevelFirst", {{S, 10, -5}, {S, 9, -5}}, {{42, 246}, {43, 226}}, {{S, 10, -10}, {S, 9, -30}}},
        ApplyVector{"ColourCode0IsWhiteWithoutTheTriple",
                    {{B, 0, static_cast<int>(rgb(1, 2, 3))}}, {{46, 0}, {49, 9}, {58, 9}}, {{B, 0, kWhite}, {B, 3, kWhite}}},
        ApplyVector{"ColourCode7KeepsTheButtons",
                    {{B, 1, static_cast<int>(rgb(9, 8, 7))}, {B, 4, static_cast<int>(rgb(6, 5, 4))}}, {{47, 255}},
                    {{B, 1, static_cast<int>(rgb(9, 8, 7))}, {B, 4, static_cast<int>(rgb(6, 5, 4))}}},
        ApplyVector{"GreenAndBlack", {}, {{48, 164}}, {{B, 2, static_cast<int>(rgb(0, 191, 0))}, {B, 5, 0}}},
        ApplyVector{"CustomAndYellow", {}, {{46, 204}, {49, 10}, {50, 20}, {51, 30}},
                    {{B, 0, static_cast<int>(rgb(10, 20, 30))}, {B, 3, static_cast<int>(rgb(192, 192, 0))}}},
        ApplyVector{"GreyAndRed", {}, {{47, 0x50}}, {{B, 1, static_cast<int>(rgb(111, 111, 111))}, {B, 4, static_cast<int>(rgb(191, 0, 0))}}},
        ApplyVector{"OpacityBytes", {}, {{67, 253}, {68, 254}, {69, 1}, {70, 3}, {71, 128}, {72, 255}},
                    {{S, 37, 63}, {S, 36, 63}, {S, 39, 0}, {S, 38, 0}, {S, 7, 32}, {S, 6, 64}}},
        ApplyVector{"LevelBarGraphsOff", {}, {{74, 0}}, {{L, 24, 4}, {L, 25, 4}}},
        ApplyVector{"LevelBarGraphsOn", {}, {{74, 36}}, {{L, 24, 0}, {L, 25, 0}}},
        ApplyVector{"StatusWindowOff", {}, {{76, 0}}, {{L, 9, 7}, {L, 10, 4}}},
        ApplyVector{"StatusWindowFault1Or2", {}, {{76, 224}}, {{L, 9, 6}, {L, 10, 4}}},
        ApplyVector{"EnableCode7KeepsTheLists", {{L, 11, 1}, {L, 16, 2}}, {{77, 255}}, {{L, 11, 1}, {L, 16, 2}}},
        ApplyVector{"TextTypesSetBackgroundsKept", {{L, 15, 1}, {L, 18, 2}}, {{73, 255}}, {{L, 14, 1}, {L, 17, 1}, {L, 15, 1}, {L, 18, 2}}},
        ApplyVector{"GreenBackgrounds", {}, {{73, 68}}, {{L, 14, 0}, {L, 15, 4}, {L, 17, 0}, {L, 18, 4}}},
        ApplyVector{"Element78Zero", {}, {{78, 0}}, {{L, 12, 4}, {O, 42}, {O, 45}}},
        ApplyVector{"Element78Bits20Only", {}, {{78, 7}}, {{L, 12, 4}, {O, 42}, {O, 45}}},
        ApplyVector{"SourceIdCode7KeepsTheList", {{L, 12, 1}}, {{78, 248}}, {{L, 12, 1}, {O, 43}, {O, 44}}},
        ApplyVector{"ClearInputs", {}, {{79, 228}}, {{L, 28, 3}, {L, 29, 2}, {L, 30, 1}, {L, 31, 0}}},
        ApplyVector{"UntilResetKeepsTheSlider", {{O, 41}, {S, 54, 77}}, {{86, 0}}, {{O, 40}, {S, 54, 77}}},
        ApplyVector{"CountedLatches", {}, {{86, 254}, {87, 1}, {88, 127}}, {{O, 41}, {S, 54, 254}, {O, 46}, {S, 55, 1}, {O, 30}, {S, 40, 127}}},
        ApplyVector{"OverLevel0", {}, {{89, 0}}, {{S, 43, 0}}},
        ApplyVector{"OverLevel100ReadsAs0", {{S, 43, -50}}, {{89, 100}}, {{S, 43, 0}}},
        ApplyVector{"OverLevel136", {}, {{89, 136}}, {{S, 43, -120}}},
        ApplyVector{"OverLevel255", {}, {{89, 255}}, {{S, 43, -1}}},
        ApplyVector{"SilenceLevel", {}, {{91, 196}}, {{S, 45, -60}}},
        ApplyVector{"ClosedCaptioningDuration", {}, {{98, 0}}, {{S, 49, 1}}},
        ApplyVector{"ClosedCaptioningDurationTop", {}, {{98, 255}}, {{S, 49, 256}}},
        ApplyVector{"GpoLowTriggersNone", {}, {{131, 0}}, {{O, 57}, {L, 22, 3}, {L, 23, 3}}},
        ApplyVector{"GpoHighTriggersFault1Or2", {}, {{131, 255}}, {{O, 56}, {L, 22, 2}, {L, 23, 2}}},
        ApplyVector{"LogsOff", {}, {{132, 0}}, {{O, 62}, {O, 60}, {O, 59}, {O, 22}}},
        ApplyVector{"StatusModeCode3KeepsTheOptions", {{O, 23}}, {{132, 12 | 64}}, {{O, 63}, {O, 60}, {O, 59}, {O, 23}}},
        ApplyVector{"StatusModeCode2KeepsTheOptions", {{O, 22}}, {{132, 8 | 16}}, {{O, 62}, {O, 60}, {O, 58}, {O, 22}}},
        ApplyVector{"PollRateEnds", {}, {{133, 59}}, {{S, 60, 60}}},
        ApplyVector{"NoiseOutsideTheTableKeepsTheSlider", {{S, 51, 4}}, {{166, 35}}, {{S, 51, 4}}},
        ApplyVector{"NoiseZeroKeepsTheSlider", {{S, 51, 4}}, {{166, 0}}, {{S, 51, 4}}},
        ApplyVector{"Noise255KeepsTheSlider", {{S, 51, 4}}, {{166, 255}}, {{S, 51, 4}}},
        ApplyVector{"OnlyFault1WindowBig", {}, {{169, 16}}, {{O, 26}, {O, 28}, {O, 24}, {O, 32}, {O, 36}}},
        ApplyVector{"OnlyVitcWindowBig", {}, {{169, 128}}, {{O, 27}, {O, 28}, {O, 24}, {O, 33}, {O, 36}}},
        ApplyVector{"UnownedBitsOnly", {{L, 13, 1}}, {{169, 7}, {176, 63}, {179, 31}},
                    {{O, 26}, {O, 28}, {O, 24}, {O, 33}, {O, 36}, {O, 34}, {O, 39}, {L, 13, 4}}},
        ApplyVector{"XdsCodes5To7KeepTheList", {{L, 13, 1}}, {{179, 160}}, {{L, 13, 1}}},
        ApplyVector{"XdsCode7KeepsTheList", {{L, 13, 1}}, {{179, 224}}, {{L, 13, 1}}},
        ApplyVector{"VideoInvalid200", {}, {{190, 200}}, {{S, 61, 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Values no control can show: the image is refused whole ----

struct Refusal {
    // Elements that share one list of refused bytes; each element is tried on its own.
    std::vector<int> elements;  // that share the refused bytes
    // An empty list means every byte of these elements is accepted, as for the fine adjust,
    // opacity, closed captioning, noise and video invalid elements.
    std::vector<std::pair<int, int>> refused;  // inclusive ranges
};

// Each slider element's bytes outside its slider's range for the single-input card;
// every other byte of these elements is accepted.
const std::vector<Refusal> kRefusals = {
    {{3, 4}, {{0, 7}, {25, 255}}},                                       // peak output 8..24 dBu
    {{5, 6, 7, 8}, {}},                                                  // fine adjust: every byte
    {{10}, {{0, 9}, {33, 255}}},                                         // VITC line 525: 10..32
    {{11}, {{0, 5}, {33, 255}}},                                         // VITC line 625: 6..32
    {{12}, {{0, 9}, {22, 255}}},                                         // PESA line 525: 10..21
    {{13}, {{0, 6}, {23, 255}}},                                         // PESA line 625: 7..22
    {{14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 177}, {{40, 255}}},        // horizontal positions
    {{15, 19, 21, 23, 25, 27, 29, 31, 33, 178}, {{20, 255}}},            // vertical positions
    {{17}, {{0, 10}, {20, 255}}},                                        // VITC window: 11..19
    {{40, 41}, {{31, 255}}},                                             // headroom
    {{42, 44}, {{0, 235}}},                                              // error region -20..-1
    {{43, 45}, {{0, 215}, {255, 255}}},                                  // warning region -40..-2
    {{67, 68, 69, 70, 71, 72}, {}},                                      // opacities
    {{86, 87}, {{255, 255}}},                                            // fault durations 1..254
    {{88}, {{128, 255}}},                                                // EDH duration 1..127
    {{89}, {{128, 135}}},                                                // over level -120..0
    {{90}, {{0, 2}}},                                                    // over duration 3..255
    {{91}, {{0, 159}, {237, 255}}},                                      // silence level -96..-20
    {{92, 94, 96}, {{0, 0}, {255, 255}}},                                // half seconds 1..254
    {{93}, {{0, 49}, {101, 255}}},                                       // phase reversal 50..100
    {{95}, {{0, 19}, {51, 255}}},                                        // mono threshold 20..50
    {{97}, {{0, 0}}},                                                    // program rating 1..255
    {{98}, {}},                                                          // closed captioning: every byte
    {{133}, {{60, 255}}},                                                // poll rate 1..60 minutes
    {{166}, {}},                                                         // noise: outside the table, kept
    {{167, 168}, {{0, 0}, {226, 255}}},                                  // picture freeze, black 1..225
    {{190}, {}},                                                         // video invalid 0..900
};

// True when byte lies in one of r's inclusive ranges; with an empty list it is false for every
// byte.
bool listed(const Refusal& r, int byte) {
    for (auto [low, high] : r.refused)
        if (byte >= low && byte <= high) return true;
    return false;
}

// Returns the first field at the given element. It throws only when the refusal table names an
// element that no field starts at.
const Field& fieldAt(int element) {
    for (const Field& f : kFields)
        if (f.element == element) return f;
    throw std::logic_error("no field");
}

// Every byte of every slider element: refused exactly when the table lists it, and a
// refused image changes no control.
TEST(Format10Window, TheRefusedValuesAreExactlyThoseNoSliderShows) {
    Window w;
    // Each case starts from this default image, so only the element under test differs from an
    // image the window accepts.
    const Bytes base = w.image();
    int changes = 0;
    // Counts control change events, so a refused apply can be shown to have changed nothing in the
    // window.
    w.form().onControlChanged = [&](const window::Control&) { ++changes; };
    for (const Refusal& r : kRefusals) {
        for (int element : r.elements) {
            // All 256 bytes of each element are tried. The refused bytes must match the listed
            // ranges exactly, and every other byte must be accepted.
            for (int byte = 0; byte <= 255; ++byte) {
                Bytes image = base;
                image[static_cast<std::size_t>(element)] = static_cast<std::uint8_t>(byte);
                const int before = changes;
                const Applied applied = w.apply(image);
                if (listed(r, byte)) {
                    ASSERT_EQ(applied, ImageResult::Refused) << "element " << element << " = " << byte;
                    // The refusal names the field at that element, looked up through fieldAt.
                    EXPECT_EQ(applied.refusal.field, fieldAt(element).name);
                    ASSERT_EQ(changes, before) << "element " << element << " = " << byte << " changed the window";
                } else {
                    ASSERT_EQ(applied, ImageResult::Ok) << "element " << element << " = " << byte;
                }
            }
        }
    }
    // Every element that sets a slider is in the table.
    std::set<int> covered;
    // Collects every element the refusal table mentions, for the check that follows.
    for (const Refusal& r : kRefusals) covered.insert(r.elements.begin(), r.elements.end());
    for (const Field& f : kFields) {
        // These encodings set a slider. A slider field whose element is missing from kRefusals
        // fails below, so a new slider field must have its refused bytes listed.
        const bool slider = f.encoding == Encoding::Byte || f.encoding == Encoding::SignedByte ||
                            f.encoding == Encoding::OverLevel || f.encoding == Encoding::Opacity ||
                            f.encoding == Encoding::NoiseLevel || f.encoding == Encoding::VideoInvalid ||
                            f.encoding == Encoding::Latched;
        if (slider) {
            EXPECT_TRUE(covered.count(f.element)) << f.name;
        }
    }
}

// A refusal late in the image leaves the fields before it alone as well.
TEST(Format10Window, ARefusedImageChangesNoControlBeforeTheFaultyField) {
    Window w;
    Bytes image = w.image();
    image[2] = 148;   // would change the audio source and channels
    image[99] = 'X';  // and the Fault 1 message
    image[167] = 0;   // but the picture freeze duration cannot be shown
    const std::string before = w.form().txt(names::Fault1Message).text();
    const int source = w.form().cbo(names::AudioSource).listIndex();
    // Element 167 is refused even though elements 2 and 99 come before it. The unchanged audio
    // source and message show that the whole image is checked before any control is set.
    const Applied applied = w.apply(image);
    EXPECT_EQ(applied, ImageResult::Refused);
    EXPECT_EQ(applied.refusal.field, "PictureFreezeDuration");
    EXPECT_EQ(w.form().cbo(names::AudioSource).listIndex(), source);
    EXPECT_EQ(w.form().txt(names::Fault1Message).text(), before);
}

TEST(Format10Window, OnlyAWhole191ElementImageIsApplied) {
    Window w;
    const Bytes image = w.image();
    int changes = 0;
    w.form().onControlChanged = [&](const window::Control&) { ++changes; };
    struct Case {
        std::size_t size;
        ImageResult result;
    };
    // Sizes below 191 give TooShort, including 143, the size the transfer tests send to version-11
    // cards. 192 gives WrongSize. No case may change a control.
    for (const Case c : {Case{0, ImageResult::TooShort}, Case{143, ImageResult::TooShort},
                         Case{190, ImageResult::TooShort}, Case{192, ImageResult::WrongSize}}) {
        Bytes sized = image;
        // resize pads with zeros or cuts bytes from the end.
        sized.resize(c.size, 0);
        EXPECT_EQ(w.apply(sized), c.result) << c.size;
    }
    // None of the rejected sizes may have fired a control change.
    EXPECT_EQ(changes, 0);
}

// ---- Texts ----

TEST(Format10Window, ATextEndsAtItsFirstZero) {
    Window w;
    Bytes image = w.image();
    // The zero at index 2 ends the text, so C, D and E after it are not read.
    const Bytes field = {'A', 'B', 0, 'C', 'D', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(field.begin(), field.end(), image.begin() + 134);
    // An all-zero field reads as an empty text.
    std::fill(image.begin() + 150, image.begin() + 166, 0);
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    EXPECT_EQ(w.form().txt(names::CardId).text(), "AB");
    EXPECT_EQ(w.form().txt(names::DefaultSidMessage).text(), "");
}

// A field without a zero is read within its own 16 elements, and the box keeps its 15
// characters; the next field is a text of its own.
// A text of 16 characters fills its field with no zero after it, and comes back whole.
TEST(Format10Window, AnUnterminatedTextStaysInItsFieldAndIsBuiltBackWhole) {
    Window w;
    Bytes image = w.image();
    // Sixteen letters, a to p, with no zero after them in the field.
    for (int i = 0; i < kTextElements; ++i) image[static_cast<std::size_t>(99 + i)] = static_cast<std::uint8_t>('a' + i);
    const std::string second = "NEXT";
    // The next field is cleared before NEXT is copied in, so that text ends at the field's own
    // zeros.
    std::fill(image.begin() + 115, image.begin() + 131, 0);
    std::copy(second.begin(), second.end(), image.begin() + 115);
    // The default SID message is the last text: nothing after it is read either.
    for (int i = 0; i < kTextElements; ++i) image[static_cast<std::size_t>(150 + i)] = 'Z';
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    // All 16 letters are read, and none of the following field.
    EXPECT_EQ(w.form().txt(names::Fault1Message).text(), "abcdefghijklmnop");
    EXPECT_EQ(w.form().txt(names::Fault2Message).text(), "NEXT");
    EXPECT_EQ(w.form().txt(names::DefaultSidMessage).text(), std::string(16, 'Z'));
    // The rebuilt image equals the one applied. A 16-character text is therefore stored with no
    // trailing zero, and none of the other bytes set here change.
    EXPECT_EQ(w.image(), image);
}

// The box's own event filters what it cannot hold and tells the operator.
TEST(Format10Window, CharactersATextBoxCannotHoldAreFilteredByItsEvent) {
    Window w;
    Bytes image = w.image();
    // A tab (9) and the byte 200 sit inside the text; the box's event drops both.
    const Bytes field = {'O', 'K', 9, 'G', 200, 'O', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(field.begin(), field.end(), image.begin() + 115);
    // Cleared so that the first box shown afterwards comes from this apply.
    w.fixture.platform.messageBox.shown.clear();
    ASSERT_EQ(w.apply(image), ImageResult::Ok);
    // The characters around the two dropped bytes are kept in order.
    EXPECT_EQ(w.form().txt(names::Fault2Message).text(), "OKGO");
    ASSERT_FALSE(w.fixture.platform.messageBox.texts().empty());
    EXPECT_EQ(w.fixture.platform.messageBox.texts()[0], "Invalid character");
}

}  // namespace
}  // namespace panelsmith::formats::single10
