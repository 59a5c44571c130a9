/*
 * Tests how a setup image reaches the window and comes back. CopyTSToGUI picks an applier by card
 * type and format version and switches the layout when it must; showLayoutOf switches the layout
 * alone; CopyGUIToTS builds the image; and ValidateSetupBeforeSend checks it before a send. The
 * fixture's arrange lays the window out for one card type while the current card type is another.
 * watchWindow counts every control or form change, so a refused image can be shown to touch
 * nothing. Images hold 24 and the format version in their first two elements.
 */
#include "app/dispatch.h"
#include "app/layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/current_card.h"
#include "fakes/program_fixture.h"
#include "setup/bits.h"
#include "window/defaults.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::app {
namespace {

class DispatchTest : public ::testing::Test {
protected:
    Program& p() { return fixture.p(); }
    window::Form& form() { return fixture.form(); }

    // The window laid out for `layout`, then the current card type set to `cardType`.
    void arrange(int layout, int cardType) {
        // The card type is set to the layout first and only then to cardType, so the window can be
        // laid out for one card while the program holds the other.
        SetCurrentCardType(p(), setup::CardType{layout});
        app::ChangeGUIType(p(), setup::CardType{layout});
        SetCurrentCardType(p(), setup::CardType{cardType});
    }
    void watchWindow() {
        // Counts each control change and each form change; tests reset the count after arranging
        // so that their own set-up is not counted.
        form().onControlChanged = [this](const window::Control&) { ++windowChanges; };
        form().onFormChanged = [this](window::FormPart) { ++windowChanges; };
    }
    // A zero-filled image of `size` elements with 24 first and the version second when there is
    // room, so size 1 gives just {24}.
    static Bytes image(std::size_t size, std::uint8_t version) {
        Bytes bytes(size, 0);
        bytes[0] = 24;
        if (size > 1) bytes[1] = version;
        return bytes;
    }

    fakes::ProgramFixture fixture;
    int windowChanges = 0;
};

// The layout switch rewrites controls, so an image whose applier would refuse it is
// checked on a window of its own first: a refused image leaves this window alone.
TEST_F(DispatchTest, AnImageTheOtherLayoutCannotShowIsRefusedBeforeTheLayoutSwitch) {
    struct Case {
        int layout, cardType;
        Bytes image;
        std::string_view field;
    };
    Bytes dual(window::defaultImage(setup::CardType::DualInput).begin(),
               window::defaultImage(setup::CardType::DualInput).end());
    dual[308] = 0;  // status log poll rate 0: below its slider
    Bytes single(191, 0);
    single[0] = 24;
    single[1] = 10;  // every slider at 0: several below their range
    // The dual image goes to a single-input window and is refused with the poll-rate field named.
    // The format-10 single image goes to a dual-input window, and its refusal's field is not
    // checked.
    const Case cases[] = {{1, 2, dual, "StatusLogPollRate"}, {2, 1, single, ""}};
    for (const Case& c : cases) {
        arrange(c.layout, c.cardType);
        form().selectPage(3);
        p().state.transSetup = c.image;
        watchWindow();
        windowChanges = 0;
        const setup::Applied applied = CopyTSToGUI(p());
        EXPECT_EQ(applied, ImageResult::Refused) << c.layout << "/" << c.cardType;
        if (!c.field.empty()) {
            EXPECT_EQ(applied.refusal.field, c.field);
        }
        // No change reaches the window, and the frame's visibility shows that it keeps the layout
        // it was arranged in.
        EXPECT_EQ(windowChanges, 0);
        EXPECT_EQ(form().fra(window::names::InputSelectorFrame).visible(), c.layout == 2);
        EXPECT_EQ(p().state.transSetup, c.image);
    }
}

TEST_F(DispatchTest, AShortSingleInputImageIsRefusedBeforeTheLayoutSwitch) {
    // Sizes 1, 2 and 142 (one short of the 143 elements a single-input format-11 image has
    // elsewhere here) are all refused as too short, and the dual-input layout stays.
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{142}}) {
        arrange(2, 1);
        form().selectPage(3);
        p().state.transSetup = image(size, 11);
        watchWindow();
        windowChanges = 0;
        EXPECT_EQ(CopyTSToGUI(p()), ImageResult::TooShort) << size;
        EXPECT_EQ(windowChanges, 0);
        EXPECT_TRUE(form().fra(window::names::InputSelectorFrame).visible());
        EXPECT_EQ(p().state.transSetup, image(size, 11));
    }
}

