// Page 0 "Audio": the single-input card's audio outputs. The dual-input card has none of
// these settings, so its layout withdraws the page instead of changing it.
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// The page index stamped on every row below and passed to pageAvailable for this page's own tab.
constexpr int kPage = pages::Audio;
// Parent -1: the three frames, the source label and the source list are placed relative to the
// page itself.
constexpr Place kOnPage{kPage};
// Controls placed with these have geometry relative to the frame, not the page, so the same row
// offsets serve both channel frames.
constexpr Place kChannels12{kPage, names::Channels12Frame.index};
constexpr Place kChannels34{kPage, names::Channels34Frame.index};
constexpr Place kFineAdjust{kPage, names::FineAdjustFrame.index};

// The source list's items in design order; list() leaves none of them chosen.
constexpr std::array<std::string_view, 5> kAudioSources = {"Group 1", "Group 2", "Group 3", "Group 4",
                                                           "External AES/EBU"};

// Fields are min, max, design value, large change: peak output runs 8 to 24 with a design value of
// 14, matching the "14 dBu" caption its value label carries at design.
constexpr Range kPeakOutput{8, 24, 14, 5};
// Fine level runs -128 to 127 with a design value of 0, which is why each fine-adjust value label
// reads "0".
constexpr Range kFineLevel{-128, 127, 0, 10};

// Rows of a channel-pair frame are 360 apart; each option pair's group stands 120 above
// its row.
constexpr int kRow1 = 360;
// kRow4 is used only by the fine-adjust frame, whose four channels need one row more than a
// channel-pair frame.
constexpr int kRow2 = 720;
constexpr int kRow3 = 1080;
constexpr int kRow4 = 1440;
// Row labels span 240 to 1395, so an option group at kGroupLeft 1440 starts 45 past the label's
// right edge.
constexpr int kRowLabelLeft = 240;
constexpr int kRowLabelWidth = 1155;
constexpr int kGroupLeft = 1440;
constexpr int kGroupWidth = 1935;
// Worked for row 1: the group's top is 360 - 120 = 240, and an option's top inside it is 120, so
// the option sits at 240 + 120 = 360 in the frame, level with its row label.
constexpr int kGroupRise = 120;
// The first option spans 120 to 975; the second spans 1080 to 1935, ending exactly at kGroupWidth.
constexpr Geometry kFirstOption{120, 120, kOptionWidth, kLineHeight};
// An option's geometry is relative to its group, which is why these two values serve every pair on
// the page.
constexpr Geometry kSecondOption{1080, 120, kOptionWidth, kLineHeight};

