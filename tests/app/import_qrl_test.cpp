/*
 * Drives rImportQRL and OpenFileFromDisk against a fake platform and checks what an import leaves
 * behind: the result code, the held setup image, the input-selector frame, the status panel, the
 * card-type menu ticks, the stored CardType setting and the link's cardIsQrl flag. Test files are
 * built in three ways: wrapped by encodeConfigFile with a card type, wrapped with no card record
 * by withoutCardRecord, or passed bare. A refused import must leave every one of those things as
 * it was.
 */
#include "app/file_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/current_card.h"
#include "fakes/program_fixture.h"
#include "files/config_file.h"
#include "formats/single10/format10.h"
#include "window/defaults.h"
#include "window/form_snapshot.h"

namespace panelsmith::app {
namespace {

using files::encodeConfigFile;
using ImportResult = QrlImport::Result;

// Builds a filler image of `size` bytes, each i*7 cut to a byte, then overwrites the first two;
// byte 1 is the version the reader judges, as the version-9 case below shows.
Bytes image(std::size_t size, std::uint8_t version) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    bytes[0] = 24;
    bytes[1] = version;
    return bytes;
}

// Images every check of the reader takes: the factory defaults of the dual-input card,
// and the single-input window's defaults built in format 10.
Bytes dualInput() { return {window::dualInputDefaults().begin(), window::dualInputDefaults().end()}; }
Bytes format10(const window::Form& form) {
    // Builds with the oldest version of the single-input range and keeps only the image from the
    // result.
    return formats::single10::CopyGUIToTSFormat10(form, {}, setup::versionRange(setup::CardType::SingleInput).oldest).image;
}

// A configuration file without any card-identifier record.
Bytes withoutCardRecord(const Bytes& picture) {
    // The header bytes are used as they stand. A four-byte big-endian length follows, counting the
    // picture plus the four zero bytes after it: a 348-byte picture gives 352, written 00 00 01
    // 60.
    Bytes file = {'Q', 'C', 'F', 0, 0, 1, 0, 0, 0, 0};
    const auto length = static_cast<std::uint32_t>(picture.size() + 4);
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(length >> shift));
    file.insert(file.end(), 4, 0);
    file.insert(file.end(), picture.begin(), picture.end());
    return file;
}

// SetUp starts the fixture with the single-input layout and CardType "1", which
// RefusedFileChangesNothing and the old-file test both rely on.
class ImportQrlTest : public ::testing::Test {
protected:
    void SetUp() override { fx.start(); }
    app::Program& p() { return fx.p(); }
    window::Form& form() { return fx.form(); }
    // Missing settings read as "?", so an absent value can never pass for "1" or "2".
    std::string storedCardType() { return fx.platform.settings.read(platform::kFileGroup, "CardType", "?"); }
    // Every call writes to the same fake path and replaces the previous bytes, so a test that
    // imports twice reads only the second file.
    QrlImport import(const Bytes& file) {
        fx.platform.files.files["/f.qcx"] = file;
        return rImportQRL(p(), "/f.qcx");
    }
    fakes::ProgramFixture fx;
};

