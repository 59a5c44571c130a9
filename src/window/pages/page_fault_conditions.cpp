/*
 * Builds the Fault Conditions page: two side-by-side fault frames, each with mode, message, logic
 * and duration rows above a grid of condition check boxes, plus the writes that rearrange them for
 * each card type. FaultControls holds one fault's control indexes and design values, and
 * kConditionBoxes gives every condition box its top and caption on both layouts; fault 2 reuses
 * fault 1's box entries through twin. faultRows turns a FaultControls into catalogue rows in the
 * single-input design state, and faultWrites produces one card type's property writes, with the
 * table's length checked against the writes it makes. Both faults' rows and writes are joined into
 * the page definition.
 */
#include <array>
#include <string_view>

#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// The other rows of each fault are placed inside its frame or inside one of its groups.
constexpr int kPage = pages::FaultConditions;
constexpr int kFault1Frame = names::Fault1ConditionsFrame.index;
constexpr int kFault2Frame = names::Fault2ConditionsFrame.index;

// Box columns inside a fault frame: the left column runs from 240 to 3015 and the right one starts
// at 3120, so a left box stops 105 short of the right column.
constexpr int kLeftColumn = 240;
constexpr int kRightColumn = 3120;
constexpr int kLeftColumnWidth = 2775;
constexpr int kRightColumnWidth = 2175;

// Fault 2's condition box for fault 1's box i: the two frames are numbered towards
// each other, so the indexes of twins add up to the same sum.
constexpr int kTwinSum = names::Fault1ActivePictureEdhErrors.index + names::Fault2ActivePictureEdhErrors.index;
// twin(Fault1ActivePictureEdhErrors) gives Fault2ActivePictureEdhErrors, and twin undoes itself,
// twin(twin(x)) == x; this holds only while both frames keep their numbering in step.
constexpr int twin(int fault1Box) { return kTwinSum - fault1Box; }

// A condition box of fault 1, with its place and caption on each card type. On the
// dual-input card the EDH, audio-format and channel-pair boxes watch single audio
// channels instead; `caption2` is empty where the caption stays.
struct ConditionBox {
    // Fault 1's box; fault 2's comes from twin. top1 and caption1 are the single-input place and
    // text, top2 and caption2 the dual-input ones, and left picks the column and with it the box
    // width.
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
    {names::Fault1VideoInvalid.index, kLeftColumn, 2520, "Video invalid", 1800},
    {names::Fault1ActivePictureEdhErrors.index, kLeftColumn, 2880, "Active picture EDH errors", 2880,
     "Over level, audio 1"},
    {names::Fault1FullFieldEdhErrors.index, kLeftColumn, 3240, "Full field EDH errors", 3240, "Over level, audio 2"},
    {names::Fault1AudioFormatErrors.index, kLeftColumn, 3600, "Audio format errors", 5400, "Silence, audio 4"},
    {names::Fault1PhaseReversal12.index, kLeftColumn, 3960, "Phase reversal, audio 1 and 2", 2160},
    {names::Fault1PhaseReversal34.index, kLeftColumn, 4320, "Phase reversal, audio 3 and 4", 2520},
    {names::Fault1OverLevel12.index, kLeftColumn, 4680, "Over level, audio 1 and 2", 3600, "Over level, audio 3"},
    {names::Fault1OverLevel34.index, kLeftColumn, 5040, "Over level, audio 3 and 4", 3960, "Over level, audio 4"},
    {names::Fault1Silence12.index, kLeftColumn, 5400, "Silence, audio 1 and 2", 4320, "Silence, audio 1"},
    {names::Fault1Silence34.index, kLeftColumn, 5760, "Silence, audio 3 and 4", 4680, "Silence, audio 2"},
    {names::Fault1Mono12.index, kRightColumn, 2520, "Mono, audio 1 and 2", 1800},
    {names::Fault1Mono34.index, kRightColumn, 2880, "Mono, audio 3 and 4", 2160},
    {names::Fault1LossOfVitc.index, kRightColumn, 3240, "Loss of VITC", 2520},
    {names::Fault1LossOfSourceId.index, kRightColumn, 3600, "Loss of source ID", 2880},
    {names::Fault1LossOfProgramRating.index, kRightColumn, 3960, "Loss of program rating", 3240},
    {names::Fault1LossOfClosedCaptioning.index, kRightColumn, 4320, "Loss of closed captioning", 3600},
    {names::Fault1Gpi1Closed.index, kRightColumn, 4680, "GPI1 closed to ground", 3960},
    {names::Fault1Gpi2Closed.index, kRightColumn, 5040, "GPI2 closed to ground", 4320},
    {names::Fault1PictureFreeze.index, kRightColumn, 5400, "Picture freeze", 4680},
    {names::Fault1PictureBlack.index, kRightColumn, 5760, "Picture black", 5040},
}};
// Count of kConditionBoxes entries with a caption2, each adding one caption write per fault: the
// two EDH boxes, audio format errors, and the two over-level and two silence boxes. faultWrites
// sizes its table with it, so adding or removing a caption2 means changing this count.
constexpr int kRelabelledBoxes = 7;

