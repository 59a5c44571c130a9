/*
 * Lays out the fault settings page as data. The catalogue has one levels frame holding sixteen
 * rows, and each row has a caption, a tick-less slider and a text showing the slider's design
 * value. Two tables of property writes, one per card type, show or hide the loss-of-audio and EDH
 * rows, move the rows below them and re-range some sliders. Every control except the frame sits
 * inside the levels frame, so its Left and Top count from the frame. Inside each type table a
 * slider's Min, Value and Max writes clamp one another, so their order decides where the slider
 * ends.
 */
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// Page number that every Place on this page starts from.
constexpr int kPage = pages::FaultSettings;
// Place for controls set directly on the page; only the levels frame uses it.
constexpr Place kOnPage{kPage};
// Place inside the levels frame, used by every row label, slider and value label and by the EDH
// option group, so their tops such as 360 to 5760 are relative to the frame's 600.
constexpr Place kLevels{kPage, names::FaultLevelsFrame.index};
// Place inside the EDH option group. The group sits at Top 960, which is 120 above the row's 1080
// line, and its options sit at 120 inside it, so their text lands on 1080.
constexpr Place kEdhChoice{kPage, names::EdhErrorDurationGroup.index};

// Rows: label at the left, slider in the middle, value label to the right.
constexpr int kRowLabelLeft = 240;
// The label column spans 240 to 2895, leaving 105 before the slider column.
constexpr int kRowLabelWidth = 2655;
// Sliders start at 3000 and, with 5415, end at 8415. The EDH slider starts later at 4920 after its
// option group and is 3495 wide, so it ends on the same 8415.
constexpr int kSliderLeft = 3000;
constexpr int kSliderWidth = 5415;
// Value texts start 105 after the slider's right edge.
constexpr int kValueLeft = 8520;
// Value texts span 8520 to 9735, inside the 9975-wide levels frame.
constexpr int kValueWidth = 1215;

// Builds one row's caption from the label column; only the index, top and text change from row to
// row.
constexpr CatalogueRow rowLabel(int index, int top, std::string_view caption) {
    return label(kLevels, index, caption, {kRowLabelLeft, top, kRowLabelWidth, kLineHeight});
}

// The sliders of this page draw no tick marks.
constexpr CatalogueRow rowSlider(int index, int top, Range range) {
    // Places a slider in the middle column at kSliderThickness height. The range is passed through
    // unchanged; going by the rows below it reads {minimum, maximum, design value, large change},
    // e.g. {-120, 0, -24, 5} for audio over level.
    return withoutTicks(slider(kLevels, index, {kSliderLeft, top, kSliderWidth, kSliderThickness}, range));
}

// Builds a row's right-hand text. The text is fixed, e.g. "-6.00 dB FS" beside the
// audio-over-level slider designed at -24, and nothing in this file rewrites it when the slider
// moves.
constexpr CatalogueRow valueLabel(int index, int top, std::string_view text) {
    return label(kLevels, index, text, {kValueLeft, top, kValueWidth, kLineHeight});
}

