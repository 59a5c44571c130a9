#include "app/setting_names.h"
#include "app/texts.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/program_fixture.h"
#include "formats/image_fields.h"
#include "window/control_names.h"
#include "window/form.h"
#include "window/slider_labels.h"

namespace panelsmith::app {
namespace {

using setup::CardType;
using setup::InputBlock;
using setup::testing::Image;
using setup::testing::ImageField;
using setup::testing::images;
using window::Kind;

// Every field of every image has its own name: two fields of one image never share it.
TEST(SettingNames, EveryFieldOfEveryImageHasANameOfItsOwn) {
    for (const Image& image : images()) {
        SCOPED_TRACE(image.name);
        std::map<std::string, std::string_view> named;
        for (const ImageField& f : image.fields) {
            EXPECT_NE(findSettingName(f.refusal.field), nullptr) << f.refusal.field;
            const auto [at, fresh] = named.emplace(settingName(f.refusal), f.refusal.field);
            EXPECT_TRUE(fresh) << f.refusal.field << " and " << at->second << " are both \"" << at->first << "\"";
        }
    }
}

// The frame of a control as the window shows it: the nearest frame with a caption, or
// the page for a control directly on it.
std::string shownFrame(const window::Form& form, const window::Control& control) {
    int parent = control.parent();
    while (parent >= 0 && form.fra(parent).caption().empty()) parent = form.fra(parent).parent();
    return parent >= 0 ? form.fra(parent).caption() : form.pageCaption(control.page());
}

// The captions shown within a frame (its option groups included), labels and controls.
std::vector<std::string> captionsIn(const window::Form& form, const std::string& frame, int page) {
    std::vector<std::string> captions;
    for (Kind kind : {Kind::Label, Kind::Option, Kind::Check})
        for (int index : form.indexes(kind)) {
            const window::Control& c = form.control(kind, index);
            if (c.page() == page && !c.caption().empty() && shownFrame(form, c) == frame)
                captions.push_back(c.caption());
        }
    return captions;
}

// The name is the window's own: the frame is the one that holds the field's control in
// its card type's layout, and the caption begins with a caption shown in that frame (a
// colour button's row, a loss-of-audio box, a latch's row label).
TEST(SettingNames, NameTheSettingAsTheWindowShowsIt) {
    for (const Image& image : images()) {
        SCOPED_TRACE(image.name);
        fakes::ProgramFixture fixture;
        ASSERT_EQ(fixture.showDefaults(image.cardType), setup::ImageResult::Ok);
        const window::Form& form = fixture.form();
        for (const ImageField& f : image.fields) {
            const SettingName* name = findSettingName(f.refusal.field);
            if (name == nullptr) continue;  // reported by the test above
            SCOPED_TRACE(std::string(f.refusal.field));
            const window::Control& control = form.control(f.kind, f.control);
            const std::string frame = shownFrame(form, control);
            EXPECT_EQ(name->frameFor(image.cardType), frame);
            const std::string_view caption = name->captionFor(image.cardType);
            bool shown = false;
            for (const std::string& c : captionsIn(form, frame, control.page())) shown = shown || caption.starts_with(c);
            EXPECT_TRUE(shown) << "no caption in \"" << frame << "\" begins \"" << caption << "\"";
        }
    }
}

// The names are read from the window: each way a row is captioned, in both layouts,
// where the dual-input layout moves and rewords rows, and the few worded apart.
TEST(SettingNames, ReadEachKindOfRowFromTheWindow) {
    struct Case {
        const char* field;
        CardType cardType;
        const char* name;
    };
    constexpr auto single = CardType::SingleInput;
    constexpr auto dual = CardType::DualInput;
    const Case cases[] = {
        {"Fault1PictureFreeze", single, "Picture freeze, Fault 1 Conditions"},     // a check box's own caption
        {"AudioOverLevel", single, "Audio over level, Fault Levels and Durations"},  // a slider's spoken label
        {"PhaseBarGraphs34Y", dual, "Vertical, Phase Bar Graphs 3 and 4"},
        {"OkRegionColourCode12", single, "OK region colour, Bar Graphs 1 and 2"},  // a swatch's
        {"SwapChannels34", single, "Swap channels, Channels 3 and 4"},             // the label left of a pair
        {"AudioSource", single, "Audio source, Audio"},                            // ... of a list
        {"DefaultSidMessage", dual, "Default SID message, SID Settings"},          // ... of a text box
        {"VitcWindowEnable", single, "Enable, VITC Time Code Window"},             // the caption over a column
        {"Fault2WindowBlink", dual, "Blink, Fault 2 Message Window"},
        // The dual-input layout moves rows and rewords captions and frames.
        {"TextWindowBackgroundColour", dual, "Background colour, All Text Windows"},
        {"LossOfVideoMode", dual, "Loss of video, Video Settings"},
        {"FaultLogEnable", single, "Fault log, Fault Log"},
        {"FaultLogEnable", dual, "Fault log, Fault Log (Inputs A and B)"},
        {"CardIdInputB", dual, "Card ID (Input B), Utilities"},
        // Worded apart from their rows.
        {"OkRegionColour34", dual, "OK region custom colour, Bar Graphs 3 and 4"},
        {"Fault2LossOfAudio34", single, "Loss of audio (Channels 3,4), Fault 2 Conditions"},
        {"StatusLogChannel", dual, "Status log channels, Status Log (Inputs A and B)"},
    };
    for (const Case& c : cases) EXPECT_EQ(settingName({.field = c.field, .cardType = c.cardType}), c.name) << c.field;
}

TEST(SettingNames, NamesTheInputOnTheDualInputCardOnly) {
    struct Case {
        setup::Refusal refusal;
        const char* name;
    };
    const Case cases[] = {
        {{.field = "AudioOverLevel", .cardType = CardType::SingleInput}, "Audio over level, Fault Levels and Durations"},
        {{.field = "AudioOverLevel", .cardType = CardType::DualInput, .input = InputBlock::A},
         "Input A: Audio over level, Fault Levels and Durations"},
        {{.field = "AudioOverLevel", .cardType = CardType::DualInput, .input = InputBlock::B},
         "Input B: Audio over level, Fault Levels and Durations"},
        // The dual-input layout words the common settings its own way.
        {{.field = "StatusLogPollRate", .cardType = CardType::SingleInput}, "Poll rate, Status Log"},
        {{.field = "StatusLogPollRate", .cardType = CardType::DualInput}, "Poll rate, Status Log (Inputs A and B)"},
        {{.field = "CardId", .cardType = CardType::SingleInput}, "Card ID, Utilities"},
        {{.field = "CardId", .cardType = CardType::DualInput}, "Card ID (Input A), Utilities"},
    };
    for (const Case& c : cases) EXPECT_EQ(settingName(c.refusal), c.name);
}

// The boxes give the value and the range as the window's value labels write them, in
// the card type's own units; a text counts its characters; a stored value no label can
// write (past the frames table) is named as stored.
TEST(SettingNames, RefusalBoxesGiveTheValueAndTheRangeInTheWindowsUnits) {
    using window::names::AudioOverLevel;
    using window::names::AudioPhaseReversalLevel;
    using window::names::ErrorRegionLevel12;
    using window::names::Headroom12;
    using window::names::LossOfClosedCaptioningDuration;
    using window::names::PictureFreezeDuration;
    using window::names::VitcLine525;
    struct Case {
        const char* name;
        setup::Refusal refusal;
        bool send;  // the send check's box, else the box of a setup not loaded
        const char* box;
    };
    constexpr auto single = CardType::SingleInput;
    constexpr auto dual = CardType::DualInput;
    const Case cases[] = {
        {"Format10FreezeBelowItsSlider",
         {.field = "PictureFreezeDuration", .cardType = single, .value = 0, .lowest = 1, .highest = 225,
          .slider = PictureFreezeDuration.index},
         false,
         "Configuration not loaded.  The setting \"Picture freeze duration, Fault Levels and Durations\" holds a value "
         "(2 frames) that QRL Panelsmith cannot show (it shows 6 frames to 902 frames)."},
        {"Format10PhaseReversalLevel",
         {.field = "AudioPhaseReversalLevel", .cardType = single, .value = 120, .lowest = 50, .highest = 100,
          .slider = AudioPhaseReversalLevel.index},
         false,
         "Configuration not loaded.  The setting \"Audio phase reversal level, Fault Levels and Durations\" holds a "
         "value (1.20) that QRL Panelsmith cannot show (it shows 0.50 to 1.00)."},
        // The single-input layout's headroom in decibels; the builds of format 10 and 11
        // share its labels.
        {"SingleInputHeadroomPastAByte",
         {.field = "Headroom12", .cardType = single, .value = 256, .lowest = 0, .highest = 255,
          .slider = Headroom12.index},
         true,
         "Cannot send configuration.  The setting \"Headroom, Bar Graphs 1 and 2\" holds a value (256 dB) that this "
         "card's setup format cannot store (it stores 0 dB to 255 dB)."},
        {"SingleInputRegionLevel",
         {.field = "ErrorRegionLevel12", .cardType = single, .value = 0, .lowest = -256, .highest = -1,
          .slider = ErrorRegionLevel12.index},
         true,
         "Cannot send configuration.  The setting \"Error region, Bar Graphs 1 and 2\" holds a value (0 dB FS) that "
         "this card's setup format cannot store (it stores -256 dB FS to -1 dB FS)."},
        {"InputBFreezePastTheFramesTable",
         {.field = "PictureFreezeDuration", .cardType = dual, .input = InputBlock::B, .value = 200, .lowest = 0,
          .highest = 139, .slider = PictureFreezeDuration.index},
         false,
         "Configuration not loaded.  The setting \"Input B: Picture freeze duration, Fault Levels and Durations\" "
         "holds a stored value of 200, outside what the window can show (it shows 6 frames to 9000 frames)."},
        {"InputAOverLevelInDecibelsRelative",
         {.field = "AudioOverLevel", .cardType = dual, .input = InputBlock::A, .value = 90, .lowest = 0,
          .highest = 80, .slider = AudioOverLevel.index},
         false,
         "Configuration not loaded.  The setting \"Input A: Audio over level, Fault Levels and Durations\" holds a "
         "value (22.50 dBr) that QRL Panelsmith cannot show (it shows 0.00 dBr to 20.00 dBr)."},
        {"InputBClosedCaptioningInSeconds",
         {.field = "LossOfClosedCaptioningDuration", .cardType = dual, .input = InputBlock::B, .value = 0,
          .lowest = 1, .highest = 256, .slider = LossOfClosedCaptioningDuration.index},
         false,
         "Configuration not loaded.  The setting \"Input B: Loss of closed captioning duration, Fault Levels and "
         "Durations\" holds a value (0 seconds) that QRL Panelsmith cannot show (it shows 2 seconds to 512 seconds)."},
        {"InputALine",
         {.field = "VitcLine525", .cardType = dual, .input = InputBlock::A, .value = 0, .lowest = 12, .highest = 32,
          .slider = VitcLine525.index},
         false,
         "Configuration not loaded.  The setting \"Input A: 525 line video, VITC Line Number\" holds a value (Line 0) "
         "that QRL Panelsmith cannot show (it shows Line 12 to Line 32)."},
        // A build whose stored range runs past the frames table gives both ends as stored.
        {"InputAFreezeStoredRangePastTheTable",
         {.field = "PictureFreezeDuration", .cardType = dual, .input = InputBlock::A, .value = -1, .lowest = 0,
          .highest = 255, .slider = PictureFreezeDuration.index},
         true,
         "Cannot send configuration.  The setting \"Input A: Picture freeze duration, Fault Levels and Durations\" "
         "holds a value (-1) that this card's setup format cannot store (it stores 0 to 255)."},
        {"TextInCharacters",
         {.field = "CardId", .cardType = single, .value = 16, .lowest = 0, .highest = 15, .characters = true},
         true,
         "Cannot send configuration.  The setting \"Card ID, Utilities\" holds a value (16 characters) that this "
         "card's setup format cannot store (it stores at most 15 characters)."},
        // No label stands beside the version: plain numbers.
        {"VersionAsANumber", {.field = "FormatVersion", .cardType = dual, .value = 256, .lowest = 0, .highest = 255},
         true,
         "Cannot send configuration.  The setting \"FormatVersion\" holds a value (256) that this card's setup format "
         "cannot store (it stores 0 to 255)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window::LookupTables tables;  // built on first need
        const text::RefusalValues values = refusalValues(c.refusal, tables);
        EXPECT_EQ(c.send ? text::settingCannotBeSent(settingName(c.refusal), values)
                         : text::settingCannotBeShown(settingName(c.refusal), values),
                  c.box);
    }
}

}  // namespace
}  // namespace panelsmith::app
