#include <algorithm>
#include <array>
#include <string_view>

#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

constexpr int kPage = 8;
constexpr int kSharedFrame = 34;
constexpr int kFault1Window = 11;
constexpr int kFault2Window = 10;

constexpr int kRowHeight = 255;
constexpr int kSliderHeight = 315;
// Every slider on the page steps by 5 on a page click and draws no tick marks.
constexpr int kLargeChange = 5;

constexpr std::array<std::string_view, 2> kTextTypes = {"White on background", "White with no background"};
constexpr std::array<std::string_view, 5> kBackgroundColours = {"Black", "Grey", "Yellow", "Red", "Green"};

// What both fault message windows share. The design is the single-input layout, with
// the text-type row.
constexpr std::array kSharedRows = {
    CatalogueRow{.kind = Kind::Frame, .index = kSharedFrame, .page = kPage,
                 .caption = "Faults 1 and 2 Message Windows", .geometry = {360, 600, 4575, 1935}},
    CatalogueRow{.kind = Kind::Label, .index = 112, .page = kPage, .parent = kSharedFrame, .caption = "Text type",
                 .geometry = {240, 360, 1575, kRowHeight}},
    CatalogueRow{.kind = Kind::Combo, .index = 17, .page = kPage, .parent = kSharedFrame,
                 .geometry = {1920, 300, 2415, 315}, .items = kTextTypes},
    CatalogueRow{.kind = Kind::Label, .index = 114, .page = kPage, .parent = kSharedFrame,
                 .caption = "Background colour", .geometry = {240, 720, 1575, kRowHeight}},
    CatalogueRow{.kind = Kind::Combo, .index = 18, .page = kPage, .parent = kSharedFrame,
                 .geometry = {1920, 660, 975, 315}, .items = kBackgroundColours},
    CatalogueRow{.kind = Kind::Label, .index = 113, .page = kPage, .parent = kSharedFrame, .caption = "Text opacity",
                 .geometry = {240, 1080, 1575, kRowHeight}},
    CatalogueRow{.kind = Kind::Slider, .index = 38, .page = kPage, .parent = kSharedFrame,
                 .geometry = {1860, 1080, 2055, kSliderHeight}, .value = 64, .min = 0, .max = 64,
                 .largeChange = kLargeChange, .tickMarks = false},
    CatalogueRow{.kind = Kind::Label, .index = 116, .page = kPage, .parent = kSharedFrame, .caption = "64",
                 .geometry = {3960, 1080, 495, kRowHeight}},
    CatalogueRow{.kind = Kind::Label, .index = 115, .page = kPage, .parent = kSharedFrame,
                 .caption = "Background opacity", .geometry = {240, 1440, 1575, kRowHeight}},
    CatalogueRow{.kind = Kind::Slider, .index = 39, .page = kPage, .parent = kSharedFrame,
                 .geometry = {1860, 1440, 2055, kSliderHeight}, .value = 64, .min = 0, .max = 64,
                 .largeChange = kLargeChange, .tickMarks = false},
    CatalogueRow{.kind = Kind::Label, .index = 117, .page = kPage, .parent = kSharedFrame, .caption = "64",
                 .geometry = {3960, 1440, 495, kRowHeight}},
};

// The controls of one fault's message window. Both windows have the same places; the
// option indexes run differently in the two.
struct WindowControls {
    int frame;
    std::string_view caption;
    int left;
    int horizontalLabel, horizontalValue, horizontalSlider;
    int horizontalDesign;  ///< design position of the horizontal slider
    std::string_view horizontalText;  ///< its value label's design text
    int verticalSlider, verticalLabel, verticalValue;
    int sizeGroup, sizeLabel, normalOption, bigOption;
    int blinkGroup, blinkLabel, enableOption, disableOption;
};

constexpr WindowControls kFault1 = {
    .frame = kFault1Window, .caption = "Fault 1 Message Window", .left = 360,
    .horizontalLabel = 46, .horizontalValue = 87, .horizontalSlider = 22, .horizontalDesign = 5, .horizontalText = "5",
    .verticalSlider = 23, .verticalLabel = 47, .verticalValue = 88,
    .sizeGroup = 36, .sizeLabel = 118, .normalOption = 33, .bigOption = 32,
    .blinkGroup = 37, .blinkLabel = 119, .enableOption = 35, .disableOption = 34};
constexpr WindowControls kFault2 = {
    .frame = kFault2Window, .caption = "Fault 2 Message Window", .left = 2760,
    .horizontalLabel = 44, .horizontalValue = 89, .horizontalSlider = 24, .horizontalDesign = 23, .horizontalText = "23",
    .verticalSlider = 25, .verticalLabel = 45, .verticalValue = 90,
    .sizeGroup = 38, .sizeLabel = 120, .normalOption = 36, .bigOption = 37,
    .blinkGroup = 39, .blinkLabel = 121, .enableOption = 38, .disableOption = 39};

