// Page 4 "Window Settings": the card's text windows. The single-input card has a text
// type choice and a small status window; the dual-input card drops the text type and
// chooses in a larger status window what it displays. The layout switch moves and
// resizes the frames for that and sets the range of the VITC window's vertical position.
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// Controls go straight on the tab page through kOnPage, or into one of its two top frames through
// kAllTextWindows and kOther, which add the frame's index.
constexpr int kPage = pages::WindowSettings;
constexpr Place kOnPage{kPage};
constexpr Place kAllTextWindows{kPage, names::TextWindowsFrame.index};
constexpr Place kOther{kPage, names::OtherWindowsFrame.index};

// The text-type list shows only on the single-input card: kCardType1 makes it visible and
// kCardType2 hides it.
constexpr std::array<std::string_view, 2> kTextTypes = {"White on background", "White with no background"};
constexpr std::array<std::string_view, 5> kBackgroundColours = {"Black", "Grey", "Yellow", "Red", "Green"};
// This list serves the XDS, VITC, program rating and source ID windows and the closed captions
// enable. The status window instead uses the eight-item list, which adds the fault conditions
// before "Off".
constexpr std::array<std::string_view, 5> kEnableItems = {"On", "GPI1", "GPI2", "GPI1 or GPI2", "Off"};
constexpr std::array<std::string_view, 8> kStatusEnableItems = {
    "On", "GPI1", "GPI2", "GPI1 or GPI2", "Fault 1", "Fault 2", "Fault 1 or Fault 2", "Off"};
constexpr std::array<std::string_view, 4> kClearInputs = {"Off", "GPI1", "GPI2", "GPI1 or GPI2"};

// Window positions run 0 to 39 across and yMin to 19 down; kStep is the last slider value for
// every slider on this page.
constexpr int kMaxX = 39;
constexpr int kMaxY = 19;
constexpr int kStep = 5;

// The five window frames share one inner layout.
struct WindowFrame {
    // Each slider has its own index, the index of the label that shows its value, its design value
    // and that label's design text. The text must agree with the value, as in kVitc's 10 and "10".
    int frame;
    std::string_view caption;
    Geometry geometry;
    int xSlider, xValue, xDesign;
    std::string_view xText;
    int ySlider, yValue, yDesign;
    std::string_view yText;
    // enableList and enableItems make the Enable row's list. xLabel, yLabel and enableLabel are
    // the indexes of the three row captions.
    int enableList;
    std::span<const std::string_view> enableItems;
    int xLabel, yLabel, enableLabel;
};

// These places are in twips inside a window frame (left, top, width, height), and all five frames
// share them. kYSlider stands on end: its thickness is the width, and it is 855 tall from 720, so
// it ends at 1575.
constexpr Geometry kXLabel{600, 360, 705, kLineHeight};
constexpr Geometry kXSlider{490, 600, 1155, kSliderThickness};
constexpr Geometry kXValue{1320, 360, 495, kLineHeight};
constexpr Geometry kYLabel{600, 1320, 705, kLineHeight};
constexpr Geometry kYSlider{240, 720, kSliderThickness, 855};
constexpr Geometry kYValue{1320, 1320, 495, kLineHeight};
constexpr Geometry kEnableLabel{240, 1800, 705, kLineHeight};
constexpr Geometry kEnableList{240, 2040, 1575, kListHeight};

// Gives the frame's row on the page first, then the eight rows placed in it. ySlider and yMin are
// parameters, not fields, so that the VITC window alone can take the short slider and the raised
// minimum.
constexpr auto windowRows(const WindowFrame& w, Geometry ySlider, int yMin) {
    const Place in{kPage, w.frame};
    return std::to_array<CatalogueRow>({
        frame(kOnPage, w.frame, w.caption, w.geometry),
        label(in, w.xLabel, "Horizontal", kXLabel),
        slider(in, w.xSlider, kXSlider, {0, kMaxX, w.xDesign, kStep}),
        label(in, w.xValue, w.xText, kXValue),
        label(in, w.yLabel, "Vertical", kYLabel),
        slider(in, w.ySlider, ySlider, {yMin, kMaxY, w.yDesign, kStep}, Orientation::Vertical),
        label(in, w.yValue, w.yText, kYValue),
        label(in, w.enableLabel, "Enable", kEnableLabel),
        list(in, w.enableList, kEnableList, w.enableItems),
    });
}

