#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setup/card_type.h"
#include "setup/noise_levels.h"
#include "window/form.h"

namespace panelsmith::window {

inline constexpr int kFramesTableSize = 140;
inline constexpr int kLevelTableSize = static_cast<int>(setup::kNoiseLevelCodes.size());

/// The look-up tables of the slider labels and levels. The program owns one pair; both
/// are empty until BuildLookupTables fills them.
struct LookupTables {
    std::vector<int> framesTable;  ///< kFramesTableSize durations in frames
    std::vector<int> levelTable;   ///< kLevelTableSize levels
};

/// Fills FramesTable and LevelTable; once, at start-up.
void BuildLookupTables(LookupTables& tables);
/// Rewrites the value label of slider `index` in the texts of `cardType` (the dual-input
/// card's where they differ, the single-input card's for any other value) and keeps
/// paired sliders in order. An index without a row (62, negative, above 63) writes
/// nothing. A label that needs `tables` before they were built builds them.
void UpdateSliderLabels(Form& form, setup::CardType cardType, LookupTables& tables, int index);

/// How a slider position v becomes the number of its label. The fractional rules always
/// show the same number of decimals, with a point whatever the locale.
enum class NumberText : std::uint8_t {
    Whole,         ///< v
    Doubled,       ///< 2v
    Halves,        ///< v/2, one decimal: 21 -> "10.5", 20 -> "10.0"
    Hundredths,    ///< v/100, two decimals: 25 -> "0.25", 100 -> "1.00"
    Quarters,      ///< v/4, two decimals: -23 -> "-5.75", -1 -> "-0.25"
    FreezeFrames,  ///< 4v + 2
    BlackFrames,   ///< 4v
    FramesTable,   ///< FramesTable(v), v held to the table
};

/// The number text of position `value`; `framesTable` serves NumberText::FramesTable
/// (a position outside it reads the nearest entry; an empty table reads 0).
std::string numberText(NumberText rule, long value, std::span<const int> framesTable = {});

/// The text the value label of `slider` writes for position `value` in `cardType`'s
/// layout (the dual-input card's texts for DualInput, the single-input card's for any
/// other): prefix, number and unit, "302 frames", "Line 21", "-6.00 dB FS"; a region
/// level gives its number and unit, "-20 dB FS". The same rule extends past the
/// slider's range, so that a value the window cannot show still reads in the window's
/// terms. Nothing for a slider without a value label, and for a position the frames
/// table has no entry for (or `framesTable` empty). UpdateSliderLabels writes the labels
/// by the same rows and texts; only past the frames table do the two part, on purpose: a
/// label then reads the table's nearest entry (the layout and the card type can disagree
/// for a moment during a transfer), where this names no duration at all.
std::optional<std::string> sliderValueText(setup::CardType cardType, int slider, long value,
                                           std::span<const int> framesTable);

/// One row of the label table: sliders first..last write labels firstLabel.. in step,
/// each as prefix, number and unit. Rows whose text depends on the card type give the
/// dual-input text separately.
struct LabelText {
    NumberText number = NumberText::Whole;
    std::string_view prefix = {};
    std::string_view unit = {};
};
struct LabelRow {
    int firstSlider;
    int lastSlider;
    int firstLabel;
    LabelText singleInput;
    LabelText dualInput;
    bool byCardType = false;
};

/// The two region-level sliders of a bar-graph pair and their three labels.
struct RegionPair {
    int warningSlider;
    int errorSlider;
    int okLabel;
    int middleLabel;
    int errorLabel;
};

/// The tables UpdateSliderLabels walks (for the table checks).
std::span<const LabelRow> sliderLabelRows();
std::span<const RegionPair> regionPairs();

}  // namespace panelsmith::window
