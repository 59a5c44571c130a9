#include <array>
#include <string_view>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

constexpr int kPage = 6;
constexpr int kFault1Frame = 40;
constexpr int kFault2Frame = 41;

constexpr int kLeftColumn = 240;
constexpr int kRightColumn = 3120;
constexpr int kLeftColumnWidth = 2775;
constexpr int kRightColumnWidth = 2175;

// Fault 2's condition box for fault 1's box i: the two frames are numbered towards
// each other.
constexpr int twin(int fault1Box) { return 41 - fault1Box; }

// A condition box of fault 1, with its place and caption on each card type. On the
// dual-input card the EDH, audio-format and channel-pair boxes watch single audio
// channels instead; `caption2` is empty where the caption stays.
struct ConditionBox {
    int index;
    int left;
    int top1;
    std::string_view caption1;
    int top2;
    std::string_view caption2 = {};
};

// In the order the layout writes them. "Loss of audio" (box 1) carries a channel list
// and is written on its own before these.
constexpr std::array<ConditionBox, 20> kConditionBoxes = {{
    {20, kLeftColumn, 2520, "Video invalid", 1800},
    {0, kLeftColumn, 2880, "Active picture EDH errors", 2880, "Over level, audio 1"},
    {2, kLeftColumn, 3240, "Full field EDH errors", 3240, "Over level, audio 2"},
    {3, kLeftColumn, 3600, "Audio format errors", 5400, "Silence, audio 4"},
    {4, kLeftColumn, 3960, "Phase reversal, audio 1 and 2", 2160},
    {5, kLeftColumn, 4320, "Phase reversal, audio 3 and 4", 2520},
    {6, kLeftColumn, 4680, "Over level, audio 1 and 2", 3600, "Over level, audio 3"},
    {7, kLeftColumn, 5040, "Over level, audio 3 and 4", 3960, "Over level, audio 4"},
    {8, kLeftColumn, 5400, "Silence, audio 1 and 2", 4320, "Silence, audio 1"},
    {9, kLeftColumn, 5760, "Silence, audio 3 and 4", 4680, "Silence, audio 2"},
    {10, kRightColumn, 2520, "Mono, audio 1 and 2", 1800},
    {11, kRightColumn, 2880, "Mono, audio 3 and 4", 2160},
    {12, kRightColumn, 3240, "Loss of VITC", 2520},
    {13, kRightColumn, 3600, "Loss of source ID", 2880},
    {14, kRightColumn, 3960, "Loss of program rating", 3240},
    {15, kRightColumn, 4320, "Loss of closed captioning", 3600},
    {16, kRightColumn, 4680, "GPI1 closed to ground", 3960},
    {17, kRightColumn, 5040, "GPI2 closed to ground", 4320},
    {18, kRightColumn, 5400, "Picture freeze", 4680},
    {19, kRightColumn, 5760, "Picture black", 5040},
}};
constexpr int kRelabelledBoxes = 7;

constexpr ConditionBox kLossOfAudio = {1, kLeftColumn, 2160, "Loss of audio", 5040, "Silence, audio 3"};
constexpr int kLossOfAudioWidth = 1335;

constexpr std::array<std::string_view, 4> kAudioChannels = {"Channels 1,2", "Channels 3,4", "Channels 1,2 or 3,4",
                                                            "Channels 1,2 and 3,4"};

// The controls of one fault's frame. Fault 2's stand at the same places as fault 1's,
// its channel list excepted.
struct FaultControls {
    int frame;
    std::string_view caption;
    int left;
    int modeLabel, modeGroup, enableOption, disableOption;
    int messageLabel, messageBox, messageHint;
    std::string_view message;
    int logicLabel, logicGroup, orOption, andOption;
    int durationLabel, durationGroup, untilResetOption, framesOption;
    int durationSlider, durationValue;
    int lossOfAudioBox, lossOfAudioList, listLeft;
    int lossOfAudioTicked;  ///< design value, and what the single-input layout writes
    int videoInvalidTicked;
    bool fault2;
};

