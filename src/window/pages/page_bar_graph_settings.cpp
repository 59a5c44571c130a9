// Page 2 "Bar Graph Settings": how the card draws its audio bar graphs. Both bar-graph
// pairs have the same rows. The dual-input card measures against a reference level in
// dBr instead of headroom in dB FS, so the layout switch re-captions and re-ranges the
// level sliders and relabels them for the new units.
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// Every row and write of this file sits on this page; kOnPage places the frames straight on it,
// and kGeneral places the General frame's own controls inside that frame.
constexpr int kPage = pages::BarGraphSettings;
constexpr Place kOnPage{kPage};
constexpr Place kGeneral{kPage, names::BarGraphGeneralFrame.index};

// List items in display order; an item's position in its array is its index, so kCardTypePpmItem 3
// picks "AES/EBU" in kPpmModes.
constexpr std::array<std::string_view, 5> kLevelTypes = {"PPM", "PPM with peak hold", "VU", "VU with peak hold",
                                                         "VU with floating PPM"};
constexpr std::array<std::string_view, 4> kPpmModes = {"DIN", "BBC", "Nordic N9", "AES/EBU"};
constexpr std::array<std::string_view, 3> kLevelScalePositions = {"Left", "Right", "Off"};
constexpr std::array<std::string_view, 3> kPhaseScalePositions = {"Top", "Bottom", "None"};

constexpr std::string_view kColourToolTip = "Click for colour";
// The swatches start on the colours of the regions' default colour codes (green,
// yellow, red), so that they hold plain RGB colours from the first moment: the image
// carries each as red, green and blue bytes.
constexpr std::uint32_t kOkColour = rgb(0, 191, 0);
constexpr std::uint32_t kWarningColour = rgb(192, 192, 0);
constexpr std::uint32_t kErrorColour = rgb(191, 0, 0);
// The fourth PPM mode is the only list item whose text depends on the card type.
constexpr int kCardTypePpmItem = 3;

// Ranges read minimum, maximum, then starting value: kHeadroom starts at 0 of 0 to 30, kErrorLevel
// at -6 of -20 to -1. Each starting value matches the text its value label starts with ("0 dB",
// "-6 to 0 dB FS", "64", "32"), so a changed start goes with a changed caption.
constexpr Range kOpacity64{0, 64, 64, 5};
constexpr Range kOpacity32{0, 64, 32, 5};
constexpr Range kHeadroom{0, 30, 0, 5};
constexpr Range kErrorLevel{-20, -1, -6, 5};
// The warning label "-20 to -6 dB FS" joins this start of -20 to kErrorLevel's start of -6, and
// the OK label "< -20 dB FS" uses the same -20, so the region starts and the three region captions
// belong together.
constexpr Range kWarningLevel{-40, -2, -20, 5};

// Places of the two options relative to their option group: both stand 120 down, the second 960 to
// the right of the first and 1455 wide.
constexpr Geometry kFirstOption{120, 120, kOptionWidth, kLineHeight};
constexpr Geometry kSecondOption{1080, 120, 1455, kLineHeight};

// The controls of one bar-graph pair frame; the two frames differ only in indexes.
struct PairIndexes {
    // The pair's labels, sliders, lists, swatches and groups are placed in this frame; options are
    // placed in their group instead.
    int frame;
    // Each group holds two option rows, one of them chosen at design time.
    int modeGroup, vuGroup, phaseGroup;
    int modeLabel, levelLabel, typeLabel, ppmLabel, vuLabel, phaseLabel, levelScaleLabel, phaseScaleLabel;
    int errorLabel, warningLabel, okLabel;
    int normal, sumDifference, vuNormal, vuExtended, phaseStereo, phaseDin;
    // The card-type writes change the level slider's range, the error slider's place and range,
    // and the warning slider's range and visibility.
    int levelSlider, errorSlider, warningSlider;
    // okValue has no slider of its own; it shows the region below the warning level.
    int levelValue, errorValue, warningValue, okValue;
    int typeList, ppmList, levelScaleList, phaseScaleList;
    int errorColour, warningColour, okColour;
    // Left edge of the error value label: 3840 for bars 1 and 2, 3960 for bars 3 and 4, while the
    // warning and OK value labels stand at 3840 in both pairs.
    int errorValueLeft;
};

