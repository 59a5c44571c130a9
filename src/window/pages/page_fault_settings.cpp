#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

constexpr int kPage = 7;
constexpr int kLevelsFrame = 60;
constexpr Place kOnPage{kPage};
constexpr Place kLevels{kPage, kLevelsFrame};
constexpr Place kEdhChoice{kPage, 35};

// Rows: label at the left, slider in the middle, value label to the right.
constexpr int kRowLabelLeft = 240;
constexpr int kRowLabelWidth = 2655;
constexpr int kSliderLeft = 3000;
constexpr int kSliderWidth = 5415;
constexpr int kValueLeft = 8520;
constexpr int kValueWidth = 1215;

constexpr CatalogueRow rowLabel(int index, int top, std::string_view caption) {
    return label(kLevels, index, caption, {kRowLabelLeft, top, kRowLabelWidth, kLineHeight});
}

// The sliders of this page draw no tick marks.
constexpr CatalogueRow rowSlider(int index, int top, Range range) {
    return withoutTicks(slider(kLevels, index, {kSliderLeft, top, kSliderWidth, kSliderThickness}, range));
}

constexpr CatalogueRow valueLabel(int index, int top, std::string_view text) {
    return label(kLevels, index, text, {kValueLeft, top, kValueWidth, kLineHeight});
}

// The design is the single-input card's layout: sixteen rows 360 apart. The value
// labels carry the texts of the sliders' design positions.
constexpr std::array kCatalogue = {
    frame(kOnPage, kLevelsFrame, "Fault Levels and Durations", {360, 600, 9975, 6135}),

    rowLabel(181, 360, "Video invalid duration"),
    rowSlider(61, 360, {0, 900, 0, 10}),
    valueLabel(182, 360, "0 frames"),

    rowLabel(203, 720, "Loss of audio duration"),
    rowSlider(63, 720, {0, 900, 0, 10}),
    valueLabel(205, 720, "0 frames"),

    // The EDH duration: "Off" or a number of fields; the slider and its value label
    // show only while "# fields" is chosen.
    rowLabel(123, 1080, "EDH error duration"),
    group(kLevels, 35, {3000, 960, 1695, kGroupHeight}),
    option(kEdhChoice, 31, "Off", {120, 120, 615, kLineHeight}, true),
    option(kEdhChoice, 30, "# fields", {840, 120, 855, kLineHeight}, false),
    hidden(withoutTicks(slider(kLevels, 40, {4920, 1080, 3495, kSliderThickness}, {1, 127, 1, 10}))),
    hidden(valueLabel(122, 1080, "1 fields")),

    rowLabel(124, 1440, "Audio over level"),
    rowSlider(43, 1440, {-120, 0, -24, 5}),
    valueLabel(139, 1440, "-6.00 dB FS"),

    rowLabel(125, 1800, "Audio over duration"),
    rowSlider(44, 1800, {3, 255, 3, 5}),
    valueLabel(140, 1800, "3 samples"),

    rowLabel(126, 2160, "Audio silence level"),
    rowSlider(45, 2160, {-96, -20, -60, 5}),
    valueLabel(141, 2160, "-60 dB FS"),

    rowLabel(127, 2520, "Audio silence duration"),
    rowSlider(46, 2520, {1, 254, 20, 10}),
    valueLabel(142, 2520, "10.0 seconds"),

    rowLabel(128, 2880, "Audio phase reversal level"),
    rowSlider(47, 2880, {50, 100, 90, 5}),
    valueLabel(143, 2880, "0.90"),

    rowLabel(129, 3240, "Audio phase reversal duration"),
    rowSlider(41, 3240, {1, 254, 20, 10}),
    valueLabel(137, 3240, "10.0 seconds"),

    rowLabel(130, 3600, "Audio mono threshold level"),
    rowSlider(42, 3600, {20, 50, 20, 5}),
    valueLabel(138, 3600, "0.20"),

    rowLabel(131, 3960, "Audio mono duration"),
    rowSlider(48, 3960, {1, 254, 20, 10}),
    valueLabel(144, 3960, "10.0 seconds"),

    // 256, not 255: the card counts this duration in two-second steps up to 512 s.
    rowLabel(132, 4320, "Loss of closed captioning duration"),
    rowSlider(49, 4320, {1, 256, 90, 10}),
    valueLabel(145, 4320, "180 seconds"),

    rowLabel(133, 4680, "Loss of program rating duration"),
    rowSlider(50, 4680, {1, 255, 30, 10}),
    valueLabel(146, 4680, "30 seconds"),

    rowLabel(134, 5040, "Picture noise level"),
    rowSlider(51, 5040, {1, 10, 9, 1}),
    valueLabel(147, 5040, "9"),

    rowLabel(135, 5400, "Picture freeze duration"),
    rowSlider(52, 5400, {1, 225, 75, 10}),
    valueLabel(148, 5400, "302 frames"),

    rowLabel(136, 5760, "Picture black duration"),
    rowSlider(53, 5760, {1, 225, 22, 10}),
    valueLabel(149, 5760, "88 frames"),
};

