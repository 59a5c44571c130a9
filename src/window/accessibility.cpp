#include "window/accessibility.h"

#include <algorithm>
#include <array>

#include "window/frame.h"

namespace panelsmith::window {

namespace {

constexpr int kStatusWindowFrame = 13;

// The colour swatches speak for their region's colour, the sliders for their row; the
// input selector's buttons carry no caption at all, and the label beside them says
// only which input is shown.
constexpr std::array kSpokenNames = std::to_array<SpokenName>({
    {Kind::Command, 0, 22, " colour"},  // OK region
    {Kind::Command, 1, 23, " colour"},  // Warning region
    {Kind::Command, 2, 24, " colour"},  // Error region
    {Kind::Command, 3, 33, " colour"},  // OK region
    {Kind::Command, 4, 34, " colour"},  // Warning region
    {Kind::Command, 5, 35, " colour"},  // Error region
    {Kind::Slider, 0, 3},  // Peak output
    {Kind::Slider, 1, 6},  // Peak output
    {Kind::Slider, 2, 7},  // Channel 1
    {Kind::Slider, 3, 8},  // Channel 2
    {Kind::Slider, 4, 9},  // Channel 3
    {Kind::Slider, 5, 10},  // Channel 4
    {Kind::Slider, 6, 12},  // Bars opacity
    {Kind::Slider, 7, 13},  // Background opacity
    {Kind::Slider, 8, 15},  // Headroom
    {Kind::Slider, 9, 23},  // Warning region
    {Kind::Slider, 10, 24},  // Error region
    {Kind::Slider, 11, 26},  // Headroom
    {Kind::Slider, 12, 34},  // Warning region
    {Kind::Slider, 13, 35},  // Error region
    {Kind::Slider, 14, 36},  // Horizontal
    {Kind::Slider, 15, 37},  // Vertical
    {Kind::Slider, 16, 38},  // Horizontal
    {Kind::Slider, 17, 39},  // Vertical
    {Kind::Slider, 18, 40},  // Horizontal
    {Kind::Slider, 19, 41},  // Vertical
    {Kind::Slider, 20, 42},  // Horizontal
    {Kind::Slider, 21, 43},  // Vertical
    {Kind::Slider, 22, 46},  // Horizontal
    {Kind::Slider, 23, 47},  // Vertical
    {Kind::Slider, 24, 44},  // Horizontal
    {Kind::Slider, 25, 45},  // Vertical
    {Kind::Slider, 26, 48},  // Horizontal
    {Kind::Slider, 27, 49},  // Vertical
    {Kind::Slider, 28, 51},  // Horizontal
    {Kind::Slider, 29, 52},  // Vertical
    {Kind::Slider, 30, 57},  // Horizontal
    {Kind::Slider, 31, 58},  // Vertical
    {Kind::Slider, 32, 61},  // Horizontal
    {Kind::Slider, 33, 62},  // Vertical
    {Kind::Slider, 34, 55},  // Horizontal
    {Kind::Slider, 35, 56},  // Vertical
    {Kind::Slider, 36, 106},  // Text opacity
    {Kind::Slider, 37, 108},  // Background opacity
    {Kind::Slider, 38, 113},  // Text opacity
    {Kind::Slider, 39, 115},  // Background opacity
    {Kind::Slider, 40, 123},  // EDH error duration
    {Kind::Slider, 41, 129},  // Audio phase reversal duration
    {Kind::Slider, 42, 130},  // Audio mono threshold level
    {Kind::Slider, 43, 124},  // Audio over level
    {Kind::Slider, 44, 125},  // Audio over duration
    {Kind::Slider, 45, 126},  // Audio silence level
    {Kind::Slider, 46, 127},  // Audio silence duration
    {Kind::Slider, 47, 128},  // Audio phase reversal level
    {Kind::Slider, 48, 131},  // Audio mono duration
    {Kind::Slider, 49, 132},  // Loss of closed captioning duration
    {Kind::Slider, 50, 133},  // Loss of program rating duration
    {Kind::Slider, 51, 134},  // Picture noise level
    {Kind::Slider, 52, 135},  // Picture freeze duration
    {Kind::Slider, 53, 136},  // Picture black duration
    {Kind::Slider, 54, 152},  // Fault duration
    {Kind::Slider, 55, 155},  // Fault duration
    {Kind::Slider, 56, 162},  // 525 line video
    {Kind::Slider, 57, 163},  // 625 line video
    {Kind::Slider, 58, 169},  // 525 line video
    {Kind::Slider, 59, 168},  // 625 line video
    {Kind::Slider, 60, 176},  // Poll rate
    {Kind::Slider, 61, 181},  // Video invalid duration
    {Kind::Slider, 63, 203},  // Loss of audio duration
    {Kind::Command, kInputAButton, -1, "Input A"},
    {Kind::Command, kInputBButton, -1, "Input B"},
});

// The dual-input status window: the window's position, enable and mode on the left,
// and beside them the ten things it displays, one list of its own.
constexpr std::array kFramesReadByColumn = {kStatusWindowFrame};

}  // namespace

std::span<const SpokenName> spokenNames() { return kSpokenNames; }

std::string spokenName(const Form& form, Kind kind, int index) {
    const auto row = std::find_if(kSpokenNames.begin(), kSpokenNames.end(),
                                  [&](const SpokenName& name) { return name.kind == kind && name.index == index; });
    if (row == kSpokenNames.end()) return {};
    if (row->label < 0) return std::string(row->suffix);
    if (!form.has(Kind::Label, row->label)) return {};
    return form.lbl(row->label).caption() + std::string(row->suffix);
}

std::span<const int> framesReadByColumn() { return kFramesReadByColumn; }

}  // namespace panelsmith::window
