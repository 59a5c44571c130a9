// The dual-input card on every road of the program: start-up, the card-type command,
// retrieve and send with a simulated Z411QRL-PX in both image versions, and the
// restore of the factory defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/texts.h"
#include "files/config_file.h"
#include "link/program/dialogue_fixture.h"
#include "formats/dual/dual_window.h"

namespace panelsmith::formats::dual {
namespace {

using link::testing::cardWith;
using link::testing::CardModel;
using link::testing::CardOptions;
using testing::controlStates;
using testing::ImageDrawer;

Bytes defaults() { return {window::dualInputDefaults().begin(), window::dualInputDefaults().end()}; }

TEST(DualInputStart, TheProgramStartsOnTheDefaultsWithInputAShown) {
    fakes::ProgramFixture fixture;
    fixture.platform.settings.write("File", "CardType", "2");
    fixture.start();
    window::Form& form = fixture.form();
    EXPECT_EQ(form.cmd(kInputAButton).backColor(), window::kBlack);
    EXPECT_EQ(form.lbl(window::names::InputCaption).caption(), "Input A");
    EXPECT_EQ(fixture.p().state.transSetup, defaults());
    EXPECT_EQ(form.txt(window::names::DefaultSidMessage).text(), "VIDEO SOURCE A");
    EXPECT_EQ(form.txt(window::names::Fault1Message).text(), "VIDEO ERROR");
    EXPECT_EQ(form.txt(window::names::Fault2Message).text(), "AUDIO ERROR");
    EXPECT_EQ(form.txt(window::names::CardId).text(), "Z411QRL-PX (A)");
    EXPECT_EQ(form.txt(window::names::InputBCardId).text(), "Z411QRL-PX (B)");
    EXPECT_EQ(form.cbo(window::names::LevelBarGraphs12Enable).listIndex(), 0);  // "On"
    for (int box = window::names::StatusWindowVideoStatus.index; box <= window::names::StatusWindowAudio4Status.index;
         ++box)
        EXPECT_EQ(form.chk(box).value(), 1) << window::controlName(window::Kind::Check, box);
    EXPECT_EQ(form.chk(window::names::Fault1VideoInvalid).value(), 1);  // fault 1: video invalid
    EXPECT_EQ(form.chk(window::names::Fault2Mono12).value(), 1);  // fault 2: mono, audio 1 and 2
    EXPECT_EQ(form.chk(window::names::Fault2Mono34).value(), 1);  // fault 2: mono, audio 3 and 4
    EXPECT_TRUE(form.opt(window::names::Fault1DurationFrames).value());   // "# frames"
    EXPECT_EQ(form.sld(window::names::Fault1Duration).value(), 30);
    EXPECT_EQ(form.sld(window::names::AudioSilenceLevel).value(), -160);
    EXPECT_EQ(form.lbl(window::names::AudioSilenceLevelValue).caption(), "-40.00 dBr");
    EXPECT_EQ(form.sld(window::names::PictureNoiseLevel).value(), 7);
    EXPECT_TRUE(form.opt(window::names::StatusLogDisable).value());  // status log "Disable"
    EXPECT_FALSE(form.cbo(window::names::StatusLogChannels).visible());
    EXPECT_EQ(form.cmd(window::names::OkRegionColour12).backColor(), window::rgb(0, 191, 0));
    EXPECT_TRUE(fixture.platform.messageBox.shown.empty());
}

struct DualInputRoads : link::testing::DialogueTest {
    DualInputRoads() {
        // The card-type command, answered Yes.
        p.form.operatorClickMenu(window::MenuItem::CardTypeZ411);
        platform.messageBox.shown.clear();
    }
    cardsim::Card& plugDualInput(const Bytes& image, int version = kCurrentVersion) {
        return plug(cardWith([&](CardOptions& o) {
            o.model = CardModel::Z411;
            o.image = image;
            o.setupVersion = version;
        }));
    }
    Bytes drawn(int version, unsigned seed = 3) { return ImageDrawer(p.form, seed).image(version); }
    std::string oldFirmwareSent() const {
        return std::string(app::text::kSentOldFirmwareHead) + app::text::kMakerWebAddress +
               app::text::kSentOldFirmwareTail;
    }
};

TEST_F(DualInputRoads, TheCardTypeCommandShowsTheDualInputDefaults) {
    EXPECT_TRUE(p.form.fra(window::names::InputSelectorFrame).visible());
    EXPECT_EQ(p.form.cmd(kInputAButton).backColor(), window::kBlack);
    EXPECT_EQ(p.state.transSetup, defaults());
    EXPECT_EQ(p.form.txt(window::names::DefaultSidMessage).text(), "VIDEO SOURCE A");
}

TEST_F(DualInputRoads, RetrieveShowsTheImageAndSendReturnsItWithTheEdits) {
    const Bytes image = drawn(kCurrentVersion);
    cardsim::Card& card = plugDualInput(image);
    link::GetClicked(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kRetrieved}) << transcript();
    EXPECT_EQ(p.state.transSetup, image);