constexpr FaultControls kFault1 = {
    .frame = kFault1Frame, .caption = "Fault 1 Conditions", .left = 360,
    .modeLabel = 150, .modeGroup = 43, .enableOption = 43, .disableOption = 42,
    .messageLabel = 151, .messageBox = 0, .messageHint = 183, .message = "VIDEO ERROR",
    .logicLabel = 206, .logicGroup = 66, .orOption = 68, .andOption = 69,
    .durationLabel = 152, .durationGroup = 42, .untilResetOption = 40, .framesOption = 41,
    .durationSlider = 54, .durationValue = 153,
    .lossOfAudioBox = kLossOfAudio.index, .lossOfAudioList = 19, .listLeft = 1560, .lossOfAudioTicked = 0,
    .videoInvalidTicked = 1, .fault2 = false};

constexpr FaultControls kFault2 = {
    .frame = kFault2Frame, .caption = "Fault 2 Conditions", .left = 6000,
    .modeLabel = 157, .modeGroup = 44, .enableOption = 44, .disableOption = 45,
    .messageLabel = 156, .messageBox = 1, .messageHint = 184, .message = "AUDIO ERROR",
    .logicLabel = 208, .logicGroup = 67, .orOption = 71, .andOption = 70,
    .durationLabel = 155, .durationGroup = 45, .untilResetOption = 47, .framesOption = 46,
    .durationSlider = 55, .durationValue = 154,
    .lossOfAudioBox = twin(kLossOfAudio.index), .lossOfAudioList = 20, .listLeft = 1680, .lossOfAudioTicked = 1,
    .videoInvalidTicked = 0, .fault2 = true};

constexpr int boxIndex(const FaultControls& f, int fault1Box) { return f.fault2 ? twin(fault1Box) : fault1Box; }

// Row tops (labels) on the single-input card; an option group stands 120 above its label.
constexpr int kGroupRaise = 120;
constexpr int kModeTop = 360;
constexpr int kMessageTop = 720;
constexpr int kLogicTop = 1080;
constexpr int kDurationTop = 1440;
constexpr int kDurationSliderTop = 1710;

// An option pair in its borderless group at Left 1440; the first-named option left.
constexpr std::array<CatalogueRow, 3> optionGroup(int group, int parent, int labelTop, int first,
                                                  std::string_view firstCaption, int second,
                                                  std::string_view secondCaption, bool firstChosen) {
    const Place in{kPage, group};
    return {{
        design::group({kPage, parent}, group, {1440, labelTop - kGroupRaise, 2295, kGroupHeight}),
        option(in, first, firstCaption, {120, 120, 975, kLineHeight}, firstChosen),
        option(in, second, secondCaption, {1320, 120, 975, kLineHeight}, !firstChosen),
    }};
}

constexpr CatalogueRow rowLabel(const FaultControls& f, int index, int top, std::string_view caption) {
    return label({kPage, f.frame}, index, caption, {240, top, 1095, kLineHeight});
}

// One fault's frame in its design state, the single-input layout.
constexpr auto faultRows(const FaultControls& f) {
    const Place in{kPage, f.frame};
    const CatalogueRow lossOfAudioList =
        list(in, f.lossOfAudioList, {f.listLeft, 2070, 1935, kListHeight}, kAudioChannels);
    const std::array<CatalogueRow, 11> head = {{
        frame({kPage}, f.frame, f.caption, {f.left, 600, 5415, 6255}),
        rowLabel(f, f.modeLabel, kModeTop, "Fault mode"),
        rowLabel(f, f.messageLabel, kMessageTop, "Fault message"),
        textBox(in, f.messageBox, f.message, {1560, 660, 2655, 285}),
        label(in, f.messageHint, "(15 char max)", {4320, kMessageTop, 975, kLineHeight}),
        rowLabel(f, f.logicLabel, kLogicTop, "Fault logic"),
        rowLabel(f, f.durationLabel, kDurationTop, "Fault duration"),
        slider(in, f.durationSlider, {240, kDurationSliderTop, 4095, kSliderThickness}, {1, 254, 30, 10}),
        label(in, f.durationValue, "30 frames", {4320, kDurationSliderTop, 975, kLineHeight}),
        check(in, f.lossOfAudioBox, kLossOfAudio.caption1,
              {kLossOfAudio.left, kLossOfAudio.top1, kLossOfAudioWidth, kLineHeight}, f.lossOfAudioTicked),
        // Shown exactly while its box is ticked, on the single-input card.
        f.lossOfAudioTicked == 0 ? hidden(lossOfAudioList) : lossOfAudioList,
    }};
    std::array<CatalogueRow, 20> boxes{};
    for (std::size_t i = 0; i < kConditionBoxes.size(); ++i) {
        const ConditionBox& box = kConditionBoxes[i];
        const bool left = box.left == kLeftColumn;
        boxes[i] = check(in, boxIndex(f, box.index), box.caption1,
                         {box.left, box.top1, left ? kLeftColumnWidth : kRightColumnWidth, kLineHeight},
                         box.index == 20 ? f.videoInvalidTicked : 0);
    }
    return join(head,
                optionGroup(f.modeGroup, f.frame, kModeTop, f.enableOption, "Enable", f.disableOption, "Disable", true),
                optionGroup(f.logicGroup, f.frame, kLogicTop, f.orOption, "Or", f.andOption, "And", true),
                optionGroup(f.durationGroup, f.frame, kDurationTop, f.untilResetOption, "Until reset",
                            f.framesOption, "# frames", false),
                boxes);
}

