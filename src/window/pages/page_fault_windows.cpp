/*
 * Lays out the fault message window page. A shared frame holds the text type and background colour
 * lists and the two opacity sliders. Below it sit two window frames, one per fault, built by the
 * same row function from per-window control indexes. The shared rows and both windows' rows form
 * one catalogue. The type tables touch only the shared frame and the two window tops. Type 2 hides
 * the text-type row and moves everything below it up 360, and type 1 writes back the catalogue
 * places.
 */
#include <array>
#include <string_view>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// Page number that every Place on this page starts from.
constexpr int kPage = pages::FaultWindows;

// Place for the three frames, which sit directly on the page.
constexpr Place kOnPage{kPage};
// Place inside the shared frame, for its labels, lists, sliders and value texts.
constexpr Place kShared{kPage, names::FaultWindowsFrame.index};
// Every slider on the page steps by 5 on a page click and draws no tick marks.
constexpr int kLargeChange = 5;
// Both opacity sliders run 0 to 64 and start at 64, which matches the "64" their value texts show
// at design.
constexpr Range kOpacity{0, 64, 64, kLargeChange};

// Text type list entries, in list-index order.
constexpr std::array<std::string_view, 2> kTextTypes = {"White on background", "White with no background"};
// Background colour list entries, in list-index order.
constexpr std::array<std::string_view, 5> kBackgroundColours = {"Black", "Grey", "Yellow", "Red", "Green"};

// What both fault message windows share. The design is the single-input layout, with
// the text-type row.
constexpr std::array kSharedRows = {
    frame(kOnPage, names::FaultWindowsFrame.index, "Faults 1 and 2 Message Windows", {360, 600, 4575, 1935}),
    label(kShared, names::FaultWindowTextTypeLabel.index, "Text type", {240, 360, 1575, kLineHeight}),
    list(kShared, names::FaultWindowTextType.index, {1920, 300, 2415, kListHeight}, kTextTypes),
    label(kShared, names::FaultWindowBackgroundColourLabel.index, "Background colour", {240, 720, 1575, kLineHeight}),
    list(kShared, names::FaultWindowBackgroundColour.index, {1920, 660, 975, kListHeight}, kBackgroundColours),
    label(kShared, names::FaultWindowTextOpacityLabel.index, "Text opacity", {240, 1080, 1575, kLineHeight}),
    withoutTicks(slider(kShared, names::FaultWindowTextOpacity.index, {1860, 1080, 2055, kSliderThickness}, kOpacity)),
    label(kShared, names::FaultWindowTextOpacityValue.index, "64", {3960, 1080, 495, kLineHeight}),
    label(kShared, names::FaultWindowBackgroundOpacityLabel.index, "Background opacity",
          {240, 1440, 1575, kLineHeight}),
    withoutTicks(
        slider(kShared, names::FaultWindowBackgroundOpacity.index, {1860, 1440, 2055, kSliderThickness}, kOpacity)),
    label(kShared, names::FaultWindowBackgroundOpacityValue.index, "64", {3960, 1440, 495, kLineHeight}),
};

// The controls of one fault's message window. Both windows have the same places; the
// option indexes run differently in the two.
struct WindowControls {
    // Index of the window's frame. The row function uses it both for the frame row and as the
    // Place of the controls inside it.
    int frame;
    std::string_view caption;
    // Page Left of the frame, 360 for fault 1 and 2760 for fault 2. With the 2175 width the frames
    // span 360 to 2535 and 2760 to 4935; the second ends on the shared frame's right edge (360 +
    // 4575).
    int left;
    // Indexes of the horizontal row's caption, value text and slider.
    int horizontalLabel, horizontalValue, horizontalSlider;
    int horizontalDesign;  ///< design position of the horizontal slider
    std::string_view horizontalText;  ///< its value label's design text
    // Indexes of the vertical slider and of its caption and value text; the value text shows "0",
    // the slider's design position.
    int verticalSlider, verticalLabel, verticalValue;
    // Indexes of the window size group, its row label and its two options. The label sits inside
    // the group at Top 0, above the options at 240.
    int sizeGroup, sizeLabel, normalOption, bigOption;
    // Same four indexes for the blink group; "Disable" is the option set at design.
    int blinkGroup, blinkLabel, enableOption, disableOption;
};

// Indexes for fault 1, whose horizontal slider starts at 5.
constexpr WindowControls kFault1 = {
    .frame = names::Fault1WindowFrame.index, .caption = "Fault 1 Message Window", .left = 360,
    .horizontalLabel = 46, .horizontalValue = 87, .horizontalSlider = 22, .horizontalDesign = 5, .horizontalText = "5",
    .verticalSlider = 23, .verticalLabel = 47, .verticalValue = 88,
    .sizeGroup = 36, .sizeLabel = 118, .normalOption = 33, .bigOption = 32,
    .blinkGroup = 37, .blinkLabel = 119, .enableOption = 35, .disableOption = 34};
// Same places as fault 1 but 2400 further right, with the horizontal slider starting at 23.
constexpr WindowControls kFault2 = {
    .frame = names::Fault2WindowFrame.index, .caption = "Fault 2 Message Window", .left = 2760,
    .horizontalLabel = 44, .horizontalValue = 89, .horizontalSlider = 24, .horizontalDesign = 23, .horizontalText = "23",
    .verticalSlider = 25, .verticalLabel = 45, .verticalValue = 90,
    .sizeGroup = 38, .sizeLabel = 120, .normalOption = 36, .bigOption = 37,
    .blinkGroup = 39, .blinkLabel = 121, .enableOption = 38, .disableOption = 39};

