#include "window/slider_labels.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace panelsmith::window {

namespace {

constexpr setup::CardType kDualInput = setup::CardType::DualInput;

constexpr LabelText whole(std::string_view unit = {}) { return {NumberText::Whole, {}, unit}; }
constexpr LabelText line() { return {NumberText::Whole, "Line ", {}}; }
constexpr LabelRow same(int first, int last, int label, LabelText text) { return {first, last, label, text, text}; }
constexpr LabelRow byCardType(int slider, int label, LabelText singleInput, LabelText dualInput) {
    return {slider, slider, label, singleInput, dualInput, true};
}

// Every slider but the region-level pairs: slider -> value label, number rule and unit.
constexpr auto kLabelRows = std::to_array<LabelRow>({
    same(0, 1, 63, whole(" dBu")),                          // peak output levels
    same(2, 5, 65, whole()),                                // fine-adjust output levels
    same(6, 7, 69, whole()),                                // bar-graph opacities
    byCardType(8, 71, whole(" dB"), whole(" dBu")),         // headroom / reference level 1 and 2
    byCardType(11, 78, whole(" dB"), whole(" dBu")),        // headroom / reference level 3 and 4
    same(14, 35, 79, whole()),                              // window and bar-graph positions
    same(36, 37, 109, whole()),                             // text-window opacities
    same(38, 39, 116, whole()),                             // fault-window opacities
    same(40, 40, 122, whole(" fields")),                    // EDH error duration
    same(41, 41, 137, {NumberText::Halves, {}, " seconds"}),  // phase reversal duration
    same(42, 42, 138, {NumberText::Hundredths}),            // mono threshold
    byCardType(43, 139, {NumberText::Quarters, {}, " dB FS"}, {NumberText::Quarters, {}, " dBr"}),  // over level
    same(44, 44, 140, whole(" samples")),                   // over duration
    byCardType(45, 141, whole(" dB FS"), {NumberText::Quarters, {}, " dBr"}),  // silence level
    same(46, 46, 142, {NumberText::Halves, {}, " seconds"}),  // silence duration
    same(47, 47, 143, {NumberText::Hundredths}),            // phase reversal level
    same(48, 48, 144, {NumberText::Halves, {}, " seconds"}),  // mono duration
    same(49, 49, 145, {NumberText::Doubled, {}, " seconds"}),  // loss of closed captioning
    same(50, 50, 146, whole(" seconds")),                   // loss of program rating
    same(51, 51, 147, whole()),                             // picture noise level
    byCardType(52, 148, {NumberText::FreezeFrames, {}, " frames"}, {NumberText::FramesTable, {}, " frames"}),
    byCardType(53, 149, {NumberText::BlackFrames, {}, " frames"}, {NumberText::FramesTable, {}, " frames"}),
    same(54, 55, 153, whole(" frames")),                    // fault durations
    same(56, 56, 164, line()),                              // VITC line, 525
    same(57, 57, 165, line()),                              // VITC line, 625
    same(58, 58, 167, line()),                              // PESA line, 525 (labels crosswise)
    same(59, 59, 166, line()),                              // PESA line, 625
    same(60, 60, 175, whole(" minutes")),                   // status log poll rate
    same(61, 61, 182, whole(" frames")),                    // video invalid duration
    same(63, 63, 205, whole(" frames")),                    // loss of audio duration
});

// The region-level sliders of bar graphs 1 and 2, then 3 and 4.
constexpr auto kRegionPairs = std::to_array<RegionPair>({
    {.warningSlider = 9, .errorSlider = 10, .okLabel = 72, .middleLabel = 73, .errorLabel = 74},
    {.warningSlider = 12, .errorSlider = 13, .okLabel = 75, .middleLabel = 76, .errorLabel = 77},
});

// Region texts per card type: the single-input card counts down from 0 dB FS, the
// dual-input card up to 20 dBr.
constexpr std::string_view kRegionUnitSingle = " dB FS";
constexpr std::string_view kRegionUnitDual = " dBr";
constexpr std::string_view kScaleTopSingle = " to 0 dB FS";
constexpr std::string_view kScaleTopDual = " to 20 dBr";

// FramesTable: three runs of evenly spaced durations.
struct FramesRun {
    int first;
    int last;
    int start;
    int step;
};
constexpr std::array kFramesRuns = {
    FramesRun{0, 36, 6, 4},
    FramesRun{37, 91, 180, 30},
    FramesRun{92, 139, 1950, 150},
};

// v / 10^decimals with exactly `decimals` digits after a point.
std::string fixedPoint(long long scaled, int decimals) {
    long long unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    const long long magnitude = std::llabs(scaled);
    std::string fraction = std::to_string(magnitude % unit);
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return (scaled < 0 ? "-" : "") + std::to_string(magnitude / unit) + "." + fraction;
}

const LabelRow* findRow(int slider) {
    for (const LabelRow& row : kLabelRows)
        if (slider >= row.firstSlider && slider <= row.lastSlider) return &row;
    return nullptr;
}

const RegionPair* findPair(int slider) {
    for (const RegionPair& pair : kRegionPairs)
        if (slider == pair.warningSlider || slider == pair.errorSlider) return &pair;
    return nullptr;
}

std::string joined(std::string_view a, const std::string& b, std::string_view c) {
    std::string text(a);
    text += b;
    text += c;
    return text;
}

// A region level with its card type's unit.
std::string regionLevelText(setup::CardType cardType, long level) {
    return joined({}, std::to_string(level), cardType == kDualInput ? kRegionUnitDual : kRegionUnitSingle);
}

const LabelText& textFor(const LabelRow& row, setup::CardType cardType) {
    return row.byCardType && cardType == kDualInput ? row.dualInput : row.singleInput;
}

std::string labelText(const LabelText& text, long value, std::span<const int> framesTable) {
    return joined(text.prefix, numberText(text.number, value, framesTable), text.unit);
}

// The warning region runs from the warning level up to the error level, the error
// region from there to the top of the scale. The slider that moved pushes the other one
// along so that warning <= error; that write runs the other slider's change handler,
// which relabels it while this call is still running.
void updateRegionPair(Form& form, setup::CardType cardType, const RegionPair& pair, int index) {
    const int warning = form.sld(pair.warningSlider).value();
    const int error = form.sld(pair.errorSlider).value();
    const std::string middle = std::to_string(warning) + " to " + regionLevelText(cardType, error);
    if (index == pair.warningSlider) {
        form.lbl(pair.middleLabel).setCaption(middle);
        form.lbl(pair.okLabel).setCaption("< " + regionLevelText(cardType, warning));
        if (warning > error) form.sld(pair.errorSlider).setValue(warning);
    } else {
        const bool dual = cardType == kDualInput;
        form.lbl(pair.errorLabel).setCaption(joined({}, std::to_string(error), dual ? kScaleTopDual : kScaleTopSingle));
        form.lbl(pair.middleLabel).setCaption(middle);
        if (error < warning) form.sld(pair.warningSlider).setValue(error);
    }
}

}  // namespace