TEST_F(ImportQrlTest, DualInputFileSwitchesLayoutMenuAndSetting) {
    const Bytes picture = dualInput();
    EXPECT_EQ(import(encodeConfigFile(setup::CardType::DualInput, picture)), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
    EXPECT_TRUE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_EQ(form().statusPanel(1), "Z411QRL-PX");
    EXPECT_TRUE(form().menuItem(window::MenuItem::CardTypeZ411).checked);
    EXPECT_FALSE(form().menuItem(window::MenuItem::CardTypeZ410).checked);
    EXPECT_EQ(storedCardType(), "2");
    EXPECT_TRUE(p().link.state.cardIsQrl);
}

TEST_F(ImportQrlTest, Format10ImageIsNotCutByTheLayoutSwitch) {
    const Bytes picture = format10(form());
    // The image is built under the single-input layout, and the menu is switched to dual-input
    // before the import. The held image must still equal the whole format-10 image afterwards.
    form().operatorClickMenu(window::MenuItem::CardTypeZ411);
    EXPECT_EQ(import(encodeConfigFile(setup::CardType::SingleInput, picture)), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
}

TEST_F(ImportQrlTest, BareImageLoadsAsSingleInputWithoutMarkingTheCard) {
    const Bytes picture = format10(form());
    // Dual-input is chosen first, so the single-input result below comes from the bare image
    // itself and not from the stored choice.
    form().operatorClickMenu(window::MenuItem::CardTypeZ411);
    EXPECT_EQ(import(picture), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_TRUE(form().menuItem(window::MenuItem::CardTypeZ410).checked);
    EXPECT_EQ(storedCardType(), "1");
    EXPECT_FALSE(p().link.state.cardIsQrl);
}

TEST_F(ImportQrlTest, FileWithoutCardRecordTakesTheStoredCardType) {
    form().operatorClickMenu(window::MenuItem::CardTypeZ411);
    // With dual-input stored, a record-less 143-byte version-11 image is read as a dual-input one
    // and refused as Damaged. The dual-input defaults wrapped the same way then load.
    EXPECT_EQ(import(withoutCardRecord(image(143, 11))), ImportResult::Damaged);
    const Bytes picture = dualInput();
    EXPECT_EQ(import(withoutCardRecord(picture)), ImportResult::Loaded);
    EXPECT_EQ(p().state.transSetup, picture);
    EXPECT_EQ(app::GetCurrentCardType(p()), setup::CardType::DualInput);
    EXPECT_EQ(storedCardType(), "2");
}

// The layout follows the setting only once the file's image is held, so the layout
// switch meets the old image itself: it keeps the size its version says.
TEST_F(ImportQrlTest, OldDualInputFileWithoutCardRecordKeepsItsSizeThroughTheLayoutSwitch) {
    // Only the setting is written, not the menu, so the layout is still single-input when the file
    // opens, as the next assertion checks.
    fx.platform.settings.write(platform::kFileGroup, "CardType", "2");
    ASSERT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    Bytes picture = dualInput();
    // Dropping the last byte and setting byte 1 to 2 gives a 347-byte image. The checks after the
    // open require that size to survive the switch to the dual-input layout rather than become the
    // 348 bytes of the defaults.
    picture.pop_back();
    picture[1] = 2;
    fx.platform.files.files["/old.qcx"] = withoutCardRecord(picture);
    // OpenFileFromDisk takes its path from the fake open dialog, not from an argument.
    fx.platform.fileDialogs.nextOpen = "/old.qcx";
    OpenFileFromDisk(p());
    EXPECT_TRUE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_EQ(p().state.transSetup.size(), 347u);
    EXPECT_EQ(p().state.transSetup, picture);
}

TEST_F(ImportQrlTest, RefusedFileChangesNothing) {
    // Both snapshots are taken before any refused import; every refusal below must leave them
    // equal.
    const auto before = window::testing::formSnapshot(form());
    const auto kept = p().state.transSetup;
    EXPECT_EQ(import(encodeConfigFile(setup::CardType::DualInput, image(143, 11))), ImportResult::Damaged);
    // A path the fake file system never held is reported as Damaged, the same code as a corrupt
    // file.
    EXPECT_EQ(rImportQRL(p(), "/missing.qcx"), ImportResult::Damaged);
    Bytes older(window::singleInputDefaults().begin(), window::singleInputDefaults().end());
    older[1] = 9;  // before format 10
    EXPECT_EQ(import(encodeConfigFile(setup::CardType::SingleInput, older)), ImportResult::OldFirmware);
    // Bytes no slider of the dual-input window can show.
    const QrlImport unshowable = import(encodeConfigFile(setup::CardType::DualInput, image(348, 3)));
    // The outcome and the nested check are asserted separately: the import says NotShown while its
    // image check says Refused.
    EXPECT_EQ(unshowable, ImportResult::NotShown);
    EXPECT_EQ(unshowable.check.result, setup::ImageResult::Refused);
    EXPECT_EQ(window::testing::formSnapshot(form()), before);
    EXPECT_EQ(p().state.transSetup, kept);
    EXPECT_EQ(storedCardType(), "1");
    EXPECT_FALSE(p().link.state.cardIsQrl);
}

}  // namespace
}  // namespace panelsmith::app