// One window frame; each option pair's group also holds the pair's row label.
constexpr std::array<CatalogueRow, 15> windowRows(const WindowControls& w) {
    // Place of the controls set directly in this window's frame.
    const Place in{kPage, w.frame};
    // Place inside the size group, for its label and options.
    const Place size{kPage, w.sizeGroup};
    // Place inside the blink group, for its label and options.
    const Place blink{kPage, w.blinkGroup};
    // Fifteen rows, matching the array size: the frame, the horizontal row's two texts and slider,
    // the vertical slider and its two texts, then two groups each with a label and two options.
    // The vertical slider is 255 wide and 855 tall, spanning tops 720 to 1575 at the window's left
    // edge.
    return {{
        frame(kOnPage, w.frame, w.caption, {w.left, 2760, 2175, 3255}),
        label(in, w.horizontalLabel, "Horizontal", {600, 360, 735, kLineHeight}),
        label(in, w.horizontalValue, w.horizontalText, {1320, 360, 495, kLineHeight}),
        withoutTicks(slider(in, w.horizontalSlider, {490, 600, 1155, kSliderThickness},
                            {0, 39, w.horizontalDesign, kLargeChange})),
        withoutTicks(slider(in, w.verticalSlider, {240, 720, 255, 855}, {0, 19, 0, kLargeChange},
                            Orientation::Vertical)),
        label(in, w.verticalLabel, "Vertical", {600, 1320, 735, kLineHeight}),
        label(in, w.verticalValue, "0", {1320, 1320, 495, kLineHeight}),
        group(in, w.sizeGroup, {120, 1800, 1815, 495}),
        label(size, w.sizeLabel, "Window size", {120, 0, 1455, 240}),
        option(size, w.normalOption, "Normal", {120, 240, 855, 240}, true),
        option(size, w.bigOption, "Big", {1080, 255, 735, 240}, false),
        group(in, w.blinkGroup, {120, 2520, 1935, 495}),
        label(blink, w.blinkLabel, "Blink", {120, 0, 1455, 240}),
        option(blink, w.enableOption, "Enable", {120, 240, 855, 240}, false),
        option(blink, w.disableOption, "Disable", {1080, 255, 855, 240}, true),
    }};
}

// 41 rows: the 11 shared rows, then fault 1's 15, then fault 2's 15.
constexpr auto kCatalogue = join(kSharedRows, windowRows(kFault1), windowRows(kFault2));

using K = Kind;
using P = Prop;

// ChangeGUITypeFaultWindows: the dual-input card has no text type; the rows below it
// and the two window frames move up by 360.
constexpr std::array kCardType1 = {
    write(names::FaultWindowsFrame, P::Height, 1935),
    write(names::FaultWindowTextTypeLabel, P::Visible, 1),
    write(names::FaultWindowTextType, P::Visible, 1),
    write(names::FaultWindowBackgroundColourLabel, P::Top, 720),
    write(names::FaultWindowBackgroundColour, P::Top, 660),
    write(names::FaultWindowTextOpacityLabel, P::Top, 1080),
    write(names::FaultWindowTextOpacity, P::Top, 1080),
    write(names::FaultWindowTextOpacityValue, P::Top, 1080),
    write(names::FaultWindowBackgroundOpacityLabel, P::Top, 1440),
    write(names::FaultWindowBackgroundOpacity, P::Top, 1440),
    write(names::FaultWindowBackgroundOpacityValue, P::Top, 1440),
    write(names::Fault1WindowFrame, P::Top, 2760),
    write(names::Fault2WindowFrame, P::Top, 2760),
};

// Dual-input layout. With the text-type row gone the shared frame is 1575 tall (1935 − 360) and
// ends at 2175, so the windows at 2400 keep the same 225 gap that type 1 leaves between 2535 and
// 2760. Each list stays 60 above its label, e.g. the background colour label at 360 and its list
// at 300.
constexpr std::array kCardType2 = {
    write(names::FaultWindowsFrame, P::Height, 1575),
    write(names::FaultWindowTextTypeLabel, P::Visible, 0),
    write(names::FaultWindowTextType, P::Visible, 0),
    write(names::FaultWindowBackgroundColourLabel, P::Top, 360),
    write(names::FaultWindowBackgroundColour, P::Top, 300),
    write(names::FaultWindowTextOpacityLabel, P::Top, 720),
    write(names::FaultWindowTextOpacity, P::Top, 720),
    write(names::FaultWindowTextOpacityValue, P::Top, 720),
    write(names::FaultWindowBackgroundOpacityLabel, P::Top, 1080),
    write(names::FaultWindowBackgroundOpacity, P::Top, 1080),
    write(names::FaultWindowBackgroundOpacityValue, P::Top, 1080),
    write(names::Fault1WindowFrame, P::Top, 2400),
    write(names::Fault2WindowFrame, P::Top, 2400),
};

}  // namespace

// Joins the catalogue with the two type tables; no write is common to both card types.
const PageDefinition kFaultWindowsPage{
    .page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