    // Input B is edited, then the window goes back to Input A before the send.
    p.form.operatorClickCommand(kInputBButton);
    p.form.operatorSetSlider(window::names::VitcWindowY, 9);
    p.form.operatorClickCommand(kInputAButton);
    link::SendConfiguration(p.link);
    ASSERT_TRUE(card.receivedImage().has_value()) << transcript();
    Bytes expected = image;
    expected[25] = 9;  // Input B's VITC window, vertical
    EXPECT_EQ(*card.receivedImage(), expected);
    ASSERT_FALSE(boxes().empty()) << transcript();
    EXPECT_EQ(boxes().back(), app::text::kSent);
}

TEST_F(DualInputRoads, OldFirmwareImagesComeAndGoInVersion2) {
    const Bytes image = drawn(kOldVersion);
    cardsim::Card& card = plugDualInput(image, kOldVersion);
    link::GetClicked(p.link);
    const std::string oldFirmwareRetrieved = std::string(app::text::kRetrievedOldFirmwareHead) +
                                             app::text::kMakerWebAddress + app::text::kRetrievedOldFirmwareTail;
    EXPECT_EQ(boxes(), (std::vector<std::string>{oldFirmwareRetrieved, app::text::kRetrieved})) << transcript();
    EXPECT_EQ(p.state.transSetup, image);
    const std::vector<std::string> shown = controlStates(p.form);

    // The switch builds version 3; the send builds again in the version the card takes.
    p.form.operatorClickCommand(kInputBButton);
    EXPECT_EQ(p.state.transSetup.size(), kImageSize);
    p.form.operatorClickCommand(kInputAButton);
    EXPECT_EQ(controlStates(p.form), shown);
    platform.messageBox.shown.clear();
    link::SendConfiguration(p.link);
    ASSERT_TRUE(card.receivedImage().has_value()) << transcript();
    EXPECT_EQ(*card.receivedImage(), image);
    ASSERT_FALSE(boxes().empty()) << transcript();
    EXPECT_EQ(boxes().back(), oldFirmwareSent());
    EXPECT_EQ(p.state.setupVersionZ411, kOldVersion);
}

// Texts that fill their 16-byte fields, on both inputs and in both card IDs, go through
// the window whole: back to the card, into a file and out of it, byte for byte.
TEST_F(DualInputRoads, SixteenCharacterTextsComeBackWhole) {
    Bytes image = drawn(kCurrentVersion);
    int next = 0;
    using Table = std::span<const Field>;
    for (Table table : {Table(kInputA), Table(kInputB), Table(kCommon)}) {
        for (const Field& f : table) {
            if (f.encoding != Encoding::Text) continue;
            for (int i = 0; i < kTextBytes; ++i)
                image.at(static_cast<std::size_t>(f.element + i)) = static_cast<std::uint8_t>('!' + next++ % 94);
        }
    }
    cardsim::Card& card = plugDualInput(image);
    link::GetClicked(p.link);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kRetrieved}) << transcript();
    EXPECT_EQ(p.form.txt(window::names::CardId).text().size(), 16u);
    // The switch builds Input A from the window and shows Input B; the send builds B.
    p.form.operatorClickCommand(kInputBButton);
    EXPECT_EQ(p.state.transSetup, image);
    link::SendConfiguration(p.link);
    ASSERT_TRUE(card.receivedImage().has_value()) << transcript();
    EXPECT_EQ(*card.receivedImage(), image);

    platform.fileDialogs.nextSave = "/data/texts.qcx";
    p.form.operatorClickMenu(window::MenuItem::FileSave);
    const Bytes& file = platform.files.files.at("/data/texts.qcx");
    EXPECT_EQ(Bytes(file.end() - static_cast<long>(image.size()), file.end()), image);
    for (int box = 0; box <= 4; ++box) p.form.operatorSetText(box, "");
    platform.messageBox.shown.clear();
    platform.fileDialogs.nextOpen = "/data/texts.qcx";
    p.form.operatorClickMenu(window::MenuItem::FileOpen);
    EXPECT_EQ(boxes(), std::vector<std::string>{app::text::kUnsavedChangesQuestion});
    // Each input in turn is built from the window again.
    p.form.operatorClickCommand(kInputAButton);
    p.form.operatorClickCommand(kInputBButton);
    EXPECT_EQ(p.state.transSetup, image);
}