// The size or mode pair of all windows but XDS: a group with its caption at its top,
// over its first option and in line with the frame's other row captions.
constexpr Geometry kChoiceGroup{120, 2640, 1815, 495};
// The group sits at 120 in the frame and the caption at 120 in the group. The caption therefore
// lands at 240 in frame terms, the left of the Enable caption.
constexpr int kChoiceCaptionLeft = kEnableLabel.left - kChoiceGroup.left;

// `holder` is the window frame the group sits in. The first option is made chosen and the second
// not, so each pair starts on its first caption.
constexpr auto choiceRows(int holder, int groupIndex, int labelIndex, std::string_view caption, int first,
                          std::string_view firstCaption, int second, std::string_view secondCaption) {
    const Place in{kPage, groupIndex};
    return std::to_array<CatalogueRow>({
        group({kPage, holder}, groupIndex, kChoiceGroup),
        label(in, labelIndex, caption, {kChoiceCaptionLeft, 0, 855, kLineHeight}),
        option(in, first, firstCaption, {kChoiceCaptionLeft, 240, kOptionWidth, kLineHeight}, true),
        option(in, second, secondCaption, {1080, 240, 735, kLineHeight}, false),
    });
}

// The frames stand at the dual-input layout's places: kCardType2 writes the same VITC, rating and
// source ID lefts and XDS top. The XDS frame (12) has no choice pair below it.
constexpr WindowFrame kXds{12, "XDS Window", {9480, 480, 2055, 2535}, 26, 91, 0, "0", 27, 92, 0, "0",
                           13, kEnableItems, 48, 49, 50};
constexpr WindowFrame kStatus{13, "Status Window", {360, 2400, 4335, 4335}, 28, 93, 0, "0", 29, 94, 0, "0",
                              9, kStatusEnableItems, 51, 52, 53};
// The VITC design value of 11 equals kVitcMinY, so it lies inside the raised range of the short
// slider.
constexpr WindowFrame kVitc{14, "VITC Time Code Window", {4920, 3240, 2055, 3375}, 34, 99, 10, "10", 35, 100, 11,
                            "11", 10, kEnableItems, 55, 56, 101};
constexpr WindowFrame kRating{15, "Program Rating Window", {7200, 3240, 2055, 3375}, 30, 95, 10, "10", 31, 96, 4,
                              "4", 11, kEnableItems, 57, 58, 59};
constexpr WindowFrame kSourceId{16, "Source ID Window", {9480, 3240, 2055, 3375}, 32, 97, 22, "22", 33, 98, 4, "4",
                                12, kEnableItems, 61, 62, 103};

// The VITC window's vertical slider is the short one at design: the single-input card
// cannot place the time code above line 11.
constexpr Geometry kShortYSlider{240, 1080, kSliderThickness, 495};
// Both kVitcRows and kCardType1 raise the VITC slider's minimum to this value, and kCardType2
// lowers it to 0.
constexpr int kVitcMinY = 11;

// Four windows get the full-height slider starting at 0; only VITC takes the short slider with
// minimum 11.
constexpr auto kXdsRows = windowRows(kXds, kYSlider, 0);
constexpr auto kStatusRows = windowRows(kStatus, kYSlider, 0);
constexpr auto kVitcRows = windowRows(kVitc, kShortYSlider, kVitcMinY);
constexpr auto kRatingRows = windowRows(kRating, kYSlider, 0);
constexpr auto kSourceIdRows = windowRows(kSourceId, kYSlider, 0);
// The holders 13 to 16 are the status, VITC, rating and source ID frames. The status window's pair
// is Mode (Normal or Fault); the others are Size (Normal or Big).
constexpr auto kStatusMode = choiceRows(13, 28, 54, "Mode", 22, "Normal", 23, "Fault");
constexpr auto kVitcSize = choiceRows(14, 30, 102, "Size", 26, "Normal", 27, "Big");
constexpr auto kRatingSize = choiceRows(15, 29, 60, "Size", 24, "Normal", 25, "Big");
constexpr auto kSourceIdSize = choiceRows(16, 31, 104, "Size", 28, "Normal", 29, "Big");