// Bars 1 and 2; kPair34 below has the same shape with the 34 names and errorValueLeft 3960.
constexpr PairIndexes kPair12{
    .frame = names::BarGraphs12Frame.index,
    .modeGroup = names::LevelBarGraphMode12Group.index, .vuGroup = names::VuRange12Group.index,
    .phaseGroup = names::PhaseBarGraphType12Group.index,
    .modeLabel = names::LevelBarGraphMode12Label.index, .levelLabel = names::Headroom12Label.index,
    .typeLabel = names::LevelBarGraphType12Label.index, .ppmLabel = names::PpmMode12Label.index,
    .vuLabel = names::VuRange12Label.index, .phaseLabel = names::PhaseBarGraphType12Label.index,
    .levelScaleLabel = names::LevelScalePosition12Label.index,
    .phaseScaleLabel = names::PhaseScalePosition12Label.index,
    .errorLabel = names::ErrorRegion12Label.index, .warningLabel = names::WarningRegion12Label.index,
    .okLabel = names::OkRegion12Label.index,
    .normal = names::LevelBarGraphMode12Normal.index, .sumDifference = names::LevelBarGraphMode12SumAndDifference.index,
    .vuNormal = names::VuRange12Normal.index, .vuExtended = names::VuRange12Extended.index,
    .phaseStereo = names::PhaseBarGraphType12Stereo.index, .phaseDin = names::PhaseBarGraphType12Din.index,
    .levelSlider = names::Headroom12.index, .errorSlider = names::ErrorRegionLevel12.index,
    .warningSlider = names::WarningRegionLevel12.index,
    .levelValue = names::Headroom12Value.index, .errorValue = names::ErrorRegionLevel12Value.index,
    .warningValue = names::WarningRegionLevel12Value.index, .okValue = names::OkRegion12Value.index,
    .typeList = names::LevelBarGraphType12.index, .ppmList = names::PpmMode12.index,
    .levelScaleList = names::LevelScalePosition12.index, .phaseScaleList = names::PhaseScalePosition12.index,
    .errorColour = names::ErrorRegionColour12.index, .warningColour = names::WarningRegionColour12.index,
    .okColour = names::OkRegionColour12.index,
    .errorValueLeft = 3840,
};

constexpr PairIndexes kPair34{
    .frame = names::BarGraphs34Frame.index,
    .modeGroup = names::LevelBarGraphMode34Group.index, .vuGroup = names::VuRange34Group.index,
    .phaseGroup = names::PhaseBarGraphType34Group.index,
    .modeLabel = names::LevelBarGraphMode34Label.index, .levelLabel = names::Headroom34Label.index,
    .typeLabel = names::LevelBarGraphType34Label.index, .ppmLabel = names::PpmMode34Label.index,
    .vuLabel = names::VuRange34Label.index, .phaseLabel = names::PhaseBarGraphType34Label.index,
    .levelScaleLabel = names::LevelScalePosition34Label.index,
    .phaseScaleLabel = names::PhaseScalePosition34Label.index,
    .errorLabel = names::ErrorRegion34Label.index, .warningLabel = names::WarningRegion34Label.index,
    .okLabel = names::OkRegion34Label.index,
    .normal = names::LevelBarGraphMode34Normal.index, .sumDifference = names::LevelBarGraphMode34SumAndDifference.index,
    .vuNormal = names::VuRange34Normal.index, .vuExtended = names::VuRange34Extended.index,
    .phaseStereo = names::PhaseBarGraphType34Stereo.index, .phaseDin = names::PhaseBarGraphType34Din.index,
    .levelSlider = names::Headroom34.index, .errorSlider = names::ErrorRegionLevel34.index,
    .warningSlider = names::WarningRegionLevel34.index,
    .levelValue = names::Headroom34Value.index, .errorValue = names::ErrorRegionLevel34Value.index,
    .warningValue = names::WarningRegionLevel34Value.index, .okValue = names::OkRegion34Value.index,
    .typeList = names::LevelBarGraphType34.index, .ppmList = names::PpmMode34.index,
    .levelScaleList = names::LevelScalePosition34.index, .phaseScaleList = names::PhaseScalePosition34.index,
    .errorColour = names::ErrorRegionColour34.index, .warningColour = names::WarningRegionColour34.index,
    .okColour = names::OkRegionColour34.index,
    .errorValueLeft = 3960,
};