// Characters outside 32..126 in several texts of an image, Input B's card ID among them:
// each box drops them through its own change event, and every pass that removed something
// warns once while the image is shown, whether it came from the card or from a file. A
// character repeated in one text goes in one pass; two different ones side by side take two.
TEST_F(DualInputRoads, BadCharactersInSeveralTextsWarnOncePerPassOfEachBox) {
    Bytes image = drawn(kCurrentVersion);
    const auto put = [&](int element, std::string_view characters) {
        for (int i = 0; i < kTextBytes; ++i)
            image.at(static_cast<std::size_t>(element + i)) =
                i < static_cast<int>(characters.size()) ? static_cast<std::uint8_t>(characters[i]) : 0;
    };
    put(56, "SID\x01\x02" "A");      // default SID message: two passes
    put(146, "VID\x07" "EO");         // fault 1 message: one pass
    put(309, "CARD\x80" "A");         // Input A's card ID: one pass
    put(325, "CARD\x09" "B\x09");     // Input B's card ID: one pass for both tabs
    const std::vector<std::string> kept = {"VIDEO", "SIDA", "CARDA", "CARDB"};
    const auto shownTexts = [&] {
        return std::vector<std::string>{p.form.txt(window::names::Fault1Message).text(), p.form.txt(window::names::DefaultSidMessage).text(), p.form.txt(window::names::CardId).text(),
                                        p.form.txt(window::names::InputBCardId).text()};
    };
    const std::vector<std::string> warnings(5, app::text::kInvalidCharacter);

    plugDualInput(image);
    platform.messageBox.shown.clear();
    link::GetClicked(p.link);
    std::vector<std::string> expected = warnings;
    expected.push_back(app::text::kRetrieved);
    EXPECT_EQ(boxes(), expected) << transcript();
    EXPECT_EQ(shownTexts(), kept);

    for (int box = 0; box <= 4; ++box) p.form.operatorSetText(box, "");
    platform.files.files["/data/bad.qcx"] = files::encodeConfigFile(setup::CardType::DualInput, image);
    platform.messageBox.shown.clear();
    platform.fileDialogs.nextOpen = "/data/bad.qcx";
    p.form.operatorClickMenu(window::MenuItem::FileOpen);
    expected = {app::text::kUnsavedChangesQuestion};
    expected.insert(expected.end(), warnings.begin(), warnings.end());
    EXPECT_EQ(boxes(), expected);
    EXPECT_EQ(shownTexts(), kept);
}

// The status log's channel is read only while the log is on: an image with the log off
// leaves the channel the window shows (here the previous image's), and the saves that
// follow keep it. Retrieved from the card, whose image comes in without a layout switch
// (File > Open lays the window out again first, which lists both channels).
TEST_F(DualInputRoads, AnImageWithTheLogOffKeepsTheChannelShown) {
    const auto retrieveWith = [&](std::uint8_t logOptions) {
        Bytes image = defaults();
        image[307] = logOptions;
        plugDualInput(image);
        link::GetClicked(p.link);
        ASSERT_FALSE(boxes().empty()) << transcript();
        EXPECT_EQ(boxes().back(), app::text::kRetrieved) << transcript();
    };
    const auto savedLogOptions = [&](const std::string& path) {
        platform.fileDialogs.nextSave = path;
        p.form.operatorClickMenu(window::MenuItem::FileSave);
        const Bytes& file = platform.files.files.at(path);
        return file.at(file.size() - kImageSize + 307);
    };
    retrieveWith(0x10);  // log on, channel A only
    EXPECT_EQ(p.form.cbo(window::names::StatusLogChannels).listIndex(), 0);
    retrieveWith(0x02);  // log off, channel code 2
    EXPECT_TRUE(p.form.opt(window::names::StatusLogDisable).value());
    EXPECT_EQ(p.form.cbo(window::names::StatusLogChannels).listIndex(), 0);
    EXPECT_EQ(savedLogOptions("/data/off.qcx"), 0x00);
    p.form.operatorClickOption(window::names::StatusLogEnable);
    EXPECT_EQ(savedLogOptions("/data/on.qcx"), 0x10);
}

