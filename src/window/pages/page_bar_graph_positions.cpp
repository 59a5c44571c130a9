// Page 3 "Bar Graph Positions": where the four bar-graph groups stand on the card's
// display and when they are shown. Both cards use the page unchanged, so it has no page
// procedure.
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

constexpr int kPage = 3;
constexpr Place kOnPage{kPage};

constexpr std::array<std::string_view, 5> kEnableItems = {"On", "GPI1", "GPI2", "GPI1 or GPI2", "Off"};

// One position frame: indexes of its controls and the sliders' design values.
struct PositionFrame {
    int frame;
    std::string_view caption;
    int left, top;
    int xSlider, xValue, xDesign;
    int ySlider, yValue, yDesign;
    int enableList;
    int xLabel, yLabel, enableLabel;
};

constexpr std::array kFrames = {
    PositionFrame{6, "Level Bar Graphs 1 and 2", 360, 600, 14, 79, 0, 15, 80, 0, 24, 36, 37, 188},
    PositionFrame{7, "Level Bar Graphs 3 and 4", 2760, 600, 16, 81, 34, 17, 82, 0, 25, 38, 39, 189},
    PositionFrame{8, "Phase Bar Graphs 1 and 2", 360, 3480, 18, 83, 0, 19, 84, 17, 26, 40, 41, 190},
    PositionFrame{9, "Phase Bar Graphs 3 and 4", 2760, 3480, 20, 85, 34, 21, 86, 17, 27, 42, 43, 191},
};
constexpr std::array<std::string_view, 40> kDesignValues = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
    "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27",
    "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39"};

constexpr int kMaxX = 39;
constexpr int kMaxY = 19;
constexpr int kStep = 5;

// Every frame holds the same parts at the same places: the horizontal position over its
// slider, the vertical slider (Min at the top) beside its label, the enable list below.
constexpr auto frameRows(const PositionFrame& f) {
    const Place in{kPage, f.frame};
    return std::to_array<CatalogueRow>({
        frame(kOnPage, f.frame, f.caption, {f.left, f.top, 2175, 2655}),
        label(in, f.xLabel, "Horizontal", {600, 360, 705, kLineHeight}),
        slider(in, f.xSlider, {490, 600, 1155, kSliderThickness}, {0, kMaxX, f.xDesign, kStep}),
        label(in, f.xValue, kDesignValues[static_cast<std::size_t>(f.xDesign)], {1320, 360, 495, kLineHeight}),
        label(in, f.yLabel, "Vertical", {600, 1320, 705, kLineHeight}),
        slider(in, f.ySlider, {240, 720, kSliderThickness, 855}, {0, kMaxY, f.yDesign, kStep}, Orientation::Vertical),
        label(in, f.yValue, kDesignValues[static_cast<std::size_t>(f.yDesign)], {1320, 1320, 495, kLineHeight}),
        label(in, f.enableLabel, "Enable", {240, 1800, 705, kLineHeight}),
        list(in, f.enableList, {240, 2040, 1575, kListHeight}, kEnableItems),
    });
}

constexpr auto catalogue() {
    constexpr std::size_t kPerFrame = frameRows(kFrames[0]).size();
    std::array<CatalogueRow, kPerFrame * kFrames.size()> out{};
    std::size_t at = 0;
    for (const PositionFrame& f : kFrames)
        for (const CatalogueRow& row : frameRows(f)) out[at++] = row;
    return out;
}

constexpr auto kCatalogue = catalogue();

}  // namespace

const PageDefinition kBarGraphPositionsPage{
    .page = kPage,
    .catalogue = kCatalogue,
    // Nothing on this page depends on the card type.
    .common = {},
    .cardType1 = {},
    .cardType2 = {},
};

}  // namespace panelsmith::window
