// Texts of 16 characters, which the format-10 and dual-input images hold whole, on every
// road that builds an image: a format-11 image (Save, Save As, the toolbar's Save, a
// send to current firmware) keeps their first 15 characters and the operator is told
// once which were shortened; format 10 and the dual-input image keep all 16.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/texts.h"
#include "files/config_file.h"
#include "formats/single10/format10.h"
#include "link/program/dialogue_fixture.h"
#include "setup/bits.h"
#include "window/defaults.h"

namespace panelsmith::link::testing {
namespace {

using window::MenuItem;

// A flash-write result the program shows no box for.
constexpr std::uint8_t kNoFlashReport = 4;
constexpr const char* kFilePath = "/data/site.qcx";

// One text of the single-input images: its box, its 16 characters, where format 10
// keeps it (element) and where format 11 packs it (image byte and bit).
struct SingleText {
    window::ControlId box;
    const char* text;
    int format10Element;
    int format11Byte;
    int format11Bit;
};
const std::array kSingleTexts = {
    SingleText{window::names::Fault1Message, "FAULT-ONE-ABCDEF", 99, 80, 7},
    SingleText{window::names::Fault2Message, "FAULT-TWO-ABCDEF", 115, 93, 6},
    SingleText{window::names::CardId, "CARD-IDENT-12345", 134, 108, 6},
    SingleText{window::names::DefaultSidMessage, "SID-MESSAGE-4567", 150, 121, 5},
};

std::string notice(bool sent) {
    return app::text::textsShortened(sent, std::vector<std::string>{
                                               "Fault message, Fault 1 Conditions",
                                               "Fault message, Fault 2 Conditions",
                                               "Card ID, Utilities",
                                               "Default SID message, SID Settings",
                                           });
}

class LongTextsTest : public DialogueTest {
protected:
    /// A format-10 image of the factory window with the four 16-character texts.
    Bytes format10Image() {
        Bytes image = formats::single10::CopyGUIToTSFormat10(p.form, {}, 10).image;
        for (const SingleText& t : kSingleTexts)
            std::copy_n(t.text, setup::kTextFieldBytes, image.begin() + t.format10Element);
        return image;
    }
    /// Retrieves that image from a card with old firmware.
    void retrieveFormat10() {
        const Bytes image = format10Image();
        plug(cardWith([&](CardOptions& o) { o.image = image; }));
        GetClicked(p.link);
        ASSERT_EQ(p.state.transSetup, image) << transcript();
        for (const SingleText& t : kSingleTexts) ASSERT_EQ(p.form.txt(t.box).text(), t.text);
        platform.messageBox.shown.clear();
    }
    /// The image of the configuration file at kFilePath. The program's files carry their
    /// card type, so the one taken for a file without it is never used; it must be a card's.
    Bytes savedImage() {
        const files::DecodedFile file =
            files::decodeConfigFile(platform.files.files.at(kFilePath), setup::CardType::SingleInput);
        EXPECT_EQ(file.result, files::ImportResult::Loaded);
        return file.image;
    }
    void expectFormat11Texts(const Bytes& image) {
        ASSERT_EQ(image.size(), 143u);
        for (const SingleText& t : kSingleTexts)
            EXPECT_EQ(setup::GetStringFromTS(image, t.format11Byte, t.format11Bit), std::string(t.text, 15)) << t.text;
    }
    void expectWindowKeepsTheWholeTexts() {
        for (const SingleText& t : kSingleTexts) EXPECT_EQ(p.form.txt(t.box).text(), t.text);
    }
    void sendTo(int setupVersion, CardModel model = CardModel::Z410) {
        plug(cardWith([&](CardOptions& o) {
            o.model = model;
            o.setupVersion = setupVersion;
            o.flashResult = kNoFlashReport;
        }));
        SendConfiguration(p.link);
    }
};

// Save, Save As and the toolbar's Save: the file holds each text's first 15 characters
// and one box names the four.
class SaveLongTextsTest : public LongTextsTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaveLongTextsTest, KeepsTheFirstFifteenCharactersAndSaysWhich) {
    retrieveFormat10();
    platform.fileDialogs.nextSave = kFilePath;
    if (GetParam() == 0) p.form.operatorClickMenu(MenuItem::FileSave);
    if (GetParam() == 1) p.form.operatorClickMenu(MenuItem::FileSaveAs);
    if (GetParam() == 2) p.form.operatorClickToolbar(window::ToolbarButton::Save);
    EXPECT_EQ(boxes(), std::vector<std::string>{notice(false)});
    EXPECT_EQ(platform.messageBox.shown.at(0).icon, platform::MessageIcon::Information);
    expectFormat11Texts(savedImage());
    expectWindowKeepsTheWholeTexts();
}

constexpr std::array<const char*, 3> kSaveRoads = {"Save", "SaveAs", "ToolbarSave"};
INSTANTIATE_TEST_SUITE_P(Roads, SaveLongTextsTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kSaveRoads.at(static_cast<std::size_t>(info.param))); });

TEST_F(LongTextsTest, TheNoticeIsNamedForSaveAndSendAlike) {
    EXPECT_EQ(notice(false),
              "The configuration file holds at most 15 characters a text.  These texts were saved as their first 15 "
              "characters (the window still shows them whole):\n\n"
              "Fault message, Fault 1 Conditions\nFault message, Fault 2 Conditions\nCard ID, Utilities\n"
              "Default SID message, SID Settings");
    EXPECT_EQ(notice(true).substr(0, 70), "This card's setup format holds at most 15 characters a text.  These te");
}