// The design is the single-input card's layout: sixteen rows 360 apart. The value
// labels carry the texts of the sliders' design positions.
constexpr std::array kCatalogue = {
    frame(kOnPage, names::FaultLevelsFrame.index, "Fault Levels and Durations", {360, 600, 9975, 6135}),

    rowLabel(181, 360, "Video invalid duration"),
    rowSlider(61, 360, {0, 900, 0, 10}),
    valueLabel(182, 360, "0 frames"),

    rowLabel(203, 720, "Loss of audio duration"),
    rowSlider(63, 720, {0, 900, 0, 10}),
    valueLabel(205, 720, "0 frames"),

    // The EDH duration: "Off" or a number of fields; the slider and its value label
    // show only while "# fields" is chosen.
    rowLabel(123, 1080, "EDH error duration"),
    group(kLevels, names::EdhErrorDurationGroup.index, {3000, 960, 1695, kGroupHeight}),
    option(kEdhChoice, names::EdhErrorDurationOff.index, "Off", {120, 120, 615, kLineHeight}, true),
    option(kEdhChoice, names::EdhErrorDurationFields.index, "# fields", {840, 120, 855, kLineHeight}, false),
    hidden(withoutTicks(
        slider(kLevels, names::EdhErrorDuration.index, {4920, 1080, 3495, kSliderThickness}, {1, 127, 1, 10}))),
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
    write(names::FaultLevelsFrame, P::Height, 6135),
    write(names::VideoInvalidDuration, P::Max, 900),
    write(names::VideoInvalidDuration, P::Value, 0),
    write(names::VideoInvalidDuration, P::LargeChange, 25),
    write(names::VideoInvalidDuration, P::Min, 0),
    write(names::LossOfAudioDurationLabel, P::Visible, 1),
    write(names::LossOfAudioDuration, P::Visible, 1),
    write(names::LossOfAudioDurationValue, P::Visible, 1),
    write(names::EdhErrorDurationLabel, P::Visible, 1),
    write(names::EdhErrorDurationGroup, P::Visible, 1),
    // The EDH options show these again when "# fields" is chosen.
    write(names::EdhErrorDuration, P::Visible, 0),
    write(names::EdhErrorDurationValue, P::Visible, 0),
    write(names::AudioOverLevelLabel, P::Top, 1440),
    write(names::AudioOverLevel, P::Top, 1440),
    write(names::AudioOverLevel, P::Min, -120),
    write(names::AudioOverLevel, P::Value, -24),
    write(names::AudioOverLevel, P::Max, 0),
    write(names::AudioOverLevelValue, P::Top, 1440),
    write(names::AudioOverDurationLabel, P::Top, 1800),
    write(names::AudioOverDuration, P::Top, 1800),
    write(names::AudioOverDurationValue, P::Top, 1800),
    write(names::AudioSilenceLevelLabel, P::Top, 2160),
    write(names::AudioSilenceLevel, P::Top, 2160),
    write(names::AudioSilenceLevel, P::Min, -96),
    write(names::AudioSilenceLevel, P::Value, -60),
    write(names::AudioSilenceLevel, P::Max, -20),
    write(names::AudioSilenceLevelValue, P::Top, 2160),
    write(names::AudioSilenceDurationLabel, P::Top, 2520),
    write(names::AudioSilenceDuration, P::Top, 2520),
    write(names::AudioSilenceDurationValue, P::Top, 2520),
    write(names::AudioPhaseReversalLevelLabel, P::Top, 2880),
    write(names::AudioPhaseReversalLevel, P::Top, 2880),
    write(names::AudioPhaseReversalLevelValue, P::Top, 2880),
    write(names::AudioPhaseReversalDurationLabel, P::Top, 3240),
    write(names::AudioPhaseReversalDuration, P::Top, 3240),
    write(names::AudioPhaseReversalDurationValue, P::Top, 3240),
    write(names::AudioMonoThresholdLabel, P::Top, 3600),
    write(names::AudioMonoThreshold, P::Top, 3600),
    write(names::AudioMonoThresholdValue, P::Top, 3600),
    write(names::AudioMonoDurationLabel, P::Top, 3960),
    write(names::AudioMonoDuration, P::Top, 3960),
    write(names::AudioMonoDurationValue, P::Top, 3960),
    write(names::LossOfClosedCaptioningDurationLabel, P::Top, 4320),
    write(names::LossOfClosedCaptioningDuration, P::Top, 4320),
    write(names::LossOfClosedCaptioningDurationValue, P::Top, 4320),
    write(names::LossOfProgramRatingDurationLabel, P::Top, 4680),
    write(names::LossOfProgramRatingDuration, P::Top, 4680),
    write(names::LossOfProgramRatingDurationValue, P::Top, 4680),
    write(names::PictureNoiseLevelLabel, P::Top, 5040),
    write(names::PictureNoiseLevel, P::Top, 5040),
    write(names::PictureNoiseLevelValue, P::Top, 5040),
    write(names::PictureFreezeDurationLabel, P::Top, 5400),
    write(names::PictureFreezeDuration, P::Top, 5400),
    write(names::PictureFreezeDuration, P::Max, 225),
    write(names::PictureFreezeDuration, P::Value, 75),
    write(names::PictureFreezeDuration, P::Min, 1),
    write(names::PictureFreezeDurationValue, P::Top, 5400),
    write(names::PictureBlackDurationLabel, P::Top, 5760),
    write(names::PictureBlackDuration, P::Top, 5760),
    write(names::PictureBlackDuration, P::Max, 225),
    write(names::PictureBlackDuration, P::Value, 75),
    write(names::PictureBlackDuration, P::Min, 1),
    write(names::PictureBlackDurationValue, P::Top, 5760),
};