// Row n sits at 720 + 360n, so the ten checks run from 720 to 3960. At left 2280 they lie right of
// the window's own controls, which end at 1815, and fit only the 4335-wide frame of the dual-input
// card.
constexpr Geometry statusCheck(int row) { return {2280, 720 + 360 * row, 1935, kLineHeight}; }
constexpr Place kStatusWindow{kPage, names::StatusWindowFrame.index};

// The All Text Windows rows stand at the single-input tops (360, 720, 1080, 1440). kCardType2
// moves each row below the text type up by 360 to close the gap the hidden list leaves.
constexpr std::array kOwnRows = {
    frame(kOnPage, names::TextWindowsFrame.index, "All Text Windows", {360, 480, 4335, 1815}),
    frame(kOnPage, names::OtherWindowsFrame.index, "Other", {4920, 480, 4335, 2535}),

    // All Text Windows, design rows.
    label(kAllTextWindows, names::TextWindowTextTypeLabel.index, "Text type", {240, 360, 1575, kLineHeight}),
    list(kAllTextWindows, names::TextWindowTextType.index, {1920, 300, 2295, kListHeight}, kTextTypes),
    label(kAllTextWindows, names::TextWindowBackgroundColourLabel.index, "Background colour",
          {240, 720, 1575, kLineHeight}),
    list(kAllTextWindows, names::TextWindowBackgroundColour.index, {1920, 660, 975, kListHeight}, kBackgroundColours),
    label(kAllTextWindows, names::TextWindowTextOpacityLabel.index, "Text opacity", {240, 1080, 1575, kLineHeight}),
    slider(kAllTextWindows, names::TextWindowTextOpacity.index, {1860, 1080, 1935, kSliderThickness},
           {0, 64, 64, kStep}),
    label(kAllTextWindows, names::TextWindowTextOpacityValue.index, "64", {3840, 1080, 375, kLineHeight}),
    label(kAllTextWindows, names::TextWindowBackgroundOpacityLabel.index, "Background opacity",
          {240, 1440, 1575, kLineHeight}),
    slider(kAllTextWindows, names::TextWindowBackgroundOpacity.index, {1860, 1440, 1935, kSliderThickness},
           {0, 64, 32, kStep}),
    label(kAllTextWindows, names::TextWindowBackgroundOpacityValue.index, "32", {3840, 1440, 375, kLineHeight}),

    // Other.
    label(kOther, names::ClosedCaptionsWindowEnableLabel.index, "Closed captions window enable",
          {240, 360, 2175, kLineHeight}),
    label(kOther, names::ClosedCaptionsWindowEnableNote.index, "(composite outputs only)",
          {240, 540, 2175, kLineHeight}),
    list(kOther, names::ClosedCaptionsWindowEnable.index, {2520, 360, 1575, kListHeight}, kEnableItems),
    label(kOther, names::ClearPeakInput12Label.index, "Ch 1 and 2 clear peak state", {240, 960, 2175, kLineHeight}),
    list(kOther, names::ClearPeakInput12.index, {2520, 900, 1575, kListHeight}, kClearInputs),
    label(kOther, names::ClearPeakInput34Label.index, "Ch 3 and 4 clear peak state", {240, 1320, 2175, kLineHeight}),
    list(kOther, names::ClearPeakInput34.index, {2520, 1260, 1575, kListHeight}, kClearInputs),
    label(kOther, names::ClearFault1InputLabel.index, "Clear fault 1 state", {240, 1680, 2175, kLineHeight}),
    list(kOther, names::ClearFault1Input.index, {2520, 1620, 1575, kListHeight}, kClearInputs),
    label(kOther, names::ClearFault2InputLabel.index, "Clear fault 2 state", {240, 2040, 2175, kLineHeight}),
    list(kOther, names::ClearFault2Input.index, {2520, 1980, 1575, kListHeight}, kClearInputs),

    // What the dual-input card's status window displays.
    label(kStatusWindow, names::StatusWindowContentsLabel.index,
          "Display in status window:", {2280, 360, 1935, kLineHeight}),
    check(kStatusWindow, names::StatusWindowVideoStatus.index, "Video status", statusCheck(0)),
    check(kStatusWindow, names::StatusWindowPictureContentStatus.index, "Picture content status", statusCheck(1)),
    check(kStatusWindow, names::StatusWindowVitcStatus.index, "VITC status", statusCheck(2)),
    check(kStatusWindow, names::StatusWindowVitcSidStatus.index, "VITC SID status", statusCheck(3)),
    check(kStatusWindow, names::StatusWindowClosedCaptionsStatus.index, "Closed captions status", statusCheck(4)),
    check(kStatusWindow, names::StatusWindowProgramRatingStatus.index, "Program rating status", statusCheck(5)),
    check(kStatusWindow, names::StatusWindowAudio1Status.index, "Audio channel 1 status", statusCheck(6)),
    check(kStatusWindow, names::StatusWindowAudio2Status.index, "Audio channel 2 status", statusCheck(7)),
    check(kStatusWindow, names::StatusWindowAudio3Status.index, "Audio channel 3 status", statusCheck(8)),
    check(kStatusWindow, names::StatusWindowAudio4Status.index, "Audio channel 4 status", statusCheck(9)),
};