TEST_F(DispatchTest, SendCheckRefusesAQrlFileForASidCard) {
    arrange(1, 1);
    // A received message with 23 in element 3 and 0 in element 4, met with fileIsQrl set, is
    // refused here; the cases of SendCheckRebuildsTheImageUnlessAQrlFileMeetsASidCard each change
    // one of these conditions and pass.
    p().link.state.rxMessage = {0, 0, 0, 23, 0};
    p().state.fileIsQrl = true;
    p().state.transSetup = image(143, 11);
    EXPECT_FALSE(ValidateSetupBeforeSend(p()));
    ASSERT_EQ(fixture.platform.messageBox.shown.size(), 1u);
    const auto& box = fixture.platform.messageBox.shown[0];
    EXPECT_EQ(box.text, "QRL configuration Loaded, SID card connected");
    // The refusal shows only an Ok button and no icon, and the image is left as it was.
    EXPECT_EQ(box.icon, platform::MessageIcon::None);
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(p().state.transSetup, image(143, 11));
}

// The operator is told why nothing went out: the setting as the window shows it (with
// the shown input on the dual-input card), its value and what the format stores.
TEST_F(DispatchTest, SendCheckRefusesWhatItCannotBuild) {
    struct Case {
        const char* name;
        int cardType;
        int setupVersion;
        int inputButton;  // clicked before the build on the dual-input card; -1 none
        int slider, max, value;
        const char* box;
    };
    const Case cases[] = {
        // A picture noise level past the card's ten levels has no code.
        {"DualInputA", 2, 3, -1, 51, 11, 11,
         "Cannot send configuration.  The setting \"Input A: Picture noise level, Fault Levels and Durations\" holds "
         "a value (11) that this card's setup format cannot store (it stores 1 to 10)."},
        {"DualInputB", 2, 3, window::kInputBButton, 51, 11, 11,
         "Cannot send configuration.  The setting \"Input B: Picture noise level, Fault Levels and Durations\" holds "
         "a value (11) that this card's setup format cannot store (it stores 1 to 10)."},
        // A headroom past a byte, for old single-input firmware, in the label's decibels.
        {"Format10", 1, 10, -1, 8, 300, 256,
         "Cannot send configuration.  The setting \"Headroom, Bar Graphs 1 and 2\" holds a value (256 dB) that this "
         "card's setup format cannot store (it stores 0 dB to 255 dB)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fixture of its own, so the message box, the sliders and the chosen
        // input start afresh.
        fakes::ProgramFixture shown;
        ASSERT_EQ(shown.showDefaults(setup::CardType{c.cardType}), ImageResult::Ok);
        if (c.inputButton >= 0) shown.form().operatorClickCommand(c.inputButton);
        Program& program = shown.p();
        // The received message announces the case's setup version, and the stored version of that
        // card type is set to match.
        program.link.state.rxMessage = {0, 0, 0, 23, static_cast<std::uint8_t>(c.setupVersion)};
        (c.cardType == 1 ? program.state.setupVersionZ410 : program.state.setupVersionZ411) = c.setupVersion;
        const Bytes held = program.state.transSetup;
        // The maximum is raised first so that the value lies within the slider's range and only
        // the send check has to refuse it.
        shown.form().sld(c.slider).setMax(c.max);
        shown.form().sld(c.slider).setValue(c.value);
        EXPECT_FALSE(ValidateSetupBeforeSend(program));
        ASSERT_EQ(shown.platform.messageBox.shown.size(), 1u);
        EXPECT_EQ(shown.platform.messageBox.shown[0].text, c.box);
        EXPECT_EQ(shown.platform.messageBox.shown[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(program.state.transSetup, held);
    }
}

TEST_F(DispatchTest, TheLayoutSwitchKeepsTheSelectedPage) {
    struct Case {
        int from, to, page, expectedPage;
    };
    // The dual-input layout has no Audio page: it opens on page 1 instead.
    const Case cases[] = {{1, 2, 3, 3}, {1, 2, 0, 1}, {2, 1, 7, 7}, {2, 1, 1, 1}};
    // From single to dual, page 3 stays and page 0 becomes 1; from dual to single, pages 7 and 1
    // stay.
    for (const Case& c : cases) {
        arrange(c.from, c.from);
        form().selectPage(c.page);
        showLayoutOf(p(), setup::CardType{c.to});
        EXPECT_EQ(form().fra(window::names::InputSelectorFrame).visible(), c.to == 2) << c.from << "->" << c.to;
        EXPECT_EQ(form().selectedPage(), c.expectedPage) << c.from << "->" << c.to << " page " << c.page;
    }
}

// Its applier reads a format-10 image to its end, so the switch must not cut it.
TEST_F(DispatchTest, TheLayoutSwitchKeepsAFormat10ImageWhole) {
    arrange(2, 1);
    Bytes format10 = image(191, 10);
    // A marker in the last element shows that the switch to the single-input layout leaves all 191
    // elements in place.
    format10[190] = 0x5A;
    p().state.transSetup = format10;
    showLayoutOf(p(), setup::CardType::SingleInput);
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_EQ(p().state.transSetup, format10);
}

TEST_F(DispatchTest, NoLayoutSwitchWhenTheLayoutFits) {
    arrange(2, 2);
    form().selectPage(5);
    // An image of 347 elements, neither 143 nor 348, is left alone when the layout already fits
    // the card type.
    p().state.transSetup = Bytes(347, 7);
    watchWindow();
    windowChanges = 0;
    showLayoutOf(p(), setup::CardType::DualInput);
    EXPECT_EQ(windowChanges, 0);
    EXPECT_EQ(p().state.transSetup, Bytes(347, 7));
}

// A format-11 image whose channel 1 and 2 peak output level reads 13 dBu once applied.
Bytes markedImage(std::size_t size, std::uint8_t version) {
    Bytes bytes(size, 0);
    bytes[0] = 24;
    bytes[1] = version;
    // The level is stored as its offset from 8: 13 - 8 = 5.
    setup::CopyBitsToTS(bytes, 13 - 8, 1, 0, 5);
    return bytes;
}

TEST_F(DispatchTest, ChoosesTheApplierByCardTypeAndVersion) {
    struct Case {
        int layout, cardType;
        std::uint8_t version;
        std::size_t size;
        ImageResult result;
    };
    const Case cases[] = {
        {1, 1, 11, 143, ImageResult::Ok},  {1, 1, 12, 143, ImageResult::Ok},
        {1, 1, 0, 143, ImageResult::Ok},   {2, 1, 11, 143, ImageResult::Ok},
        {2, 1, 11, 348, ImageResult::Ok},  {1, 1, 11, 191, ImageResult::Ok},
        // The format-10 applier: its peak output level (80) is beyond the slider.
        {1, 1, 10, 191, ImageResult::Refused},
    };
    // The tables are built once before the loop, so every applied image writes its slider labels
    // with the tables filled.
    window::BuildLookupTables(p().state.lookupTables);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layout " << c.layout << ", card type " << c.cardType << ", version "
                                          << int{c.version} << ", " << c.size << " elements");
        arrange(c.layout, c.cardType);
        // Setting the slider to 20 first makes a refused image visible: the slider stays at 20,
        // where an applied image reads 13.
        form().sld(window::names::PeakOutputLevel12).setValue(20);
        p().state.transSetup = markedImage(c.size, c.version);
        EXPECT_EQ(CopyTSToGUI(p()), c.result);
        EXPECT_EQ(form().sld(window::names::PeakOutputLevel12).value(), c.result == ImageResult::Ok ? 13 : 20);
        // Every case ends on the single-input layout; the two cases arranged on the dual-input
        // layout get there by switching.
        EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    }
}

TEST_F(DispatchTest, SwitchesToTheSingleInputLayoutAndKeepsThePage) {
    window::BuildLookupTables(p().state.lookupTables);
    arrange(2, 1);
    form().selectPage(4);
    p().state.transSetup = markedImage(348, 11);
    // Applying a 348-element image for the single-input card switches the layout, keeps page 4 and
    // leaves a 143-element image holding the marked level.
    ASSERT_EQ(CopyTSToGUI(p()), ImageResult::Ok);
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_EQ(form().selectedPage(), 4);
    EXPECT_EQ(p().state.transSetup.size(), 143u);
    EXPECT_EQ(form().sld(window::names::PeakOutputLevel12).value(), 13);
}

TEST_F(DispatchTest, BuildsFormat11ForTheSingleInputCardWhateverTheLayout) {
    struct Case {
        int layout;
        int versionZ410;
        std::size_t sizeBefore;
    };
    // Layouts 1 and 2, stored versions 11, 12 and 0, and earlier sizes 191, 1 and 348 all yield a
    // 143-element format-11 image.
    const Case cases[] = {{1, 11, 191}, {1, 12, 1}, {1, 0, 348}, {2, 11, 348}};
    for (const Case& c : cases) {
        arrange(c.layout, 1);
        p().state.setupVersionZ410 = c.versionZ410;
        // Filling every element with 0xCC shows that the old contents are replaced, not merged.
        p().state.transSetup.assign(c.sizeBefore, 0xCC);
        ASSERT_EQ(CopyGUIToTS(p()), ImageResult::Ok) << c.layout << "/" << c.versionZ410;
        ASSERT_EQ(p().state.transSetup.size(), 143u);
        EXPECT_EQ(p().state.transSetup[0], 24);
        EXPECT_EQ(p().state.transSetup[1], 11);
    }
}

TEST_F(DispatchTest, SendCheckRebuildsTheImageUnlessAQrlFileMeetsASidCard) {
    struct Case {
        const char* name;
        Bytes rx;
        bool fileIsQrl;
    };
    // Each case changes one condition of the refusal in SendCheckRefusesAQrlFileForASidCard, so
    // the check passes and rebuilds the five-element image into 143 elements of format 11.
    const Case cases[] = {
        {"SidCardNoQrlFile", {0, 0, 0, 23, 0}, false},
        {"Version11", {0, 0, 0, 23, 11}, true},
        {"OtherMessage", {0, 0, 0, 24, 0}, true},
        {"TooShortToTell", {0, 0, 0, 23}, true},
        {"NothingReceived", {}, true},
    };
    for (const Case& c : cases) {
        arrange(1, 1);
        p().state.setupVersionZ410 = 11;
        p().link.state.rxMessage = c.rx;
        p().state.fileIsQrl = c.fileIsQrl;
        p().state.transSetup.assign(5, 1);
        EXPECT_TRUE(ValidateSetupBeforeSend(p())) << c.name;
        EXPECT_EQ(p().state.transSetup.size(), 143u) << c.name;
        EXPECT_EQ(p().state.transSetup[1], 11) << c.name;
    }
    // Passing shows no message in any case.
    EXPECT_TRUE(fixture.platform.messageBox.shown.empty());
}

}  // namespace
}  // namespace panelsmith::app