// Rows of a pair frame.
constexpr int kModeRow = 360;
// Row tops step by 360 inside a pair frame; the region rows leave a larger gap of 480 after the
// phase scale row, starting at 3360.
constexpr int kLevelRow = 720;
constexpr int kTypeRow = 1080;
constexpr int kPpmRow = 1440;
constexpr int kVuRow = 1800;
constexpr int kPhaseRow = 2160;
constexpr int kLevelScaleRow = 2520;
constexpr int kPhaseScaleRow = 2880;
constexpr int kErrorRow = 3360;
constexpr int kWarningRow = 3720;
constexpr int kOkRow = 4080;
// A group is raised by kGroupRise so its options, 120 down inside it, line up with the row: the
// mode row at 360 gets a group at 240 and options at 240 + 120 = 360. Lists stand kListRise, 60,
// above their label's top.
constexpr int kGroupRise = 120;
constexpr int kListRise = 60;

// Geometries read left, top, width, height. Row labels span 240 to 2055, so the groups at 2280 and
// the lists at 2400 or 2880 start to their right; both list widths end at 4335.
constexpr Geometry rowLabel(int top) { return {240, top, 1815, kLineHeight}; }
constexpr Geometry regionLabel(int top) { return {600, top, 1215, kLineHeight}; }
constexpr Geometry rowGroup(int top) { return {2280, top - kGroupRise, 2655, kGroupHeight}; }
constexpr Geometry wideList(int top) { return {2400, top - kListRise, 1935, kListHeight}; }
constexpr Geometry narrowList(int top) { return {2880, top - kListRise, 1455, kListHeight}; }
// A 255 square at the row's left, ahead of the region label at 600.
constexpr Geometry colourSwatch(int top) { return {240, top, 255, 255}; }
constexpr Geometry regionValue(int left, int top) { return {left, top, 1335, kLineHeight}; }

// Builds one pair frame's rows from its indexes; kPair12 and kPair34 go through the same rows, so
// a row added here appears in both frames. Each group row comes before its options, and the final
// flag chooses one option per group: Normal mode, Extended VU range, Stereo phase.
constexpr auto pairRows(const PairIndexes& p) {
    const Place in{kPage, p.frame};
    // to_array takes its size from the list, so the result's length follows the rows written
    // below.
    return std::to_array<CatalogueRow>({
        label(in, p.modeLabel, "Level bar graph mode", rowLabel(kModeRow)),
        group(in, p.modeGroup, rowGroup(kModeRow)),
        option({kPage, p.modeGroup}, p.normal, "Normal", kFirstOption, true),
        option({kPage, p.modeGroup}, p.sumDifference, "Sum + difference", kSecondOption, false),

        label(in, p.levelLabel, "Headroom", rowLabel(kLevelRow)),
        slider(in, p.levelSlider, {2100, kLevelRow, 2295, kSliderThickness}, kHeadroom),
        label(in, p.levelValue, "0 dB", {4440, kLevelRow, 735, kLineHeight}),

        label(in, p.typeLabel, "Level bar graph type", rowLabel(kTypeRow)),
        list(in, p.typeList, wideList(kTypeRow), kLevelTypes),
        label(in, p.ppmLabel, "PPM mode", rowLabel(kPpmRow)),
        list(in, p.ppmList, wideList(kPpmRow), kPpmModes),

        label(in, p.vuLabel, "VU range", rowLabel(kVuRow)),
        group(in, p.vuGroup, rowGroup(kVuRow)),
        option({kPage, p.vuGroup}, p.vuNormal, "Normal", kFirstOption, false),
        option({kPage, p.vuGroup}, p.vuExtended, "Extended", kSecondOption, true),

        label(in, p.phaseLabel, "Phase bar graph type", rowLabel(kPhaseRow)),
        group(in, p.phaseGroup, rowGroup(kPhaseRow)),
        option({kPage, p.phaseGroup}, p.phaseStereo, "Stereo", kFirstOption, true),
        option({kPage, p.phaseGroup}, p.phaseDin, "DIN", kSecondOption, false),

        label(in, p.levelScaleLabel, "Level bar graph scale position", {240, kLevelScaleRow, 2535, kLineHeight}),
        list(in, p.levelScaleList, narrowList(kLevelScaleRow), kLevelScalePositions),
        label(in, p.phaseScaleLabel, "Phase bar graph scale position", {240, kPhaseScaleRow, 2535, kLineHeight}),
        list(in, p.phaseScaleList, narrowList(kPhaseScaleRow), kPhaseScalePositions),

        // The three level regions, top of the scale first.
        swatch(in, p.errorColour, colourSwatch(kErrorRow), kColourToolTip, kErrorColour),
        label(in, p.errorLabel, "Error region", regionLabel(kErrorRow)),
        slider(in, p.errorSlider, {2820, kErrorRow, 1080, kSliderThickness}, kErrorLevel),
        label(in, p.errorValue, "-6 to 0 dB FS", regionValue(p.errorValueLeft, kErrorRow)),
        swatch(in, p.warningColour, colourSwatch(kWarningRow), kColourToolTip, kWarningColour),
        label(in, p.warningLabel, "Warning region", regionLabel(kWarningRow)),
        slider(in, p.warningSlider, {1920, kWarningRow, 1935, kSliderThickness}, kWarningLevel),
        label(in, p.warningValue, "-20 to -6 dB FS", regionValue(3840, kWarningRow)),
        swatch(in, p.okColour, colourSwatch(kOkRow), kColourToolTip, kOkColour),
        label(in, p.okLabel, "OK region", regionLabel(kOkRow)),
        label(in, p.okValue, "< -20 dB FS", regionValue(3840, kOkRow)),
    });
}