// In this order each window frame's row comes before the rows placed in it, and each choice group
// comes after the frame that holds it.
constexpr auto kCatalogue = join(kOwnRows, kXdsRows, kStatusRows, kVitcRows, kRatingRows, kSourceIdRows,
                                 kStatusMode, kVitcSize, kRatingSize, kSourceIdSize);

// ChangeGUITypeWindowSettings selects its own page first, whatever the card type.
constexpr std::array kCommon = {selectPage(kPage)};

// The VITC window's vertical slider: the value is set before the minimum is raised.
constexpr auto kCardType1 = std::to_array<PropertyWrite>({
    write(names::TextWindowsFrame, Prop::Height, 1935),
    write(names::TextWindowTextTypeLabel, Prop::Visible, true),
    write(names::TextWindowTextType, Prop::Visible, true),
    write(names::TextWindowBackgroundColourLabel, Prop::Top, 720),
    write(names::TextWindowBackgroundColour, Prop::Top, 660),
    write(names::TextWindowTextOpacityLabel, Prop::Top, 1080),
    write(names::TextWindowTextOpacity, Prop::Top, 1080),
    write(names::TextWindowTextOpacityValue, Prop::Top, 1080),
    write(names::TextWindowBackgroundOpacityLabel, Prop::Top, 1440),
    write(names::TextWindowBackgroundOpacity, Prop::Top, 1440),
    write(names::TextWindowBackgroundOpacityValue, Prop::Top, 1440),
    write(names::StatusWindowFrame, Prop::Width, 2055),
    write(names::StatusWindowFrame, Prop::Height, 3375),
    write(names::StatusWindowFrame, Prop::Top, 3240),
    write(names::StatusWindowContentsLabel, Prop::Visible, false),
    write(names::StatusWindowVideoStatus, Prop::Visible, false),
    write(names::StatusWindowPictureContentStatus, Prop::Visible, false),
    write(names::StatusWindowVitcStatus, Prop::Visible, false),
    write(names::StatusWindowVitcSidStatus, Prop::Visible, false),
    write(names::StatusWindowClosedCaptionsStatus, Prop::Visible, false),
    write(names::StatusWindowProgramRatingStatus, Prop::Visible, false),
    write(names::StatusWindowAudio1Status, Prop::Visible, false),
    write(names::StatusWindowAudio2Status, Prop::Visible, false),
    write(names::StatusWindowAudio3Status, Prop::Visible, false),
    write(names::StatusWindowAudio4Status, Prop::Visible, false),
    write(names::VitcWindowFrame, Prop::Left, 2640),
    write(names::VitcWindowY, Prop::Height, 495),
    write(names::VitcWindowY, Prop::Top, 1080),
    write(names::VitcWindowY, Prop::Value, 11),
    write(names::VitcWindowY, Prop::Min, 11),
    write(names::ProgramRatingWindowFrame, Prop::Left, 4920),
    write(names::SourceIdWindowFrame, Prop::Left, 7200),
    write(names::XdsWindowFrame, Prop::Top, 3240),
});