// Box 1 has its own places: 2160 on the single-input card and 5040, as "Silence, audio 3", on the
// dual-input one.
constexpr ConditionBox kLossOfAudio = {names::Fault1LossOfAudio.index, kLeftColumn, 2160, "Loss of audio", 5040,
    "Silence, audio 3"};
// Narrower than either column width, leaving room to the right of the box for the channel list at
// listLeft.
constexpr int kLossOfAudioWidth = 1335;

// Items of the loss-of-audio channel list, in index order.
constexpr std::array<std::string_view, 4> kAudioChannels = {"Channels 1,2", "Channels 3,4", "Channels 1,2 or 3,4",
                                                            "Channels 1,2 and 3,4"};

// The controls of one fault's frame. Fault 2's stand at the same places as fault 1's,
// its channel list excepted.
struct FaultControls {
    int frame;
    std::string_view caption;
    // Frame left edge: 360 for fault 1 and 6000 for fault 2; with the frame's width of 5415, fault
    // 1 ends at 5775.
    int left;
    int modeLabel, modeGroup, enableOption, disableOption;
    int messageLabel, messageBox, messageHint;
    // Starting text of the message box, shown beside the "(15 char max)" hint.
    std::string_view message;
    int logicLabel, logicGroup, orOption, andOption;
    int durationLabel, durationGroup, untilResetOption, framesOption;
    int durationSlider, durationValue;
    // listLeft is the channel list's left inside the frame: 1560 for fault 1, 1680 for fault 2.
    int lossOfAudioBox, lossOfAudioList, listLeft;
    int lossOfAudioTicked;  ///< design value, and what the single-input layout writes
    // Starting tick of the Video invalid box: 1 for fault 1 and 0 for fault 2, while Loss of audio
    // is ticked the other way round.
    int videoInvalidTicked;
    // Makes boxIndex hand out twin indexes for the condition boxes.
    bool fault2;
};

// Fault 1 starts with Video invalid ticked and Loss of audio clear, so its channel list starts
// hidden.
constexpr FaultControls kFault1 = {
    .frame = kFault1Frame, .caption = "Fault 1 Conditions", .left = 360,
    .modeLabel = names::Fault1ModeLabel.index, .modeGroup = names::Fault1ModeGroup.index,
    .enableOption = names::Fault1ModeEnable.index, .disableOption = names::Fault1ModeDisable.index,
    .messageLabel = names::Fault1MessageLabel.index, .messageBox = names::Fault1Message.index,
    .messageHint = names::Fault1MessageLengthNote.index, .message = "VIDEO ERROR",
    .logicLabel = names::Fault1LogicLabel.index, .logicGroup = names::Fault1LogicGroup.index,
    .orOption = names::Fault1LogicOr.index, .andOption = names::Fault1LogicAnd.index,
    .durationLabel = names::Fault1DurationLabel.index, .durationGroup = names::Fault1DurationGroup.index,
    .untilResetOption = names::Fault1DurationUntilReset.index, .framesOption = names::Fault1DurationFrames.index,
    .durationSlider = names::Fault1Duration.index, .durationValue = names::Fault1DurationValue.index,
    .lossOfAudioBox = kLossOfAudio.index,
    .lossOfAudioList = names::Fault1LossOfAudioChannels.index, .listLeft = 1560, .lossOfAudioTicked = 0,
    .videoInvalidTicked = 1, .fault2 = false};