// A Z411QRL-PX answering while the window shows the single-input card: the window is
// laid out for the dual-input card, and the image held keeps the size of its version.
TEST_F(DualInputRoads, RetrieveFromTheOtherLayoutSwitchesTheLayout) {
    for (int version : {kCurrentVersion, kOldVersion}) {
        SCOPED_TRACE(version);
        const Bytes image = drawn(version, static_cast<unsigned>(version));
        p.form.operatorClickMenu(window::MenuItem::CardTypeZ410);
        ASSERT_FALSE(p.form.fra(window::names::InputSelectorFrame).visible());
        plugDualInput(image, version);
        platform.messageBox.shown.clear();
        link::GetClicked(p.link);
        ASSERT_FALSE(boxes().empty()) << transcript();
        EXPECT_EQ(boxes().back(), app::text::kRetrieved) << transcript();
        EXPECT_TRUE(p.form.fra(window::names::InputSelectorFrame).visible());
        EXPECT_EQ(p.state.transSetup.size(), image.size());
        EXPECT_EQ(p.state.transSetup, image);
        EXPECT_EQ(buildImage(p.form, p.state.transSetup, version).image, image);
    }
}

// A single-input card identified on the line (a transfer under way) does not make the
// input buttons build or show single-input images: the window keeps its layout and both
// inputs' settings.
TEST_F(DualInputRoads, TheInputSwitchKeepsTheDualLayoutWhileASingleInputCardIsOnTheLine) {
    app::SetCurrentCardType(p, setup::CardType::SingleInput);
    p.form.operatorSetSlider(window::names::VitcWindowY, 3);
    p.form.operatorClickCommand(kInputBButton);
    EXPECT_EQ(window::shownLayoutCardType(p.form), setup::CardType::DualInput);
    EXPECT_EQ(p.state.transSetup.size(), 348u);
    EXPECT_EQ(p.form.txt(window::names::DefaultSidMessage).text(), "VIDEO SOURCE B");
    p.form.operatorClickCommand(kInputAButton);
    EXPECT_EQ(p.form.txt(window::names::DefaultSidMessage).text(), "VIDEO SOURCE A");
    EXPECT_EQ(p.form.sld(window::names::VitcWindowY).value(), 3);
    EXPECT_TRUE(boxes().empty());
}

// The restore sends the defaults of both inputs; only the input shown goes through the
// window, the other block travels as loaded.
TEST_F(DualInputRoads, RestoreFactoryDefaultsWithInputBShown) {
    cardsim::Card& card = plugDualInput(defaults());
    p.form.operatorClickCommand(kInputBButton);
    p.form.operatorSetSlider(window::names::VitcWindowY, 3);
    p.form.operatorClickCommand(window::names::RestoreDefaultsButton);  // answered Yes
    EXPECT_EQ(p.form.txt(window::names::DefaultSidMessage).text(), "VIDEO SOURCE B");
    EXPECT_EQ(p.form.sld(window::names::VitcWindowY).value(), 14);
    ASSERT_TRUE(card.receivedImage().has_value()) << transcript();
    Bytes expected = defaults();
    expected[139] = 3;
    expected[345] = 3;
    for (int e : {247, 249}) expected[static_cast<std::size_t>(e)] = 0xD8;
    for (int e : {248, 250}) expected[static_cast<std::size_t>(e)] = 0xC0;
    const int shades[] = {0, 191, 0, 192, 192, 0, 191, 0, 0, 0, 191, 0, 192, 192, 0, 191, 0, 0};
    for (int i = 0; i < 18; ++i) expected[static_cast<std::size_t>(269 + i)] = static_cast<std::uint8_t>(shades[i]);
    EXPECT_EQ(*card.receivedImage(), expected);
    ASSERT_FALSE(boxes().empty()) << transcript();
    EXPECT_EQ(boxes().back(), app::text::kSent);
}

}  // namespace
}  // namespace panelsmith::formats::dual