// The dual-input card has no loss-of-audio or EDH duration: those rows go and the
// rows below move up by 720.
constexpr std::array kCardType2 = {
    write(names::FaultLevelsFrame, P::Height, 5535),
    write(names::VideoInvalidDuration, P::Max, 30),
    write(names::VideoInvalidDuration, P::Value, 0),
    write(names::VideoInvalidDuration, P::LargeChange, 5),
    write(names::VideoInvalidDuration, P::Min, 0),
    write(names::LossOfAudioDurationLabel, P::Visible, 0),
    write(names::LossOfAudioDuration, P::Visible, 0),
    write(names::LossOfAudioDurationValue, P::Visible, 0),
    write(names::EdhErrorDurationLabel, P::Visible, 0),
    write(names::EdhErrorDurationGroup, P::Visible, 0),
    write(names::EdhErrorDuration, P::Visible, 0),
    write(names::EdhErrorDurationValue, P::Visible, 0),
    write(names::AudioOverLevelLabel, P::Top, 720),
    write(names::AudioOverLevel, P::Top, 720),
    write(names::AudioOverLevel, P::Max, 80),
    write(names::AudioOverLevel, P::Value, 64),
    write(names::AudioOverLevel, P::Min, 0),
    write(names::AudioOverLevelValue, P::Top, 720),
    write(names::AudioOverDurationLabel, P::Top, 1080),
    write(names::AudioOverDuration, P::Top, 1080),
    write(names::AudioOverDurationValue, P::Top, 1080),
    write(names::AudioSilenceLevelLabel, P::Top, 1440),
    write(names::AudioSilenceLevel, P::Top, 1440),
    // Coming from -96..-20 the Value write lands on -96 (the range is -96..0 then).
    write(names::AudioSilenceLevel, P::Max, 0),
    write(names::AudioSilenceLevel, P::Value, -160),
    write(names::AudioSilenceLevel, P::Min, -240),
    write(names::AudioSilenceLevelValue, P::Top, 1440),
    write(names::AudioSilenceDurationLabel, P::Top, 1800),
    write(names::AudioSilenceDuration, P::Top, 1800),
    write(names::AudioSilenceDurationValue, P::Top, 1800),
    write(names::AudioPhaseReversalLevelLabel, P::Top, 2160),
    write(names::AudioPhaseReversalLevel, P::Top, 2160),
    write(names::AudioPhaseReversalLevelValue, P::Top, 2160),
    write(names::AudioPhaseReversalDurationLabel, P::Top, 2520),
    write(names::AudioPhaseReversalDuration, P::Top, 2520),
    write(names::AudioPhaseReversalDurationValue, P::Top, 2520),
    write(names::AudioMonoThresholdLabel, P::Top, 2880),
    write(names::AudioMonoThreshold, P::Top, 2880),
    write(names::AudioMonoThresholdValue, P::Top, 2880),
    write(names::AudioMonoDurationLabel, P::Top, 3240),
    write(names::AudioMonoDuration, P::Top, 3240),
    write(names::AudioMonoDurationValue, P::Top, 3240),
    write(names::LossOfClosedCaptioningDurationLabel, P::Top, 3600),
    write(names::LossOfClosedCaptioningDuration, P::Top, 3600),
    write(names::LossOfClosedCaptioningDurationValue, P::Top, 3600),
    write(names::LossOfProgramRatingDurationLabel, P::Top, 3960),
    write(names::LossOfProgramRatingDuration, P::Top, 3960),
    write(names::LossOfProgramRatingDurationValue, P::Top, 3960),
    write(names::PictureNoiseLevelLabel, P::Top, 4320),
    write(names::PictureNoiseLevel, P::Top, 4320),
    write(names::PictureNoiseLevelValue, P::Top, 4320),
    write(names::PictureFreezeDurationLabel, P::Top, 4680),
    write(names::PictureFreezeDuration, P::Top, 4680),
    write(names::PictureFreezeDuration, P::Min, 0),
    write(names::PictureFreezeDuration, P::Value, 41),
    write(names::PictureFreezeDuration, P::Max, 139),
    write(names::PictureFreezeDurationValue, P::Top, 4680),
    write(names::PictureBlackDurationLabel, P::Top, 5040),
    write(names::PictureBlackDuration, P::Top, 5040),
    write(names::PictureBlackDuration, P::Min, 0),
    write(names::PictureBlackDuration, P::Value, 21),
    write(names::PictureBlackDuration, P::Max, 139),
    write(names::PictureBlackDurationValue, P::Top, 5040),
};

}  // namespace

// Joins the catalogue with the two type tables; no write is common to both card types. Type 1
// makes the frame 6135 tall, shows the loss-of-audio and EDH rows and puts audio over level
// through picture black back at tops 1440 to 5760. Type 2 hides those two rows, gives each lower
// row a top 720 less (audio over level 1440 to 720) and makes the frame 5535 tall. The write order
// matters for the final values. Going to type 2, silence level ends at -96, not -160. Going back
// to type 1, picture black ends at 75 from its Value write, not at the catalogue's 22.
const PageDefinition kFaultSettingsPage{
    .page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
