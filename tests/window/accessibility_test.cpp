// The names a screen reader gives the controls, and the frames read column by column:
// checked against the catalogues they point into and against both layouts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "window/accessibility.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::window {
namespace {

using Key = std::pair<Kind, int>;

// Merges the page and frame catalogues into one map keyed by kind and index, so a test can look a
// control up whichever catalogue it came from; emplace keeps the first row, so on a shared key the
// page row is the one kept.
std::map<Key, CatalogueRow> everyRow() {
    std::map<Key, CatalogueRow> rows;
    for (const CatalogueRow& row : pageCatalogue()) rows.emplace(Key{row.kind, row.index}, row);
    for (const CatalogueRow& row : frameCatalogue()) rows.emplace(Key{row.kind, row.index}, row);
    return rows;
}

// The window model laid out for a card type, without a program behind it.
std::unique_ptr<Form> laidOut(setup::CardType cardType) {
    // Both catalogues are loaded before layout so that ChangeGUIType finds every control it
    // writes; the lookup tables are filled first and then passed to it for the card type.
    auto form = std::make_unique<Form>();
    form->load(pageCatalogue());
    form->load(frameCatalogue());
    LookupTables tables;
    BuildLookupTables(tables);
    ChangeGUIType(*form, cardType, tables);
    return form;
}

// A control counts as shown only when it is visible and every frame above it is shown too, checked
// by recursing up through parents; a negative parent, or one with no frame on the form, ends the
// walk.
bool shown(const Form& form, const Control& control) {
    if (!control.visible()) return false;
    return control.parent() < 0 || !form.has(Kind::Frame, control.parent()) || shown(form, form.fra(control.parent()));
}

// Builds the set of controls that need a spoken name from the catalogue rows, then checks
// spokenNameRows against it: each row names a catalogued control once, and the named keys must
// equal the wanted set exactly, so a missing name and an extra name both fail.
TEST(SpokenNamesTest, EveryControlWithoutACaptionIsNamedByACaptionOfItsOwnFrame) {
    const std::map<Key, CatalogueRow> rows = everyRow();
    std::set<Key> wanted;
    for (const auto& [key, row] : rows) {
        // Sliders, text boxes, lists and command buttons with an empty caption carry no text of
        // their own to be read.
        const bool captionless = row.kind == Kind::Slider || row.kind == Kind::Text || row.kind == Kind::Combo ||
                                 (row.kind == Kind::Command && row.caption.empty());
        if (captionless) wanted.insert(key);
        // Options read their own caption, so what needs a name is the frame that holds the pair.
        if (row.kind == Kind::Option) wanted.insert(Key{Kind::Frame, row.parent});  // its pair's frame
    }

    std::set<Key> named;
    for (const SpokenName& name : spokenNameRows()) {
        const Key key{name.control.kind, name.control.index};
        EXPECT_TRUE(named.insert(key).second) << "named twice: " << controlName(key.first, key.second);
        ASSERT_TRUE(rows.contains(key)) << "no such control: " << controlName(key.first, key.second);
        // A row with no caption control is named by its suffix alone, so the suffix must not be
        // empty.
        if (name.caption == kNoCaption) {
            EXPECT_FALSE(name.suffix.empty()) << key.second;
            continue;
        }
        const auto caption = rows.find(Key{name.caption.kind, name.caption.index});
        ASSERT_NE(caption, rows.end()) << "no caption " << name.caption.index;
        const CatalogueRow& control = rows.at(key);
        // A pair's caption stands beside its frame or inside it.
        const bool ownFrame = caption->second.parent == control.parent ||
                              (key.first == Kind::Frame && caption->second.parent == key.second);
        EXPECT_TRUE(ownFrame) << controlName(key.first, key.second) << " is named from another frame";
        EXPECT_EQ(caption->second.page, control.page) << key.second;
        EXPECT_FALSE(caption->second.caption.empty()) << name.caption.index;
    }
    EXPECT_EQ(named, wanted);
}

struct NameCase {
    ControlId control;
    const char* name;
};

// Compares spokenName on the given form with each expected name, tagging a failure with that name
// so the table entry can be found.
void expectNames(const Form& form, std::span<const NameCase> cases) {
    for (const NameCase& c : cases) EXPECT_EQ(spokenName(form, c.control.kind, c.control.index), c.name) << c.name;
}

// On the single-input layout a name is the caption alone where it is unique, and the caption plus
// its frame's caption where two rows share it, such as the two fault messages told apart by their
// Fault 1 and Fault 2 frames.
TEST(SpokenNamesTest, NamesAreTheRowsCaptionWithItsFrameWhereTwoRowsReadTheSame) {
    const auto form = laidOut(setup::CardType::SingleInput);
    const NameCase cases[] = {
        {names::DefaultSidMessage, "Default SID message"},
        {names::Fault1Message, "Fault message, Fault 1 Conditions"},
        {names::Fault2Message, "Fault message, Fault 2 Conditions"},
        {names::CardId, "Card ID"},
        {names::VideoStandard, "Video standard"},
        {names::PpmMode12, "PPM mode, Bar Graphs 1 and 2"},
        {names::StatusWindowEnable, "Enable, Status Window"},
        {names::Fault1LossOfAudioChannels, "Loss of audio channels, Fault 1 Conditions"},
        {names::StatusLogChannels, "Status log channels"},
        {names::LossOfVideoModeGroup, "Loss of video"},
        {names::Fault1ModeGroup, "Fault mode, Fault 1 Conditions"},
        {names::Fault1Duration, "Fault duration in frames, Fault 1 Conditions"},
        {names::EdhErrorDuration, "EDH error duration in fields"},
        {names::Headroom12, "Headroom, Bar Graphs 1 and 2"},
        {names::ErrorRegionColour34, "Error region colour, Bar Graphs 3 and 4"},
        {names::SourceIdWindowX, "Horizontal, Source ID Window"},
        {names::BarGraphBarsOpacity, "Bars opacity"},
        {names::Fault2VideoInvalid, "Video invalid, Fault 2 Conditions"},
        {names::RestoreDefaultsButton, "Restore factory defaults"},
        {names::InputAButton, "Input A"},
        {names::InputBButton, "Input B"},
        {names::LossOfVideoModeBlack, ""},  // an option speaks its own caption
    };
    expectNames(*form, cases);
}

// In the dual-input layout, per-input settings are prefixed with the input shown, settings kept
// once for both inputs take no prefix, and the card ID boxes state their input in brackets.
TEST(SpokenNamesTest, TheDualInputCardsNamesSayWhichInputTheSettingIsOf) {
    const auto form = laidOut(setup::CardType::DualInput);
    const NameCase inputA[] = {
        {names::DefaultSidMessage, "Input A: Default SID message"},
        {names::Headroom12, "Input A: Reference level, Bar Graphs 1 and 2"},
        {names::NtscSetupPedestalGroup, "Input A: NTSC input pedestal"},
        {names::Fault1Message, "Input A: Fault message, Fault 1 Conditions"},
        {names::StatusWindowVideoStatus, "Input A: Video status"},
        {names::OkRegionColour12, "Input A: OK region colour, Bar Graphs 1 and 2"},
        // Kept once for both inputs.
        {names::VideoInputModeGroup, "Video input mode"},
        {names::CardId, "Card ID (Input A)"},
        {names::InputBCardId, "Card ID (Input B)"},
        {names::StatusLogPollRate, "Poll rate"},
        {names::RestoreDefaultsButton, "Restore factory defaults (Inputs A and B)"},
        {names::InputBButton, "Input B"},
    };
    expectNames(*form, inputA);

    // After switching to input B the same text box reads with the Input B prefix, but the card ID
    // box keeps its fixed Input A name.
    showInputSelected(*form, kInputBButton);
    EXPECT_EQ(spokenName(*form, Kind::Text, names::DefaultSidMessage.index), "Input B: Default SID message");
    EXPECT_EQ(spokenName(*form, Kind::Text, names::CardId.index), "Card ID (Input A)");
}

// For both layouts, every shown control must have a non-empty name and no two shown controls on
// one page may share it; the map key is page and name, so a clash reports both controls.
TEST(SpokenNamesTest, NoTwoControlsShownOnAPageShareAName) {
    for (const setup::CardType cardType : {setup::CardType::SingleInput, setup::CardType::DualInput}) {
        const auto form = laidOut(cardType);
        std::map<std::pair<int, std::string>, ControlId> seen;
        for (const Spoken& spoken : spokenNames(*form)) {
            const Control& control = form->control(spoken.control);
            if (!shown(*form, control)) continue;
            EXPECT_FALSE(spoken.name.empty()) << controlName(spoken.control.kind, spoken.control.index);
            const auto [at, fresh] = seen.emplace(std::make_pair(control.page(), spoken.name), spoken.control);
            EXPECT_TRUE(fresh) << spoken.name << ": " << controlName(spoken.control.kind, spoken.control.index)
                               << " and " << controlName(at->second.kind, at->second.index);
        }
    }
}

// Each frame listed as read by column must be a catalogued frame with a border.
TEST(SpokenNamesTest, FramesReadByColumnExist) {
    const std::map<Key, CatalogueRow> rows = everyRow();
    for (int frame : framesReadByColumn()) {
        ASSERT_TRUE(rows.contains(Key{Kind::Frame, frame})) << frame;
        EXPECT_FALSE(rows.at(Key{Kind::Frame, frame}).borderless) << frame;
    }
}

}  // namespace
}  // namespace panelsmith::window
