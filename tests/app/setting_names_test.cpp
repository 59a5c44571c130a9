#include "app/setting_names.h"
#include "app/texts.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/program_fixture.h"
#include "formats/image_fields.h"
#include "window/form.h"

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

// A text counts its characters where a slider gives its value and range.
TEST(SettingNames, RefusalBoxesGiveTheValueAndTheRange) {
    const setup::Refusal level{.field = "AudioOverLevel", .cardType = CardType::SingleInput, .value = -130,
                               .lowest = -120, .highest = 0};
    const setup::Refusal text{.field = "CardId", .cardType = CardType::SingleInput, .value = 16, .lowest = 0,
                              .highest = 15, .characters = true};
    EXPECT_EQ(text::settingCannotBeShown(settingName(level), level),
              "Configuration not loaded.  The setting \"Audio over level, Fault Levels and Durations\" holds a value "
              "(-130) that QRL Panelsmith cannot show (it shows -120 to 0).");
    EXPECT_EQ(text::settingCannotBeSent(settingName(text), text),
              "Cannot send configuration.  The setting \"Card ID, Utilities\" holds a value (16 characters) that this "
              "card's setup format cannot store (it stores at most 15 characters).");
}

}  // namespace
}  // namespace panelsmith::app