// Fault 2 starts with Loss of audio ticked, so its channel list starts shown; its lossOfAudioBox
// is already the twin of box 1.
constexpr FaultControls kFault2 = {
    .frame = kFault2Frame, .caption = "Fault 2 Conditions", .left = 6000,
    .modeLabel = names::Fault2ModeLabel.index, .modeGroup = names::Fault2ModeGroup.index,
    .enableOption = names::Fault2ModeEnable.index, .disableOption = names::Fault2ModeDisable.index,
    .messageLabel = names::Fault2MessageLabel.index, .messageBox = names::Fault2Message.index,
    .messageHint = names::Fault2MessageLengthNote.index, .message = "AUDIO ERROR",
    .logicLabel = names::Fault2LogicLabel.index, .logicGroup = names::Fault2LogicGroup.index,
    .orOption = names::Fault2LogicOr.index, .andOption = names::Fault2LogicAnd.index,
    .durationLabel = names::Fault2DurationLabel.index, .durationGroup = names::Fault2DurationGroup.index,
    .untilResetOption = names::Fault2DurationUntilReset.index, .framesOption = names::Fault2DurationFrames.index,
    .durationSlider = names::Fault2Duration.index, .durationValue = names::Fault2DurationValue.index,
    .lossOfAudioBox = twin(kLossOfAudio.index),
    .lossOfAudioList = names::Fault2LossOfAudioChannels.index, .listLeft = 1680, .lossOfAudioTicked = 1,
    .videoInvalidTicked = 0, .fault2 = true};

// Maps a fault 1 box index to the given fault's box; for fault 1 it returns the index itself.
constexpr int boxIndex(const FaultControls& f, int fault1Box) { return f.fault2 ? twin(fault1Box) : fault1Box; }

// Row tops (labels) on the single-input card; an option group stands 120 above its label.
constexpr int kGroupRaise = 120;
constexpr int kModeTop = 360;
constexpr int kMessageTop = 720;
constexpr int kLogicTop = 1080;
constexpr int kDurationTop = 1440;
// The duration slider stands 1710 - 1440 = 270 below its label; faultWrites keeps that gap when
// the row moves.
constexpr int kDurationSliderTop = 1710;

// An option pair in its borderless group at Left 1440; the first-named option left.
constexpr std::array<CatalogueRow, 3> optionGroup(int group, int parent, int labelTop, int first,
                                                  std::string_view firstCaption, int second,
                                                  std::string_view secondCaption, bool firstChosen) {
    // Builds the group row in the fault's frame, with its two options inside the group 1200 apart;
    // exactly one is chosen, since the second takes !firstChosen. The group's top is the label's
    // top less 120: for the mode row, 360 - 120 = 240.
    const Place in{kPage, group};
    return {{
        design::group({kPage, parent}, group, {1440, labelTop - kGroupRaise, 2295, kGroupHeight}),
        option(in, first, firstCaption, {120, 120, 975, kLineHeight}, firstChosen),
        option(in, second, secondCaption, {1320, 120, 975, kLineHeight}, !firstChosen),
    }};
}

constexpr CatalogueRow rowLabel(const FaultControls& f, int index, int top, std::string_view caption) {
    // Label at the frame's left of 240, 1095 wide, ahead of the groups at 1440 and the message box
    // at 1560.
    return label({kPage, f.frame}, index, caption, {240, top, 1095, kLineHeight});
}

// One fault's frame in its design state, the single-input layout.
constexpr auto faultRows(const FaultControls& f) {
    // Head rows come first, led by the frame itself, then the three option groups, then the 20
    // boxes. Enable and Or start chosen, duration starts on "# frames", and the slider starts at
    // 30 of 1 to 254.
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
    // Each kConditionBoxes entry fills the slot at its own position, so all 20 slots are set; only
    // Video invalid takes a tick from the fault, and every other box starts clear.
    for (std::size_t i = 0; i < kConditionBoxes.size(); ++i) {
        const ConditionBox& box = kConditionBoxes[i];
        const bool left = box.left == kLeftColumn;
        boxes[i] = check(in, boxIndex(f, box.index), box.caption1,
                         {box.left, box.top1, left ? kLeftColumnWidth : kRightColumnWidth, kLineHeight},
                         box.index == names::Fault1VideoInvalid.index ? f.videoInvalidTicked : 0);
    }
    return join(head,
                optionGroup(f.modeGroup, f.frame, kModeTop, f.enableOption, "Enable", f.disableOption, "Disable", true),
                optionGroup(f.logicGroup, f.frame, kLogicTop, f.orOption, "Or", f.andOption, "And", true),
                optionGroup(f.durationGroup, f.frame, kDurationTop, f.untilResetOption, "Until reset",
                            f.framesOption, "# frames", false),
                boxes);
}