constexpr auto kCatalogue = join(faultRows(kFault1), faultRows(kFault2));

using K = Kind;
using P = Prop;

// Where the rows above the condition boxes stand on each card type. The dual-input
// card has no fault logic; the rows below it move up by 360.
struct Places {
    int frameHeight;
    bool logicShown;
    int durationTop;
};
constexpr Places kPlaces1 = {6255, true, kDurationTop};
constexpr Places kPlaces2 = {5895, false, kDurationTop - 360};

// The writes for one fault in ChangeGUITypeFaultConditions. On the single-input card the
// "Loss of audio" box gets its design value first (its click shows or hides the list),
// then the list's visibility is written outright.
template <int CardType>
constexpr auto faultWrites(const FaultControls& f) {
    constexpr bool single = CardType == 1;
    constexpr Places places = single ? kPlaces1 : kPlaces2;
    constexpr std::size_t kHead = single ? 11 : 10;
    std::array<PropertyWrite, kHead + kConditionBoxes.size() + kRelabelledBoxes> out{};
    std::size_t at = 0;
    out[at++] = {K::Frame, f.frame, P::Height, places.frameHeight};
    out[at++] = {K::Label, f.logicLabel, P::Visible, places.logicShown ? 1 : 0};
    out[at++] = {K::Frame, f.logicGroup, P::Visible, places.logicShown ? 1 : 0};
    out[at++] = {K::Label, f.durationLabel, P::Top, places.durationTop};
    out[at++] = {K::Frame, f.durationGroup, P::Top, places.durationTop - kGroupRaise};
    out[at++] = {K::Slider, f.durationSlider, P::Top, places.durationTop + (kDurationSliderTop - kDurationTop)};
    out[at++] = {K::Label, f.durationValue, P::Top, places.durationTop + (kDurationSliderTop - kDurationTop)};
    if (single) out[at++] = {K::Check, f.lossOfAudioBox, P::Value, f.lossOfAudioTicked};
    out[at++] = {K::Check, f.lossOfAudioBox, P::Top, single ? kLossOfAudio.top1 : kLossOfAudio.top2};
    out[at++] = {K::Check, f.lossOfAudioBox, P::Caption, 0, single ? kLossOfAudio.caption1 : kLossOfAudio.caption2};
    out[at++] = {K::Combo, f.lossOfAudioList, P::Visible, single ? f.lossOfAudioTicked : 0};
    for (const ConditionBox& box : kConditionBoxes) {
        const int index = boxIndex(f, box.index);
        out[at++] = {K::Check, index, P::Top, single ? box.top1 : box.top2};
        if (!box.caption2.empty())
            out[at++] = {K::Check, index, P::Caption, 0, single ? box.caption1 : box.caption2};
    }
    if (at != out.size()) throw "every write of the table is filled";
    return out;
}

constexpr auto kCardType1 = join(faultWrites<1>(kFault1), faultWrites<1>(kFault2));
constexpr auto kCardType2 = join(faultWrites<2>(kFault1), faultWrites<2>(kFault2));

}  // namespace

const PageDefinition kFaultConditionsPage{
    .page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