using K = Kind;
using P = Prop;

// ChangeGUITypeFaultSettings. The order of the slider writes decides where each slider
// ends (every write clamps), so it is kept exactly.
constexpr std::array kCardType1 = {
    PropertyWrite{K::Frame, kLevelsFrame, P::Height, 6135},
    PropertyWrite{K::Slider, 61, P::Max, 900},
    PropertyWrite{K::Slider, 61, P::Value, 0},
    PropertyWrite{K::Slider, 61, P::LargeChange, 25},
    PropertyWrite{K::Slider, 61, P::Min, 0},
    PropertyWrite{K::Label, 203, P::Visible, 1},
    PropertyWrite{K::Slider, 63, P::Visible, 1},
    PropertyWrite{K::Label, 205, P::Visible, 1},
    PropertyWrite{K::Label, 123, P::Visible, 1},
    PropertyWrite{K::Frame, 35, P::Visible, 1},
    // The EDH options show these again when "# fields" is chosen.
    PropertyWrite{K::Slider, 40, P::Visible, 0},
    PropertyWrite{K::Label, 122, P::Visible, 0},
    PropertyWrite{K::Label, 124, P::Top, 1440},
    PropertyWrite{K::Slider, 43, P::Top, 1440},
    PropertyWrite{K::Slider, 43, P::Min, -120},
    PropertyWrite{K::Slider, 43, P::Value, -24},
    PropertyWrite{K::Slider, 43, P::Max, 0},
    PropertyWrite{K::Label, 139, P::Top, 1440},
    PropertyWrite{K::Label, 125, P::Top, 1800},
    PropertyWrite{K::Slider, 44, P::Top, 1800},
    PropertyWrite{K::Label, 140, P::Top, 1800},
    PropertyWrite{K::Label, 126, P::Top, 2160},
    PropertyWrite{K::Slider, 45, P::Top, 2160},
    PropertyWrite{K::Slider, 45, P::Min, -96},
    PropertyWrite{K::Slider, 45, P::Value, -60},
    PropertyWrite{K::Slider, 45, P::Max, -20},
    PropertyWrite{K::Label, 141, P::Top, 2160},
    PropertyWrite{K::Label, 127, P::Top, 2520},
    PropertyWrite{K::Slider, 46, P::Top, 2520},
    PropertyWrite{K::Label, 142, P::Top, 2520},
    PropertyWrite{K::Label, 128, P::Top, 2880},
    PropertyWrite{K::Slider, 47, P::Top, 2880},
    PropertyWrite{K::Label, 143, P::Top, 2880},
    PropertyWrite{K::Label, 129, P::Top, 3240},
    PropertyWrite{K::Slider, 41, P::Top, 3240},
    PropertyWrite{K::Label, 137, P::Top, 3240},
    PropertyWrite{K::Label, 130, P::Top, 3600},
    PropertyWrite{K::Slider, 42, P::Top, 3600},
    PropertyWrite{K::Label, 138, P::Top, 3600},
    PropertyWrite{K::Label, 131, P::Top, 3960},
    PropertyWrite{K::Slider, 48, P::Top, 3960},
    PropertyWrite{K::Label, 144, P::Top, 3960},
    PropertyWrite{K::Label, 132, P::Top, 4320},
    PropertyWrite{K::Slider, 49, P::Top, 4320},
    PropertyWrite{K::Label, 145, P::Top, 4320},
    PropertyWrite{K::Label, 133, P::Top, 4680},
    PropertyWrite{K::Slider, 50, P::Top, 4680},
    PropertyWrite{K::Label, 146, P::Top, 4680},
    PropertyWrite{K::Label, 134, P::Top, 5040},
    PropertyWrite{K::Slider, 51, P::Top, 5040},
    PropertyWrite{K::Label, 147, P::Top, 5040},
    PropertyWrite{K::Label, 135, P::Top, 5400},
    PropertyWrite{K::Slider, 52, P::Top, 5400},
    PropertyWrite{K::Slider, 52, P::Max, 225},
    PropertyWrite{K::Slider, 52, P::Value, 75},
    PropertyWrite{K::Slider, 52, P::Min, 1},
    PropertyWrite{K::Label, 148, P::Top, 5400},
    PropertyWrite{K::Label, 136, P::Top, 5760},
    PropertyWrite{K::Slider, 53, P::Top, 5760},
    PropertyWrite{K::Slider, 53, P::Max, 225},
    PropertyWrite{K::Slider, 53, P::Value, 75},
    PropertyWrite{K::Slider, 53, P::Min, 1},
    PropertyWrite{K::Label, 149, P::Top, 5760},
};

