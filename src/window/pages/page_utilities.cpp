/*
 * Lays out the utilities page: the status log and fault log frames with their option pairs, the
 * poll-rate slider, the card ID rows and the restore button. A common table is given beside the
 * type tables. It selects the page, sets the hidden channel list to both channels, keeps that list
 * hidden and narrows the status log frame. Type 2 adds "(Inputs A and B)" to the log and restore
 * captions, shows the Input B card ID row and shifts the Input A box and note to line up with it.
 * Type 1 writes the single-input captions and places back.
 */
#include <array>
#include <string_view>

#include "window/frame.h"
#include "window/pages/design_rows.h"
#include "window/pages/pages.h"

namespace panelsmith::window {

namespace {

using namespace design;

// Page number that every Place on this page starts from.
constexpr int kPage = pages::Utilities;
constexpr Place kOnPage{kPage};
// Place inside the status log frame.
constexpr Place kStatusLog{kPage, names::StatusLogFrame.index};
// Place inside the status log option group, where Enable and Disable sit.
constexpr Place kStatusLogChoice{kPage, names::StatusLogGroup.index};
// Place inside the fault log frame.
constexpr Place kFaultLog{kPage, names::FaultLogFrame.index};
// Place inside the fault log option group.
constexpr Place kFaultLogChoice{kPage, names::FaultLogGroup.index};
// Place inside the event stamp option group, whose Free run and VITC options sit at 120 and 1200.
constexpr Place kStampMode{kPage, names::FaultLogEventStampGroup.index};

// Entries of the status log channel list, which is hidden at design and hidden again by the common
// table.
constexpr std::array<std::string_view, 3> kLogChannels = {"Log channel A only", "Log channel B only",
                                                         "Log channels A and B"};
// List index of "Log channels A and B", the third of the three entries; the common table writes it
// into the hidden channel list.
constexpr int kBothChannels = 2;

// The design is the single-input layout; the Input B card ID row belongs to the
// dual-input card only.
constexpr std::array kCatalogue = {
    frame(kOnPage, names::StatusLogFrame.index, "Status Log", {360, 600, kStatusLogWide, 1215}),
    label(kStatusLog, names::StatusLogLabel.index, "Status log", {240, 360, 855, kLineHeight}),
    group(kStatusLog, names::StatusLogGroup.index, {1140, 240, 2175, kGroupHeight}),
    option(kStatusLogChoice, names::StatusLogEnable.index, "Enable", {120, 120, 855, kLineHeight}, false),
    option(kStatusLogChoice, names::StatusLogDisable.index, "Disable", {1080, 120, 975, kLineHeight}, true),
    hidden(list(kStatusLog, names::StatusLogChannels.index, {3360, 300, 2055, kListHeight}, kLogChannels)),
    label(kStatusLog, names::StatusLogPollRateLabel.index, "Poll rate", {240, 720, 855, kLineHeight}),
    withoutTicks(
        slider(kStatusLog, names::StatusLogPollRate.index, {1200, 720, 1935, kSliderThickness}, {1, 60, 1, 5})),
    label(kStatusLog, names::StatusLogPollRateValue.index, "1 minutes", {3120, 720, 1215, kLineHeight}),

    frame(kOnPage, names::FaultLogFrame.index, "Fault Log", {360, 2040, kStatusLogNarrow, 1215}),
    label(kFaultLog, names::FaultLogLabel.index, "Fault log", {240, 360, 1455, kLineHeight}),
    group(kFaultLog, names::FaultLogGroup.index, {1800, 240, 2175, kGroupHeight}),
    option(kFaultLogChoice, names::FaultLogEnable.index, "Enable", {120, 120, 975, kLineHeight}, false),
    option(kFaultLogChoice, names::FaultLogDisable.index, "Disable", {1200, 120, 975, kLineHeight}, true),
    label(kFaultLog, names::FaultLogEventStampLabel.index, "Event stamp mode", {240, 720, 1455, kLineHeight}),
    group(kFaultLog, names::FaultLogEventStampGroup.index, {1800, 600, 2055, kGroupHeight}),
    option(kStampMode, names::FaultLogEventStampFreeRun.index, "Free run", {120, 120, 975, kLineHeight}, true),
    option(kStampMode, names::FaultLogEventStampVitc.index, "VITC", {1200, 120, 855, kLineHeight}, false),

    label(kOnPage, names::CardIdLabel.index, "Card ID", {360, 3600, 1575, kLineHeight}),
    textBox(kOnPage, names::CardId.index, "Z410QRL", {1080, 3540, 2655, 285}),
    label(kOnPage, names::CardIdLengthNote.index, "(15 char max)", {3840, 3600, 975, kLineHeight}),
    hidden(label(kOnPage, names::InputBCardIdLabel.index, "Card ID (Input B)", {360, 3960, 1575, kLineHeight})),
    hidden(textBox(kOnPage, names::InputBCardId.index, "Z411QRL-PX (B)", {2160, 3900, 2655, 285})),
    hidden(label(kOnPage, names::InputBCardIdLengthNote.index, "(15 char max)", {4920, 3960, 975, kLineHeight})),

    button(kOnPage, names::RestoreDefaultsButton.index, "Restore factory defaults", {7680, 720, 3735, 375}),
    // "Upgrade" has no action; it never shows.
    hidden(button(kOnPage, names::UpgradeButton.index, "Upgrade", {7680, 1200, 3735, 375})),
};

using K = Kind;
using P = Prop;

// ChangeGUITypeUtilities. The page is selected before its controls move sideways; the
// layout switch selects its own first page afterwards.
constexpr std::array kCommon = {
    selectPage(kPage),
    write(names::StatusLogChannels, P::ListIndex, kBothChannels),
    write(names::StatusLogChannels, P::Visible, 0),
    write(names::StatusLogFrame, P::Width, kStatusLogNarrow),
};

// Single-input layout: plain captions, the card ID box and note back at 1080 and 3840 as in the
// catalogue, and the Input B row hidden. Type 2 moves the box and note to 2160 and 4920, the Left
// values of the Input B box and note, so the two card ID rows line up.
constexpr std::array kCardType1 = {
    caption(names::StatusLogFrame, "Status Log"),
    caption(names::FaultLogFrame, "Fault Log"),
    caption(names::RestoreDefaultsButton, "Restore factory defaults"),
    caption(names::CardIdLabel, "Card ID"),
    write(names::CardId, P::Left, 1080),
    write(names::CardIdLengthNote, P::Left, 3840),
    write(names::InputBCardIdLabel, P::Visible, 0),
    write(names::InputBCardId, P::Visible, 0),
    write(names::InputBCardIdLengthNote, P::Visible, 0),
};

// The log settings and the restore cover both inputs of the dual-input card; each
// input has its own card ID.
constexpr std::array kCardType2 = {
    caption(names::StatusLogFrame, "Status Log (Inputs A and B)"),
    caption(names::FaultLogFrame, "Fault Log (Inputs A and B)"),
    caption(names::RestoreDefaultsButton, "Restore factory defaults (Inputs A and B)"),
    caption(names::CardIdLabel, "Card ID (Input A)"),
    write(names::CardId, P::Left, 2160),
    write(names::CardIdLengthNote, P::Left, 4920),
    write(names::InputBCardIdLabel, P::Visible, 1),
    write(names::InputBCardId, P::Visible, 1),
    write(names::InputBCardIdLengthNote, P::Visible, 1),
};

}  // namespace

// Joins the catalogue, the common writes and the two type tables.
const PageDefinition kUtilitiesPage{
    .page = kPage, .catalogue = kCatalogue, .common = kCommon, .cardType1 = kCardType1, .cardType2 = kCardType2};

}  // namespace panelsmith::window