// A constexpr array cannot be spliced, so the page's catalogue is assembled from its
// parts here.
constexpr auto kPairRows12 = pairRows(kPair12);
// Both calls give arrays of equal length, since the row list is fixed and only the indexes differ.
constexpr auto kPairRows34 = pairRows(kPair34);
// The three frames come first, then the General frame's rows. The pair frames stand side by side
// at left 360 and 5880, both 5295 wide, with their top of 2160 below the General frame, which ends
// at 480 + 1455 = 1935. Big sits at 1080 like kSecondOption but keeps kOptionWidth.
constexpr std::array kOwnRows = {
    frame(kOnPage, names::BarGraphGeneralFrame.index, "General", {360, 480, 5295, 1455}),
    frame(kOnPage, names::BarGraphs12Frame.index, "Bar Graphs 1 and 2", {360, 2160, 5295, 4455}),
    frame(kOnPage, names::BarGraphs34Frame.index, "Bar Graphs 3 and 4", {5880, 2160, 5295, 4455}),

    label(kGeneral, names::LevelBarGraphSizeLabel.index, "Level bar graph size", {240, 360, 1575, kLineHeight}),
    group(kGeneral, names::LevelBarGraphSizeGroup.index, {1860, 240, 1935, kGroupHeight}),
    option({kPage, names::LevelBarGraphSizeGroup.index}, names::LevelBarGraphSizeSmall.index, "Small", kFirstOption,
           false),
    option({kPage, names::LevelBarGraphSizeGroup.index}, names::LevelBarGraphSizeBig.index, "Big",
           {1080, 120, kOptionWidth, kLineHeight}, true),
    label(kGeneral, names::BarGraphBarsOpacityLabel.index, "Bars opacity", {240, 720, 1575, kLineHeight}),
    slider(kGeneral, names::BarGraphBarsOpacity.index, {1920, 720, 2295, kSliderThickness}, kOpacity64),
    label(kGeneral, names::BarGraphBarsOpacityValue.index, "64", {4320, 720, 735, kLineHeight}),
    label(kGeneral, names::BarGraphBackgroundOpacityLabel.index, "Background opacity", {240, 1080, 1575, kLineHeight}),
    slider(kGeneral, names::BarGraphBackgroundOpacity.index, {1920, 1080, 2295, kSliderThickness}, kOpacity32),
    label(kGeneral, names::BarGraphBackgroundOpacityValue.index, "32", {4320, 1080, 735, kLineHeight}),
};

// Page catalogue in order: frames and General rows, then bars 1 and 2, then bars 3 and 4.
constexpr auto kCatalogue = join(kOwnRows, kPairRows12, kPairRows34);