// The dual-input card has no loss-of-audio or EDH duration: those rows go and the
// rows below move up by 720.
constexpr std::array kCardType2 = {
    PropertyWrite{K::Frame, kLevelsFrame, P::Height, 5535},
    PropertyWrite{K::Slider, 61, P::Max, 30},
    PropertyWrite{K::Slider, 61, P::Value, 0},
    PropertyWrite{K::Slider, 61, P::LargeChange, 5},
    PropertyWrite{K::Slider, 61, P::Min, 0},
    PropertyWrite{K::Label, 203, P::Visible, 0},
    PropertyWrite{K::Slider, 63, P::Visible, 0},
    PropertyWrite{K::Label, 205, P::Visible, 0},
    PropertyWrite{K::Label, 123, P::Visible, 0},
    PropertyWrite{K::Frame, 35, P::Visible, 0},
    PropertyWrite{K::Slider, 40, P::Visible, 0},
    PropertyWrite{K::Label, 122, P::Visible, 0},
    PropertyWrite{K::Label, 124, P::Top, 720},
    PropertyWrite{K::Slider, 43, P::Top, 720},
    PropertyWrite{K::Slider, 43, P::Max, 80},
    PropertyWrite{K::Slider, 43, P::Value, 64},
    PropertyWrite{K::Slider, 43, P::Min, 0},
    PropertyWrite{K::Label, 139, P::Top, 720},
    PropertyWrite{K::Label, 125, P::Top, 1080},
    PropertyWrite{K::Slider, 44, P::Top, 1080},
    PropertyWrite{K::Label, 140, P::Top, 1080},
    PropertyWrite{K::Label, 126, P::Top, 1440},
    PropertyWrite{K::Slider, 45, P::Top, 1440},
    // Coming from -96..-20 the Value write lands on -96 (the range is -96..0 then).
    PropertyWrite{K::Slider, 45, P::Max, 0},
    PropertyWrite{K::Slider, 45, P::Value, -160},
    PropertyWrite{K::Slider, 45, P::Min, -240},
    PropertyWrite{K::Label, 141, P::Top, 1440},
    PropertyWrite{K::Label, 127, P::Top, 1800},
    PropertyWrite{K::Slider, 46, P::Top, 1800},
    PropertyWrite{K::Label, 142, P::Top, 1800},
    PropertyWrite{K::Label, 128, P::Top, 2160},
    PropertyWrite{K::Slider, 47, P::Top, 2160},
    PropertyWrite{K::Label, 143, P::Top, 2160},
    PropertyWrite{K::Label, 129, P::Top, 2520},
    PropertyWrite{K::Slider, 41, P::Top, 2520},
    PropertyWrite{K::Label, 137, P::Top, 2520},
    PropertyWrite{K::Label, 130, P::Top, 2880},
    PropertyWrite{K::Slider, 42, P::Top, 2880},
    PropertyWrite{K::Label, 138, P::Top, 2880},
    PropertyWrite{K::Label, 131, P::Top, 3240},
    PropertyWrite{K::Slider, 48, P::Top, 3240},
    PropertyWrite{K::Label, 144, P::Top, 3240},
    PropertyWrite{K::Label, 132, P::Top, 3600},
    PropertyWrite{K::Slider, 49, P::Top, 3600},
    PropertyWrite{K::Label, 145, P::Top, 3600},
    PropertyWrite{K::Label, 133, P::Top, 3960},
    PropertyWrite{K::Slider, 50, P::Top, 3960},
    PropertyWrite{K::Label, 146, P::Top, 3960},
    PropertyWrite{K::Label, 134, P::Top, 4320},
    PropertyWrite{K::Slider, 51, P::Top, 4320},
    PropertyWrite{K::Label, 147, P::Top, 4320},
    PropertyWrite{K::Label, 135, P::Top, 4680},
    PropertyWrite{K::Slider, 52, P::Top, 4680},
    PropertyWrite{K::Slider, 52, P::Min, 0},
    PropertyWrite{K::Slider, 52, P::Value, 41},
    PropertyWrite{K::Slider, 52, P::Max, 139},
    PropertyWrite{K::Label, 148, P::Top, 4680},
    PropertyWrite{K::Label, 136, P::Top, 5040},
    PropertyWrite{K::Slider, 53, P::Top, 5040},
    PropertyWrite{K::Slider, 53, P::Min, 0},
    PropertyWrite{K::Slider, 53, P::Value, 21},
    PropertyWrite{K::Slider, 53, P::Max, 139},
    PropertyWrite{K::Label, 149, P::Top, 5040},
};

}  // namespace

const PageDefinition kFaultSettingsPage{
    .page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