TEST_F(LongTextsTest, ASaveThatFailsSaysNothingOfTheTexts) {
    retrieveFormat10();
    platform.files.failWrites = true;
    platform.fileDialogs.nextSave = kFilePath;
    p.form.operatorClickMenu(MenuItem::FileSave);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kSaveFailed});
}

// A send to current firmware: the card gets each text's first 15 characters, and the
// operator reads it after "sent".
TEST_F(LongTextsTest, ASendToACardTakingFormat11KeepsTheFirstFifteenCharactersAndSaysWhich) {
    retrieveFormat10();
    sendTo(11);
    EXPECT_EQ(boxes(), (std::vector<std::string>{app::text::kSent, notice(true)})) << transcript();
    ASSERT_TRUE(card().receivedImage().has_value());
    expectFormat11Texts(*card().receivedImage());
    expectWindowKeepsTheWholeTexts();
    // Told once: the next send of whole texts says nothing more.
    for (const SingleText& t : kSingleTexts) p.form.txt(t.box).setText("SHORT");
    platform.messageBox.shown.clear();
    sendTo(11);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kSent}) << transcript();
}

// A card's image opened as a bare 191-byte file, then sent to current firmware.
TEST_F(LongTextsTest, ABareFormat10FileSentToACardTakingFormat11KeepsTheFirstFifteenCharacters) {
    platform.files.files["/data/old.qcx"] = format10Image();
    platform.fileDialogs.nextOpen = "/data/old.qcx";
    p.form.operatorClickMenu(MenuItem::FileOpen);
    expectWindowKeepsTheWholeTexts();
    platform.messageBox.shown.clear();
    sendTo(11);
    EXPECT_EQ(boxes(), (std::vector<std::string>{app::text::kSent, notice(true)})) << transcript();
    ASSERT_TRUE(card().receivedImage().has_value());
    expectFormat11Texts(*card().receivedImage());
}

// Format 10 holds 16 characters: nothing is shortened and nothing said.
TEST_F(LongTextsTest, ASendToOldFirmwareKeepsAllSixteenCharacters) {
    retrieveFormat10();
    sendTo(10);
    EXPECT_EQ(boxes(), (std::vector<std::string>{std::string(app::text::kSentOldFirmwareHead) +
                                                 app::text::kMakerWebAddress + app::text::kSentOldFirmwareTail}))
        << transcript();
    ASSERT_TRUE(card().receivedImage().has_value());
    for (const SingleText& t : kSingleTexts)
        EXPECT_EQ(setup::zeroEndedText(*card().receivedImage(), t.format10Element), t.text);
}

// The dual-input image holds 16 characters a text, in both inputs' blocks: a retrieve,
// the input switch, Save and Send keep them all whole and say nothing of them.
TEST_F(LongTextsTest, TheDualInputImageKeepsSixteenCharactersOnEveryRoad) {
    struct DualText {
        int element;
        const char* text;
    };
    const std::array texts = {
        DualText{56, "SID-A-MESSAGE-56"},   DualText{72, "SID-B-MESSAGE-72"},  DualText{146, "FAULT1-A-ABCD146"},
        DualText{162, "FAULT2-A-ABCD162"},  DualText{178, "FAULT1-B-ABCD178"}, DualText{194, "FAULT2-B-ABCD194"},
        DualText{309, "CARD-ID-A-309ABC"},  DualText{325, "CARD-ID-B-325ABC"},
    };
    const auto defaults = window::defaultImage(setup::CardType::DualInput);
    Bytes image(defaults.begin(), defaults.end());
    for (const DualText& t : texts) std::copy_n(t.text, setup::kTextFieldBytes, image.begin() + t.element);
    const auto expectTexts = [&](const Bytes& got, const char* road) {
        for (const DualText& t : texts) EXPECT_EQ(setup::zeroEndedText(got, t.element), t.text) << road;
    };

    plug(cardWith([&](CardOptions& o) {
        o.model = CardModel::Z411;
        o.image = image;
    }));
    GetClicked(p.link);
    ASSERT_EQ(p.state.transSetup, image) << transcript();
    EXPECT_EQ(p.form.txt(window::names::Fault1Message).text(), "FAULT1-A-ABCD146");
    EXPECT_EQ(p.form.txt(window::names::InputBCardId).text(), "CARD-ID-B-325ABC");
    p.form.operatorClickCommand(window::names::InputBButton.index);
    EXPECT_EQ(p.form.txt(window::names::DefaultSidMessage).text(), "SID-B-MESSAGE-72");
    EXPECT_EQ(p.form.txt(window::names::Fault2Message).text(), "FAULT2-B-ABCD194");
    p.form.operatorClickCommand(window::names::InputAButton.index);
    EXPECT_EQ(p.form.txt(window::names::DefaultSidMessage).text(), "SID-A-MESSAGE-56");
    platform.messageBox.shown.clear();

    platform.fileDialogs.nextSave = kFilePath;
    p.form.operatorClickMenu(MenuItem::FileSave);
    EXPECT_TRUE(boxes().empty());
    expectTexts(savedImage(), "save");

    sendTo(3, CardModel::Z411);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kSent}) << transcript();
    ASSERT_TRUE(card().receivedImage().has_value());
    expectTexts(*card().receivedImage(), "send");

    // The saved file opens with the whole texts again.
    p.form.txt(window::names::Fault1Message).setText("EDITED");
    platform.fileDialogs.nextOpen = kFilePath;
    p.form.operatorClickMenu(MenuItem::FileOpen);
    EXPECT_EQ(p.form.txt(window::names::Fault1Message).text(), "FAULT1-A-ABCD146");
    EXPECT_EQ(p.form.txt(window::names::CardId).text(), "CARD-ID-A-309ABC");
    expectTexts(p.state.transSetup, "open");
}

}  // namespace
}  // namespace panelsmith::link::testing