std::string numberText(NumberText rule, long value, std::span<const int> framesTable) {
    const long long v = value;
    switch (rule) {
        case NumberText::Whole: return std::to_string(v);
        case NumberText::Doubled: return std::to_string(2 * v);
        case NumberText::Halves: return fixedPoint(5 * v, 1);
        case NumberText::Hundredths: return fixedPoint(v, 2);
        case NumberText::Quarters: return fixedPoint(25 * v, 2);
        case NumberText::FreezeFrames: return std::to_string(4 * v + 2);
        case NumberText::BlackFrames: return std::to_string(4 * v);
        case NumberText::FramesTable: {
            // The card type and the layout shown can disagree for a moment during a
            // transfer; a position past the table then reads its nearest entry.
            if (framesTable.empty()) return "0";
            const long long last = static_cast<long long>(framesTable.size()) - 1;
            return std::to_string(framesTable[static_cast<std::size_t>(std::clamp(v, 0LL, last))]);
        }
    }
    return std::to_string(v);
}

std::span<const LabelRow> sliderLabelRows() { return kLabelRows; }
std::span<const RegionPair> regionPairs() { return kRegionPairs; }

void BuildLookupTables(LookupTables& tables) {
    auto& frames = tables.framesTable;
    frames.assign(kFramesTableSize, 0);
    for (const FramesRun& run : kFramesRuns)
        for (int i = run.first; i <= run.last; ++i)
            frames[static_cast<std::size_t>(i)] = run.step * (i - run.first) + run.start;
    tables.levelTable.assign(setup::kNoiseLevelCodes.begin(), setup::kNoiseLevelCodes.end());
}

void UpdateSliderLabels(Form& form, setup::CardType cardType, LookupTables& tables, int index) {
    if (const RegionPair* pair = findPair(index)) {
        updateRegionPair(form, cardType, *pair, index);
        return;
    }
    const LabelRow* row = findRow(index);
    if (row == nullptr) return;
    const LabelText& text = textFor(*row, cardType);
    // The tables are constants; a label wanted before start-up built them builds them.
    if (text.number == NumberText::FramesTable && tables.framesTable.empty()) BuildLookupTables(tables);
    const long value = form.sld(index).value();
    form.lbl(row->firstLabel + (index - row->firstSlider)).setCaption(labelText(text, value, tables.framesTable));
}

std::optional<std::string> sliderValueText(setup::CardType cardType, int slider, long value,
                                           std::span<const int> framesTable) {
    if (findPair(slider) != nullptr) return regionLevelText(cardType, value);
    const LabelRow* row = findRow(slider);
    if (row == nullptr) return std::nullopt;
    const LabelText& text = textFor(*row, cardType);
    // A label reads the nearest entry for a moment's mismatch of layout and card type;
    // a value past the table has no duration to name.
    if (text.number == NumberText::FramesTable && (value < 0 || static_cast<std::size_t>(value) >= framesTable.size()))
        return std::nullopt;
    return labelText(text, value, framesTable);
}

}  // namespace panelsmith::window