// This table mirrors kCardType1 write for write, but leaves the VITC slider's value as it stands
// and only lowers its minimum to 0. The text frame shrinks by one 360 row. The status frame grows
// to 4335 square at top 2280, the other windows move one column right, and XDS returns to top 480
// beside the Other frame. In kCardType1 the five windows instead sit in one row at top 3240:
// status at 360, then VITC at 2640, rating at 4920, source ID at 7200 and XDS at 9480.
constexpr auto kCardType2 = std::to_array<PropertyWrite>({
    write(names::TextWindowsFrame, Prop::Height, 1575),
    write(names::TextWindowTextTypeLabel, Prop::Visible, false),
    write(names::TextWindowTextType, Prop::Visible, false),
    write(names::TextWindowBackgroundColourLabel, Prop::Top, 360),
    write(names::TextWindowBackgroundColour, Prop::Top, 300),
    write(names::TextWindowTextOpacityLabel, Prop::Top, 720),
    write(names::TextWindowTextOpacity, Prop::Top, 720),
    write(names::TextWindowTextOpacityValue, Prop::Top, 720),
    write(names::TextWindowBackgroundOpacityLabel, Prop::Top, 1080),
    write(names::TextWindowBackgroundOpacity, Prop::Top, 1080),
    write(names::TextWindowBackgroundOpacityValue, Prop::Top, 1080),
    write(names::StatusWindowFrame, Prop::Width, 4335),
    write(names::StatusWindowFrame, Prop::Height, 4335),
    write(names::StatusWindowFrame, Prop::Top, 2280),
    write(names::StatusWindowContentsLabel, Prop::Visible, true),
    write(names::StatusWindowVideoStatus, Prop::Visible, true),
    write(names::StatusWindowPictureContentStatus, Prop::Visible, true),
    write(names::StatusWindowVitcStatus, Prop::Visible, true),
    write(names::StatusWindowVitcSidStatus, Prop::Visible, true),
    write(names::StatusWindowClosedCaptionsStatus, Prop::Visible, true),
    write(names::StatusWindowProgramRatingStatus, Prop::Visible, true),
    write(names::StatusWindowAudio1Status, Prop::Visible, true),
    write(names::StatusWindowAudio2Status, Prop::Visible, true),
    write(names::StatusWindowAudio3Status, Prop::Visible, true),
    write(names::StatusWindowAudio4Status, Prop::Visible, true),
    write(names::VitcWindowFrame, Prop::Left, 4920),
    write(names::VitcWindowY, Prop::Height, 855),
    write(names::VitcWindowY, Prop::Top, 720),
    write(names::VitcWindowY, Prop::Min, 0),
    write(names::ProgramRatingWindowFrame, Prop::Left, 7200),
    write(names::SourceIdWindowFrame, Prop::Left, 9480),
    write(names::XdsWindowFrame, Prop::Top, 480),
});

}  // namespace

// The page's catalogue and its layout switch come together here; `common` selects the page before
// either card type's writes.
const PageDefinition kWindowSettingsPage{
    .page = kPage,
    .catalogue = kCatalogue,
    .common = kCommon,
    .cardType1 = kCardType1,
    .cardType2 = kCardType2,
};

}  // namespace panelsmith::window
