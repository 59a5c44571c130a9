/*
 * Drives rImportQRL through a program fixture that places files in the fake file system, and
 * checks what each import does to the stored setup image, the window's card-type layout, the
 * CardType setting and the link's cardIsQrl flag. Each case starts the fixture in SetUp, may pick
 * a card type from the menu first, and then imports. Files built by encodeConfigFile carry a card
 * record; bare images load as single input, and withoutCardRecord files take the stored type.
 */
#include "app/file_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/card_type.h"
#include "fakes/program_fixture.h"
#include "files/config_file.h"
#include "window/form_snapshot.h"

namespace panelsmith::app {
namespace {

using files::encodeConfigFile;
using files::ImportResult;

// Byte i holds i*7 kept to its low eight bits (i = 40 gives 280, stored as 24), so a cut or
// shifted image compares unequal; the first byte is then fixed and the second is set to the
// version passed in.
Bytes image(std::size_t size, std::uint8_t version) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    bytes[0] = 24;
    bytes[1] = version;
    return bytes;
}

// A configuration file without any card-identifier record.
Bytes withoutCardRecord(const Bytes& picture) {
    Bytes file = {'Q', 'C', 'F', 0, 0, 1, 0, 0, 0, 0};
    // The length counts the picture plus four bytes and is written high byte first: a 348-byte
    // picture gives 352, pushed as 0, 0, 1, 0x60.
    const auto length = static_cast<std::uint32_t>(picture.size() + 4);
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(length >> shift));
    file.insert(file.end(), 4, 0);
    file.insert(file.end(), picture.begin(), picture.end());
    return file;
}

class ImportQrlTest : public ::testing::Test {
protected:
    // Every test needs a started program, so the form and the settings exist before the first
    // import.
    void SetUp() override { fx.start(); }
    app::Program& p() { return fx.p(); }
    window::Form& form() { return fx.form(); }
    std::string storedCardType() { return fx.platform.settings.read(platform::kFileGroup, "CardType", "?"); }
    // Each call overwrites the same fake file, so a test can import several files in a row under
    // one path.
    ImportResult import(const Bytes& file) {
        fx.platform.files.files["/f.qcx"] = file;
        return rImportQRL(p(), "/f.qcx");
    }
    fakes::ProgramFixture fx;
};

TEST_F(ImportQrlTest, DualInputFileSwitchesLayoutMenuAndSetting) {
    const Bytes picture = image(348, 3);
    EXPECT_EQ(import(encodeConfigFile(setup::CardType::DualInput, picture)), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
    EXPECT_TRUE(form().fra(59).visible());
    EXPECT_EQ(form().statusPanel(1), "Z411QRL-PX");
    EXPECT_TRUE(form().menuItem(window::Menu::CardType, 1).checked);
    EXPECT_FALSE(form().menuItem(window::Menu::CardType, 0).checked);
    EXPECT_EQ(storedCardType(), "2");
    EXPECT_TRUE(p().link.state.cardIsQrl);
}

TEST_F(ImportQrlTest, Format10ImageIsNotCutByTheLayoutSwitch) {
    const Bytes picture = image(191, 10);
    EXPECT_EQ(import(encodeConfigFile(setup::CardType::SingleInput, picture)), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
}

TEST_F(ImportQrlTest, BareImageLoadsAsSingleInputWithoutMarkingTheCard) {
    form().operatorClickMenu(window::Menu::CardType, 1);
    const Bytes picture = image(191, 10);
    EXPECT_EQ(import(picture), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
    EXPECT_FALSE(form().fra(59).visible());
    EXPECT_TRUE(form().menuItem(window::Menu::CardType, 0).checked);
    EXPECT_EQ(storedCardType(), "1");
    EXPECT_FALSE(p().link.state.cardIsQrl);
}

// The menu click stores type 2 first; with no card record the import goes by that setting, so a
// 143-byte version 11 image is refused while a 348-byte version 3 image loads.
TEST_F(ImportQrlTest, FileWithoutCardRecordTakesTheStoredCardType) {
    form().operatorClickMenu(window::Menu::CardType, 1);
    EXPECT_EQ(import(withoutCardRecord(image(143, 11))), ImportResult::Damaged);
    const Bytes picture = image(348, 3);
    EXPECT_EQ(import(withoutCardRecord(picture)), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
    EXPECT_EQ(app::GetCurrentCardType(p()), setup::CardType::DualInput);
    EXPECT_EQ(storedCardType(), "2");
}

TEST_F(ImportQrlTest, RefusedFileChangesNothing) {
    const auto before = window::testing::formSnapshot(form());
    const auto kept = p().state.transSetup;
    EXPECT_EQ(import(encodeConfigFile(setup::CardType::DualInput, image(143, 11))), ImportResult::Damaged);
    EXPECT_EQ(rImportQRL(p(), "/missing.qcx"), ImportResult::Damaged);
    EXPECT_EQ(window::testing::formSnapshot(form()), before);
    EXPECT_EQ(p().state.transSetup, kept);
    EXPECT_EQ(storedCardType(), "1");
    EXPECT_FALSE(p().link.state.cardIsQrl);
}

}  // namespace
}  // namespace panelsmith::app