// One window frame; each option pair's group also holds the pair's row label.
constexpr std::array<CatalogueRow, 15> windowRows(const WindowControls& w) {
    return {{
        {.kind = Kind::Frame, .index = w.frame, .page = kPage, .caption = w.caption,
         .geometry = {w.left, 2760, 2175, 3255}},
        {.kind = Kind::Label, .index = w.horizontalLabel, .page = kPage, .parent = w.frame, .caption = "Horizontal",
         .geometry = {600, 360, 735, kRowHeight}},
        {.kind = Kind::Label, .index = w.horizontalValue, .page = kPage, .parent = w.frame,
         .caption = w.horizontalText, .geometry = {1320, 360, 495, kRowHeight}},
        {.kind = Kind::Slider, .index = w.horizontalSlider, .page = kPage, .parent = w.frame,
         .geometry = {490, 600, 1155, kSliderHeight}, .value = w.horizontalDesign, .min = 0, .max = 39,
         .largeChange = kLargeChange, .tickMarks = false},
        {.kind = Kind::Slider, .index = w.verticalSlider, .page = kPage, .parent = w.frame,
         .geometry = {240, 720, 255, 855}, .value = 0, .min = 0, .max = 19, .largeChange = kLargeChange,
         .orientation = Orientation::Vertical, .tickMarks = false},
        {.kind = Kind::Label, .index = w.verticalLabel, .page = kPage, .parent = w.frame, .caption = "Vertical",
         .geometry = {600, 1320, 735, kRowHeight}},
        {.kind = Kind::Label, .index = w.verticalValue, .page = kPage, .parent = w.frame, .caption = "0",
         .geometry = {1320, 1320, 495, kRowHeight}},
        {.kind = Kind::Frame, .index = w.sizeGroup, .page = kPage, .parent = w.frame,
         .geometry = {120, 1800, 1815, 495}, .borderless = true},
        {.kind = Kind::Label, .index = w.sizeLabel, .page = kPage, .parent = w.sizeGroup, .caption = "Window size",
         .geometry = {120, 0, 1455, 240}},
        {.kind = Kind::Option, .index = w.normalOption, .page = kPage, .parent = w.sizeGroup, .caption = "Normal",
         .geometry = {120, 240, 855, 240}, .value = 1},
        {.kind = Kind::Option, .index = w.bigOption, .page = kPage, .parent = w.sizeGroup, .caption = "Big",
         .geometry = {1080, 255, 735, 240}},
        {.kind = Kind::Frame, .index = w.blinkGroup, .page = kPage, .parent = w.frame,
         .geometry = {120, 2520, 1935, 495}, .borderless = true},
        {.kind = Kind::Label, .index = w.blinkLabel, .page = kPage, .parent = w.blinkGroup, .caption = "Blink",
         .geometry = {120, 0, 1455, 240}},
        {.kind = Kind::Option, .index = w.enableOption, .page = kPage, .parent = w.blinkGroup, .caption = "Enable",
         .geometry = {120, 240, 855, 240}},
        {.kind = Kind::Option, .index = w.disableOption, .page = kPage, .parent = w.blinkGroup, .caption = "Disable",
         .geometry = {1080, 255, 855, 240}, .value = 1},
    }};
}

template <std::size_t... N>
constexpr auto join(const std::array<CatalogueRow, N>&... parts) {
    std::array<CatalogueRow, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}

constexpr auto kCatalogue = join(kSharedRows, windowRows(kFault1), windowRows(kFault2));

using K = Kind;
using P = Prop;

// ChangeGUITypeFaultWindows: the dual-input card has no text type; the rows below it
// and the two window frames move up by 360.
constexpr std::array kCardType1 = {
    PropertyWrite{K::Frame, kSharedFrame, P::Height, 1935},
    PropertyWrite{K::Label, 112, P::Visible, 1},
    PropertyWrite{K::Combo, 17, P::Visible, 1},
    PropertyWrite{K::Label, 114, P::Top, 720},
    PropertyWrite{K::Combo, 18, P::Top, 660},
    PropertyWrite{K::Label, 113, P::Top, 1080},
    PropertyWrite{K::Slider, 38, P::Top, 1080},
    PropertyWrite{K::Label, 116, P::Top, 1080},
    PropertyWrite{K::Label, 115, P::Top, 1440},
    PropertyWrite{K::Slider, 39, P::Top, 1440},
    PropertyWrite{K::Label, 117, P::Top, 1440},
    PropertyWrite{K::Frame, kFault1Window, P::Top, 2760},
    PropertyWrite{K::Frame, kFault2Window, P::Top, 2760},
};

constexpr std::array kCardType2 = {
    PropertyWrite{K::Frame, kSharedFrame, P::Height, 1575},
    PropertyWrite{K::Label, 112, P::Visible, 0},
    PropertyWrite{K::Combo, 17, P::Visible, 0},
    PropertyWrite{K::Label, 114, P::Top, 360},
    PropertyWrite{K::Combo, 18, P::Top, 300},
    PropertyWrite{K::Label, 113, P::Top, 720},
    PropertyWrite{K::Slider, 38, P::Top, 720},
    PropertyWrite{K::Label, 116, P::Top, 720},
    PropertyWrite{K::Label, 115, P::Top, 1080},
    PropertyWrite{K::Slider, 39, P::Top, 1080},
    PropertyWrite{K::Label, 117, P::Top, 1080},
    PropertyWrite{K::Frame, kFault1Window, P::Top, 2400},
    PropertyWrite{K::Frame, kFault2Window, P::Top, 2400},
};

}  // namespace

const PageDefinition kFaultWindowsPage{
    .page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