// Fault 1's rows come before fault 2's.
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
// Example: the dual-input height is 6255 - 360 = 5895, and the duration row moves to 1440 - 360 =
// 1080, the logic row's old top, so the duration rows fill the freed slot.
constexpr Places kPlaces1 = {6255, true, kDurationTop};
constexpr Places kPlaces2 = {5895, false, kDurationTop - 360};

// The writes for one fault in ChangeGUITypeFaultConditions. On the single-input card the
// "Loss of audio" box gets its design value first (its click shows or hides the list),
// then the list's visibility is written outright.
template <int CardType>
constexpr auto faultWrites(const FaultControls& f) {
    constexpr bool single = CardType == 1;
    constexpr Places places = single ? kPlaces1 : kPlaces2;
    // kHead counts the writes before the box loop: seven place and visibility writes, the box's
    // Value (single-input only), its Top, its Caption and the list's Visible, giving 11 or 10. The
    // table is 11 + 20 + 7 = 38 writes on the single-input card and 37 on the dual-input one.
    constexpr std::size_t kHead = single ? 11 : 10;
    std::array<PropertyWrite, kHead + kConditionBoxes.size() + kRelabelledBoxes> out{};
    std::size_t at = 0;
    out[at++] = {K::Frame, f.frame, P::Height, places.frameHeight};
    out[at++] = {K::Label, f.logicLabel, P::Visible, places.logicShown ? 1 : 0};
    out[at++] = {K::Frame, f.logicGroup, P::Visible, places.logicShown ? 1 : 0};
    out[at++] = {K::Label, f.durationLabel, P::Top, places.durationTop};
    // The group stays 120 above its label and the slider and value 270 below it: on the dual-input
    // card that is 960 and 1350 against a label at 1080.
    out[at++] = {K::Frame, f.durationGroup, P::Top, places.durationTop - kGroupRaise};
    out[at++] = {K::Slider, f.durationSlider, P::Top, places.durationTop + (kDurationSliderTop - kDurationTop)};
    out[at++] = {K::Label, f.durationValue, P::Top, places.durationTop + (kDurationSliderTop - kDurationTop)};
    if (single) out[at++] = {K::Check, f.lossOfAudioBox, P::Value, f.lossOfAudioTicked};
    out[at++] = {K::Check, f.lossOfAudioBox, P::Top, single ? kLossOfAudio.top1 : kLossOfAudio.top2};
    // Caption writes carry 0 as their number and the text after it. Both layouts write the
    // caption, so switching back restores "Loss of audio".
    out[at++] = {K::Check, f.lossOfAudioBox, P::Caption, 0, single ? kLossOfAudio.caption1 : kLossOfAudio.caption2};
    // On the single-input card the list shows exactly when the box's design tick is 1, which is
    // fault 2; the dual-input card always hides it.
    out[at++] = {K::Combo, f.lossOfAudioList, P::Visible, single ? f.lossOfAudioTicked : 0};
    // Every box gets its Top on both card types. Only the seven with a caption2 get a Caption,
    // written on both so that each switch sets the caption of the layout it goes to.
    for (const ConditionBox& box : kConditionBoxes) {
        const int index = boxIndex(f, box.index);
        out[at++] = {K::Check, index, P::Top, single ? box.top1 : box.top2};
        if (!box.caption2.empty())
            out[at++] = {K::Check, index, P::Caption, 0, single ? box.caption1 : box.caption2};
    }
    // Reaching this throw during constant evaluation is not a constant expression, so a kHead or
    // kRelabelledBoxes that leaves slots unwritten stops the build instead of leaving default
    // writes in the table.
    if (at != out.size()) throw "every write of the table is filled";
    return out;
}

// For each card type, fault 1's writes come before fault 2's.
constexpr auto kCardType1 = join(faultWrites<1>(kFault1), faultWrites<1>(kFault2));
constexpr auto kCardType2 = join(faultWrites<2>(kFault1), faultWrites<2>(kFault2));

}  // namespace

// common is empty; each card-type table carries all the writes for its layout.
const PageDefinition kFaultConditionsPage{
    .page = kPage, .catalogue = kCatalogue, .common = {}, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