// ChangeGUITypeBarGraphSettings: one block per pair, bar graphs 1 and 2 first. Each
// slider's writes keep its value inside its range after every write, coming from either
// layout; the relabel rows put the labels right for the new units even where no value
// changed.
constexpr auto singleInputBlock(const PairIndexes& p) {
    // The order keeps min ≤ value ≤ max after each write. Coming from the dual-input layout, the
    // error slider is 0 to 20 at 16: Min -20 widens it to -20 to 20, Value -6 lands inside, and
    // only then Max -1 narrows it; Max first would put a maximum of -1 below the minimum 0.
    // Warning goes from 0 to 1 at 0, to -40 to 1, to -20, to -40 to -2. The level slider gets only
    // Max 30, which widens 0 to 10, so its value carries over. Left and Width return the error
    // slider to its catalogue place.
    return std::to_array<PropertyWrite>({
        caption(Kind::Label, p.levelLabel, "Headroom"),
        write(Kind::Slider, p.levelSlider, Prop::Max, 30),
        relabel(p.levelSlider),
        listItem(p.ppmList, kCardTypePpmItem, "AES/EBU"),
        write(Kind::Slider, p.errorSlider, Prop::Left, 2820),
        write(Kind::Slider, p.errorSlider, Prop::Width, 1080),
        write(Kind::Slider, p.errorSlider, Prop::Min, -20),
        write(Kind::Slider, p.errorSlider, Prop::Value, -6),
        write(Kind::Slider, p.errorSlider, Prop::Max, -1),
        write(Kind::Slider, p.warningSlider, Prop::Min, -40),
        write(Kind::Slider, p.warningSlider, Prop::Value, -20),
        write(Kind::Slider, p.warningSlider, Prop::Max, -2),
        write(Kind::Slider, p.warningSlider, Prop::Visible, true),
        relabel(p.errorSlider),
        relabel(p.warningSlider),
    });
}

// The level slider's Value 4 comes before Max 10, so a headroom above 10, say 25, is already
// inside 0 to 30 when the range shrinks to 0 to 10. The error slider takes the warning slider's
// place, left 1920 and width 1935, while the warning slider is hidden. Max 20 first turns -20 to
// -1 into -20 to 20, so Value 16 fits before Min 0; warning goes from -40 to -2, to -40 to 1, to
// 0, then to 0 to 1.
constexpr auto dualInputBlock(const PairIndexes& p) {
    return std::to_array<PropertyWrite>({
        caption(Kind::Label, p.levelLabel, "Reference level"),
        write(Kind::Slider, p.levelSlider, Prop::Value, 4),
        write(Kind::Slider, p.levelSlider, Prop::Max, 10),
        relabel(p.levelSlider),
        listItem(p.ppmList, kCardTypePpmItem, "Default"),
        write(Kind::Slider, p.errorSlider, Prop::Left, 1920),
        write(Kind::Slider, p.errorSlider, Prop::Width, 1935),
        write(Kind::Slider, p.errorSlider, Prop::Max, 20),
        write(Kind::Slider, p.errorSlider, Prop::Value, 16),
        write(Kind::Slider, p.errorSlider, Prop::Min, 0),
        write(Kind::Slider, p.warningSlider, Prop::Max, 1),
        write(Kind::Slider, p.warningSlider, Prop::Value, 0),
        write(Kind::Slider, p.warningSlider, Prop::Min, 0),
        write(Kind::Slider, p.warningSlider, Prop::Visible, false),
        relabel(p.errorSlider),
        relabel(p.warningSlider),
    });
}

// Lays the bars 1-2 block out first and the bars 3-4 block after it, each in its own order. Both
// blocks must have the same length N, which holds because one builder makes both; out{}
// value-initialises all 2N slots, and the loop overwrites every one.
template <std::size_t N>
constexpr std::array<PropertyWrite, 2 * N> bothPairs(const std::array<PropertyWrite, N>& first,
                                                     const std::array<PropertyWrite, N>& second) {
    std::array<PropertyWrite, 2 * N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = first[i];
        out[N + i] = second[i];
    }
    return out;
}

// Card type 1 is built from singleInputBlock and card type 2 from dualInputBlock, each covering
// both pairs.
constexpr auto kCardType1 = bothPairs(singleInputBlock(kPair12), singleInputBlock(kPair34));
constexpr auto kCardType2 = bothPairs(dualInputBlock(kPair12), dualInputBlock(kPair34));

}  // namespace

// The catalogue's slider places and ranges match the single-input block's targets, and each
// card-type table holds its whole layout switch; common is empty.
const PageDefinition kBarGraphSettingsPage{
    .page = kPage,
    .catalogue = kCatalogue,
    .common = {},
    .cardType1 = kCardType1,
    .cardType2 = kCardType2,
};

}  // namespace panelsmith::window