// Option rows name their group, not the channel frame, as their parent, so kFirstOption and
// kSecondOption are offsets inside the group. The layout lines up: the channel frames span 360 to
// 3975 and 4200 to 7815, and the fine-adjust frame spans 360 + 7455 = 7815 beneath them. Its top
// of 3000 clears the channel frames' bottom at 1200 + 1575 = 2775.
constexpr std::array kCatalogue = {
    label(kOnPage, names::AudioSourceLabel.index, "Audio source", {360, 720, 1035, kLineHeight}),
    list(kOnPage, names::AudioSource.index, {1440, 630, 1815, kListHeight}, kAudioSources),
    frame(kOnPage, names::Channels12Frame.index, "Channels 1 and 2", {360, 1200, 3615, 1575}),
    frame(kOnPage, names::Channels34Frame.index, "Channels 3 and 4", {4200, 1200, 3615, 1575}),
    frame(kOnPage, names::FineAdjustFrame.index, "Fine Adjust Output Levels", {360, 3000, 7455, 1935}),

    // Channels 1 and 2.
    label(kChannels12, names::SwapChannels12Label.index, "Swap channels",
          {kRowLabelLeft, kRow1, kRowLabelWidth, kLineHeight}),
    group(kChannels12, names::SwapChannels12Group.index, {kGroupLeft, kRow1 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, names::SwapChannels12Group.index}, names::SwapChannels12No.index, "No", kFirstOption, true),
    option({kPage, names::SwapChannels12Group.index}, names::SwapChannels12Yes.index, "Yes", kSecondOption, false),
    label(kChannels12, names::OutputModeChannels12Label.index, "Output mode",
          {kRowLabelLeft, kRow2, kRowLabelWidth, kLineHeight}),
    group(kChannels12, names::OutputModeChannels12Group.index,
          {kGroupLeft, kRow2 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, names::OutputModeChannels12Group.index}, names::OutputModeChannels12Stereo.index, "Stereo",
           kFirstOption, true),
    option({kPage, names::OutputModeChannels12Group.index}, names::OutputModeChannels12Mono.index, "Mono",
           kSecondOption, false),
    label(kChannels12, names::PeakOutputLevel12Label.index, "Peak output",
          {kRowLabelLeft, kRow3, kRowLabelWidth, kLineHeight}),
    slider(kChannels12, names::PeakOutputLevel12.index, {1560, kRow3, 975, kSliderThickness}, kPeakOutput),
    label(kChannels12, names::PeakOutputLevel12Value.index, "14 dBu", {2520, kRow3, 975, kLineHeight}),

    // Channels 3 and 4: the same rows.
    label(kChannels34, names::SwapChannels34Label.index, "Swap channels",
          {kRowLabelLeft, kRow1, kRowLabelWidth, kLineHeight}),
    group(kChannels34, names::SwapChannels34Group.index, {kGroupLeft, kRow1 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, names::SwapChannels34Group.index}, names::SwapChannels34No.index, "No", kFirstOption, true),
    option({kPage, names::SwapChannels34Group.index}, names::SwapChannels34Yes.index, "Yes", kSecondOption, false),
    label(kChannels34, names::OutputModeChannels34Label.index, "Output mode",
          {kRowLabelLeft, kRow2, kRowLabelWidth, kLineHeight}),
    group(kChannels34, names::OutputModeChannels34Group.index,
          {kGroupLeft, kRow2 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, names::OutputModeChannels34Group.index}, names::OutputModeChannels34Stereo.index, "Stereo",
           kFirstOption, true),
    option({kPage, names::OutputModeChannels34Group.index}, names::OutputModeChannels34Mono.index, "Mono",
           kSecondOption, false),
    label(kChannels34, names::PeakOutputLevel34Label.index, "Peak output",
          {kRowLabelLeft, kRow3, kRowLabelWidth, kLineHeight}),
    slider(kChannels34, names::PeakOutputLevel34.index, {1560, kRow3, 975, kSliderThickness}, kPeakOutput),
    label(kChannels34, names::PeakOutputLevel34Value.index, "14 dBu", {2520, kRow3, 975, kLineHeight}),

    // Fine adjustment of each channel's output level.
    label(kFineAdjust, names::FineAdjustLevel1Label.index, "Channel 1", {kRowLabelLeft, kRow1, 795, kLineHeight}),
    slider(kFineAdjust, names::FineAdjustLevel1.index, {1080, kRow1, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, names::FineAdjustLevel1Value.index, "0", {6840, kRow1, 495, kLineHeight}),
    label(kFineAdjust, names::FineAdjustLevel2Label.index, "Channel 2", {kRowLabelLeft, kRow2, 795, kLineHeight}),
    slider(kFineAdjust, names::FineAdjustLevel2.index, {1080, kRow2, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, names::FineAdjustLevel2Value.index, "0", {6840, kRow2, 495, kLineHeight}),
    label(kFineAdjust, names::FineAdjustLevel3Label.index, "Channel 3", {kRowLabelLeft, kRow3, 795, kLineHeight}),
    slider(kFineAdjust, names::FineAdjustLevel3.index, {1080, kRow3, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, names::FineAdjustLevel3Value.index, "0", {6840, kRow3, 495, kLineHeight}),
    label(kFineAdjust, names::FineAdjustLevel4Label.index, "Channel 4", {kRowLabelLeft, kRow4, 795, kLineHeight}),
    slider(kFineAdjust, names::FineAdjustLevel4.index, {1080, kRow4, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, names::FineAdjustLevel4Value.index, "0", {6840, kRow4, 495, kLineHeight}),
};

// ChangeGUITypeAudio: only the single-input card may open the page.
constexpr std::array kCardType1 = {pageAvailable(kPage, true)};
// Card type 1 writes true so that a switch from the dual-input layout back to single-input
// restores the page that this write withdrew.
constexpr std::array kCardType2 = {pageAvailable(kPage, false)};

}  // namespace

// Nothing is common to both layouts, so the only writes ChangeGUIType makes for this page are the
// card-type availability writes above.
const PageDefinition kAudioPage{
    .page = kPage,
    .catalogue = kCatalogue,
    .common = {},
    .cardType1 = kCardType1,
    .cardType2 = kCardType2,
};

}  // namespace panelsmith::window
