// Page 3 "Bar Graph Positions": where the four bar-graph groups stand on the card's
// display and when they are shown. Both cards use the page unchanged, so it has no page
// procedure.
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// The page index used by every row's Place on this page.
constexpr int kPage = pages::BarGraphPositions;
constexpr Place kOnPage{kPage};

// One list per frame, each offering these five choices with none chosen at design.
constexpr std::array<std::string_view, 5> kEnableItems = {"On", "GPI1", "GPI2", "GPI1 or GPI2", "Off"};

// One position frame: its controls and the sliders' design values.
struct PositionFrame {
    // The frame's id, its design caption and its top-left corner on the page.
    ControlId frame;
    std::string_view caption;
    int left, top;
    ControlId xSlider, xValue;
    // xDesign and yDesign serve as both the slider's design value and the index into kDesignValues
    // for its value label's caption. They must stay within 0..kMaxX and 0..kMaxY respectively.
    int xDesign;
    ControlId ySlider, yValue;
    int yDesign;
    ControlId enableList;
    ControlId xLabel, yLabel, enableLabel;
};

// A 2x2 grid: lefts 360 and 2760, tops 600 and 3480. With frames 2175 wide and 2655 high, the
// first column ends at 2535 and the first row at 3255, leaving a 225 gap in each direction. Design
// positions are x 0 or 34 and y 0 or 17.
constexpr std::array kFrames = {
    PositionFrame{names::LevelBarGraphs12Frame, "Level Bar Graphs 1 and 2", 360, 600,
                  names::LevelBarGraphs12X, names::LevelBarGraphs12XValue, 0,
                  names::LevelBarGraphs12Y, names::LevelBarGraphs12YValue, 0,
                  names::LevelBarGraphs12Enable, names::LevelBarGraphs12XLabel, names::LevelBarGraphs12YLabel,
                  names::LevelBarGraphs12EnableLabel},
    PositionFrame{names::LevelBarGraphs34Frame, "Level Bar Graphs 3 and 4", 2760, 600,
                  names::LevelBarGraphs34X, names::LevelBarGraphs34XValue, 34,
                  names::LevelBarGraphs34Y, names::LevelBarGraphs34YValue, 0,
                  names::LevelBarGraphs34Enable, names::LevelBarGraphs34XLabel, names::LevelBarGraphs34YLabel,
                  names::LevelBarGraphs34EnableLabel},
    PositionFrame{names::PhaseBarGraphs12Frame, "Phase Bar Graphs 1 and 2", 360, 3480,
                  names::PhaseBarGraphs12X, names::PhaseBarGraphs12XValue, 0,
                  names::PhaseBarGraphs12Y, names::PhaseBarGraphs12YValue, 17,
                  names::PhaseBarGraphs12Enable, names::PhaseBarGraphs12XLabel, names::PhaseBarGraphs12YLabel,
                  names::PhaseBarGraphs12EnableLabel},
    PositionFrame{names::PhaseBarGraphs34Frame, "Phase Bar Graphs 3 and 4", 2760, 3480,
                  names::PhaseBarGraphs34X, names::PhaseBarGraphs34XValue, 34,
                  names::PhaseBarGraphs34Y, names::PhaseBarGraphs34YValue, 17,
                  names::PhaseBarGraphs34Enable, names::PhaseBarGraphs34XLabel, names::PhaseBarGraphs34YLabel,
                  names::PhaseBarGraphs34EnableLabel},
};
// Captions for the values 0 to 39, covering kMaxX, so a value label's design caption can be taken
// as a string_view constant by index.
constexpr std::array<std::string_view, 40> kDesignValues = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
    "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27",
    "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39"};

// Horizontal sliders run 0 to 39 and vertical sliders run 0 to 19; both move 5 on a large change.
constexpr int kMaxX = 39;
constexpr int kMaxY = 19;
constexpr int kStep = 5;

// Every frame holds the same parts at the same places: the horizontal position over its
// slider, the vertical slider (Min at the top) beside its label, the enable list below.
constexpr auto frameRows(const PositionFrame& f) {
    // The parent is the frame, so every row after the first has geometry relative to the frame.
    const Place in{kPage, f.frame.index};
    // The first row places the frame itself on the page; the vertical slider swaps the thickness
    // into its width (315 wide, 855 tall).
    return std::to_array<CatalogueRow>({
        frame(kOnPage, f.frame.index, f.caption, {f.left, f.top, 2175, 2655}),
        label(in, f.xLabel.index, "Horizontal", {600, 360, 705, kLineHeight}),
        slider(in, f.xSlider.index, {490, 600, 1155, kSliderThickness}, {0, kMaxX, f.xDesign, kStep}),
        label(in, f.xValue.index, kDesignValues[static_cast<std::size_t>(f.xDesign)], {1320, 360, 495, kLineHeight}),
        label(in, f.yLabel.index, "Vertical", {600, 1320, 705, kLineHeight}),
        slider(in, f.ySlider.index, {240, 720, kSliderThickness, 855}, {0, kMaxY, f.yDesign, kStep},
               Orientation::Vertical),
        label(in, f.yValue.index, kDesignValues[static_cast<std::size_t>(f.yDesign)], {1320, 1320, 495, kLineHeight}),
        label(in, f.enableLabel.index, "Enable", {240, 1800, 705, kLineHeight}),
        list(in, f.enableList.index, {240, 2040, 1575, kListHeight}, kEnableItems),
    });
}

// Flattens the frames' rows in kFrames order. kPerFrame is the 9 rows that frameRows yields for
// any frame, since it returns a fixed-size array, so the result holds 9 × 4 = 36 rows.
constexpr auto catalogue() {
    constexpr std::size_t kPerFrame = frameRows(kFrames[0]).size();
    std::array<CatalogueRow, kPerFrame * kFrames.size()> out{};
    std::size_t at = 0;
    for (const PositionFrame& f : kFrames)
        for (const CatalogueRow& row : frameRows(f)) out[at++] = row;
    return out;
}

// Built at compile time, so a design value outside kDesignValues is caught by the compiler.
constexpr auto kCatalogue = catalogue();

}  // namespace

// With all three write spans empty, ChangeGUIType's loop runs no writes for this page under either
// card type, and the page keeps its design state.
const PageDefinition kBarGraphPositionsPage{
    .page = kPage,
    .catalogue = kCatalogue,
    // Nothing on this page depends on the card type.
    .common = {},
    .cardType1 = {},
    .cardType2 = {},
};

}  // namespace panelsmith::window
