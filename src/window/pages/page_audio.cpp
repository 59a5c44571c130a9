// Page 0 "Audio": the single-input card's audio outputs. The dual-input card has none of
// these settings, so its layout withdraws the page instead of changing it.
#include <array>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

constexpr int kPage = 0;
constexpr Place kOnPage{kPage};
constexpr Place kChannels12{kPage, 0};
constexpr Place kChannels34{kPage, 1};
constexpr Place kFineAdjust{kPage, 2};

constexpr std::array<std::string_view, 5> kAudioSources = {"Group 1", "Group 2", "Group 3", "Group 4",
                                                           "External AES/EBU"};

constexpr Range kPeakOutput{8, 24, 14, 5};
constexpr Range kFineLevel{-128, 127, 0, 10};

// Rows of a channel-pair frame are 360 apart; each option pair's group stands 120 above
// its row.
constexpr int kRow1 = 360;
constexpr int kRow2 = 720;
constexpr int kRow3 = 1080;
constexpr int kRow4 = 1440;
constexpr int kRowLabelLeft = 240;
constexpr int kRowLabelWidth = 1155;
constexpr int kGroupLeft = 1440;
constexpr int kGroupWidth = 1935;
constexpr int kGroupRise = 120;
constexpr Geometry kFirstOption{120, 120, kOptionWidth, kLineHeight};
constexpr Geometry kSecondOption{1080, 120, kOptionWidth, kLineHeight};

constexpr std::array kCatalogue = {
    label(kOnPage, 0, "Audio source", {360, 720, 1035, kLineHeight}),
    list(kOnPage, 0, {1440, 630, 1815, kListHeight}, kAudioSources),
    frame(kOnPage, 0, "Channels 1 and 2", {360, 1200, 3615, 1575}),
    frame(kOnPage, 1, "Channels 3 and 4", {4200, 1200, 3615, 1575}),
    frame(kOnPage, 2, "Fine Adjust Output Levels", {360, 3000, 7455, 1935}),

    // Channels 1 and 2.
    label(kChannels12, 1, "Swap channels", {kRowLabelLeft, kRow1, kRowLabelWidth, kLineHeight}),
    group(kChannels12, 17, {kGroupLeft, kRow1 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, 17}, 0, "No", kFirstOption, true),
    option({kPage, 17}, 1, "Yes", kSecondOption, false),
    label(kChannels12, 2, "Output mode", {kRowLabelLeft, kRow2, kRowLabelWidth, kLineHeight}),
    group(kChannels12, 18, {kGroupLeft, kRow2 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, 18}, 2, "Stereo", kFirstOption, true),
    option({kPage, 18}, 3, "Mono", kSecondOption, false),
    label(kChannels12, 3, "Peak output", {kRowLabelLeft, kRow3, kRowLabelWidth, kLineHeight}),
    slider(kChannels12, 0, {1560, kRow3, 975, kSliderThickness}, kPeakOutput),
    label(kChannels12, 63, "14 dBu", {2520, kRow3, 975, kLineHeight}),

    // Channels 3 and 4: the same rows.
    label(kChannels34, 4, "Swap channels", {kRowLabelLeft, kRow1, kRowLabelWidth, kLineHeight}),
    group(kChannels34, 19, {kGroupLeft, kRow1 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, 19}, 4, "No", kFirstOption, true),
    option({kPage, 19}, 5, "Yes", kSecondOption, false),
    label(kChannels34, 5, "Output mode", {kRowLabelLeft, kRow2, kRowLabelWidth, kLineHeight}),
    group(kChannels34, 20, {kGroupLeft, kRow2 - kGroupRise, kGroupWidth, kGroupHeight}),
    option({kPage, 20}, 6, "Stereo", kFirstOption, true),
    option({kPage, 20}, 7, "Mono", kSecondOption, false),
    label(kChannels34, 6, "Peak output", {kRowLabelLeft, kRow3, kRowLabelWidth, kLineHeight}),
    slider(kChannels34, 1, {1560, kRow3, 975, kSliderThickness}, kPeakOutput),
    label(kChannels34, 64, "14 dBu", {2520, kRow3, 975, kLineHeight}),

    // Fine adjustment of each channel's output level.
    label(kFineAdjust, 7, "Channel 1", {kRowLabelLeft, kRow1, 795, kLineHeight}),
    slider(kFineAdjust, 2, {1080, kRow1, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, 65, "0", {6840, kRow1, 495, kLineHeight}),
    label(kFineAdjust, 8, "Channel 2", {kRowLabelLeft, kRow2, 795, kLineHeight}),
    slider(kFineAdjust, 3, {1080, kRow2, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, 66, "0", {6840, kRow2, 495, kLineHeight}),
    label(kFineAdjust, 9, "Channel 3", {kRowLabelLeft, kRow3, 795, kLineHeight}),
    slider(kFineAdjust, 4, {1080, kRow3, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, 67, "0", {6840, kRow3, 495, kLineHeight}),
    label(kFineAdjust, 10, "Channel 4", {kRowLabelLeft, kRow4, 795, kLineHeight}),
    slider(kFineAdjust, 5, {1080, kRow4, 5775, kSliderThickness}, kFineLevel),
    label(kFineAdjust, 68, "0", {6840, kRow4, 495, kLineHeight}),
};

// ChangeGUITypeAudio: only the single-input card may open the page.
constexpr std::array kCardType1 = {pageAvailable(kPage, true)};
constexpr std::array kCardType2 = {pageAvailable(kPage, false)};

}  // namespace

const PageDefinition kAudioPage{
    .page = kPage,
    .catalogue = kCatalogue,
    .common = {},
    .cardType1 = kCardType1,
    .cardType2 = kCardType2,
};

}  // namespace panelsmith::window
