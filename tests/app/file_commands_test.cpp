/*
 * Tests the file commands against a fake platform. On the save side it covers the proposed name,
 * filter and suffix, the folder each dialog starts in, refused saves and failed writes. On the
 * open side it covers every way an open can stop: a declined prompt, a cancelled dialog, corrupt,
 * unreadable or text files, old firmware and out-of-range settings. Each stopped open must leave
 * window, image, stored card type and settings as they were. FileCommandsTest starts a
 * ProgramFixture and wraps its dialog, message box, disk and settings fakes; save and open first
 * queue the dialog's answer, then click the menu item. Positive cases show that a configuration is
 * recognised by its content whatever its name, and that a saved file opens back into the same
 * window.
 */
#include "app/file_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/current_card.h"
#include "app/texts.h"
#include "fakes/program_fixture.h"
#include "files/config_file.h"
#include "window/defaults.h"
#include "window/form_snapshot.h"

// Where the printer looks for it: a card type reads as its name, not its bytes.
namespace panelsmith::setup {
// Any value other than DualInput prints as single-input.
static void PrintTo(CardType cardType, std::ostream* os) {
    *os << (cardType == CardType::DualInput ? "dual-input" : "single-input");
}
}  // namespace panelsmith::setup

namespace panelsmith::app {
namespace {

using files::encodeConfigFile;
using files::kMaxConfigFileBytes;
using platform::MessageAnswer;
using platform::MessageIcon;
using text::kLoadFailed;
using text::kOldFirmwareImage;
using text::kSaveFailed;
using window::MenuItem;


// A zeroed image whose first byte is 24 and second is the version; size must be at least 2. For
// example image(143, 11) gives 24, 11, then 141 zeros.
Bytes image(std::size_t size, std::uint8_t version) {
    Bytes bytes(size, 0);
    bytes[0] = 24;
    bytes[1] = version;
    return bytes;
}

class FileCommandsTest : public ::testing::Test {
protected:
    // Every test starts from a started fixture in its initial single-input layout.
    void SetUp() override { fx.start(); }

    app::Program& p() { return fx.p(); }
    window::Form& form() { return fx.form(); }
    fakes::FakePlatform& platform() { return fx.platform; }
    fakes::ScriptedMessageBox& boxes() { return fx.platform.messageBox; }
    fakes::MemoryFileStore& disk() { return fx.platform.files; }
    // Captures the whole form, so equality means no control, menu or page changed.
    window::testing::Snapshot snapshot() { return window::testing::formSnapshot(form()); }
    // Falls back to "?" so a missing entry can never equal "1" or "2".
    std::string storedCardType() { return platform().settings.read(platform::kFileGroup, "CardType", "?"); }

    // An empty path makes the save dialog answer as cancelled; by default the route is File >
    // Save.
    void save(std::optional<std::string> path, MenuItem item = MenuItem::FileSave) {
        platform().fileDialogs.nextSave = std::move(path);
        form().operatorClickMenu(item);
    }
    // Open first asks the unsaved-changes question; the path only matters once that is answered
    // yes.
    void open(std::optional<std::string> path) {
        platform().fileDialogs.nextOpen = std::move(path);
        form().operatorClickMenu(MenuItem::FileOpen);
    }
    // Clears the boxes the switch showed, so later tests count only their own boxes.
    void switchToDualInput() {
        form().operatorClickMenu(MenuItem::CardTypeZ411);
        boxes().shown.clear();
    }

    fakes::ProgramFixture fx;
};

// --- Save ---------------------------------------------------------------------------

struct Proposal {
    // The name held in state before saving, and the name the save dialog must propose.
    const char* fileName;
    const char* proposed;
};
void PrintTo(const Proposal& c, std::ostream* os) { *os << c.fileName; }

class SaveProposalTest : public FileCommandsTest, public ::testing::WithParamInterface<Proposal> {};

TEST_P(SaveProposalTest, ProposesTheBaseNameWithOneExtensionAndCancelChangesNothing) {
    // Sets the name held in state; the save dialog's proposal is built from it.
    p().state.fileName = GetParam().fileName;
    // Cancelled save: only the proposal and dialog setup are observed.
    save(std::nullopt);
    EXPECT_EQ(platform().fileDialogs.lastProposedName, GetParam().proposed);
    EXPECT_EQ(platform().fileDialogs.lastFilter, "Ombrix Z41XQRL Card Configuration (*.qcx)");
    EXPECT_EQ(platform().fileDialogs.lastDefaultSuffix, "qcx");
    // A cancelled save must not rename the configuration or write a file.
    EXPECT_EQ(p().state.fileName, GetParam().fileName);
    EXPECT_TRUE(boxes().shown.empty());
    EXPECT_TRUE(disk().files.empty());
}

// Traced: "north.QCX.qcx" loses both matching extensions in any letter case and gets one back;
// "north.txt" keeps .txt and gains .qcx; ".qcx" stays as it is.
INSTANTIATE_TEST_SUITE_P(Names, SaveProposalTest,
                         ::testing::Values(Proposal{"untitled", "untitled.qcx"}, Proposal{"north.QCX.qcx", "north.qcx"},
                                           Proposal{"north.qCx", "north.qcx"}, Proposal{"north.txt", "north.txt.qcx"},
                                           Proposal{".qcx", ".qcx"}),
                         [](const auto& info) {
                             // The file name as a test name: letters and digits only.
                             std::string name = "From";
                             // Non-alphanumerics become underscores and the index is appended so
                             // names stay unique, e.g. "north.qCx" at index 2 gives
                             // Fromnorth_qCx_2.
                             for (char c : std::string(info.param.fileName))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

// Three routes to the save dialog, all cancelled; each must propose the same name, and the counter
// shows three dialogs were opened.
TEST_F(FileCommandsTest, SaveSaveAsAndToolbarSaveAskAlike) {
    save(std::nullopt, MenuItem::FileSave);
    const auto first = platform().fileDialogs.lastProposedName;
    save(std::nullopt, MenuItem::FileSaveAs);
    EXPECT_EQ(platform().fileDialogs.lastProposedName, first);
    platform().fileDialogs.nextSave = std::nullopt;
    form().operatorClickToolbar(window::ToolbarButton::Save);
    EXPECT_EQ(platform().fileDialogs.saves, 3);
    EXPECT_EQ(platform().fileDialogs.lastProposedName, first);
}

TEST_F(FileCommandsTest, OpenAndSaveStartInTheFolderOfTheLastFileReadOrWritten) {
    // Nothing read or written yet: the dialogs start where the platform starts them.
    open(std::nullopt);
    // Before any read or write no folder is passed, so the dialog uses the platform's own start.
    EXPECT_EQ(platform().fileDialogs.lastFolder, "");
    // Each row: what the operator does, then the folder both dialogs start in next.
    struct Step {
        const char* action;
        const char* path;
        const char* folderAfter;
    };
    // The rows run in order and each depends on the folder left by the row before; the cancel row
    // checks that a cancel keeps the empty folder the bare name left.
    constexpr Step kSteps[] = {
        {"save", "/srv/cards/north.qcx", "/srv/cards/"},
        {"open", "/srv/cards/north.qcx", "/srv/cards/"},
        {"open", "/home/op/missing.qcx", "/home/op/"},  // a failed open still names its folder
        {"save", "relative.qcx", ""},                    // a bare name records no folder
        {"cancel", nullptr, ""},
    };
    // After each step, both an open and a save are cancelled to read which folder each dialog was
    // started in.
    for (const Step& step : kSteps) {
        const std::string action = step.action;
        if (action == "save") save(step.path, MenuItem::FileSaveAs);
        if (action == "open") open(step.path);
        if (action == "cancel") save(std::nullopt);
        // Drops boxes from the step, such as the missing file's error, before the probing dialogs.
        boxes().shown.clear();
        open(std::nullopt);
        EXPECT_EQ(platform().fileDialogs.lastFolder, step.folderAfter) << action << " " << (step.path ? step.path : "");
        save(std::nullopt);
        EXPECT_EQ(platform().fileDialogs.lastFolder, step.folderAfter) << action << " " << (step.path ? step.path : "");
    }
}

// With the tab hidden the save is refused before any dialog opens.
TEST_F(FileCommandsTest, SaveIsRefusedWhileNoConfigurationIsShown) {
    form().setTabVisible(false);
    save("/data/site.qcx");
    EXPECT_EQ(platform().fileDialogs.saves, 0);
    EXPECT_EQ(boxes().texts(), std::vector<std::string>{"Cannot save.  No configuration loaded."});
}

// The dot lies in the folder name, so the file name has no extension and the save fails without
// writing; the name held still becomes the full path.
TEST_F(FileCommandsTest, SaveToANameWithoutExtensionFails) {
    save("/data.old/setup");
    ASSERT_EQ(boxes().texts(), std::vector<std::string>{kSaveFailed});
    EXPECT_EQ(boxes().shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(boxes().shown[0].title, platform::kProgramTitle);
    EXPECT_TRUE(disk().files.empty());
    EXPECT_EQ(p().state.fileName, "/data.old/setup");
}

// The fake disk refuses the write; the earlier bytes must survive untouched.
TEST_F(FileCommandsTest, FailedSaveLeavesTheOldFileAndSaysSo) {
    const Bytes old = {1, 2, 3};
    disk().files["/data/site.qcx"] = old;
    disk().failWrites = true;
    save("/data/site.qcx");
    EXPECT_EQ(disk().files["/data/site.qcx"], old);
    EXPECT_EQ(boxes().texts(), std::vector<std::string>{kSaveFailed});
}

// --- Open ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, OpenAnsweredNoAsksNoPathAndChangesNothing) {
    // A No at the first question must stop before the file dialog opens (opens stays 0).
    const auto before = snapshot();
    const auto image = p().state.transSetup;
    boxes().answerNext(MessageAnswer::No);
    open("/data/site.qcx");
    EXPECT_EQ(boxes().texts(), std::vector<std::string>{"Any unsaved changes will be lost.  Proceed?"});
    EXPECT_EQ(platform().fileDialogs.opens, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(p().state.transSetup, image);
}

TEST_F(FileCommandsTest, CancelledOpenChangesNothing) {
    // A page other than the first is selected, so the snapshot would show a page reset.
    form().operatorSelectPage(window::pages::WindowSettings);
    const auto before = snapshot();
    const auto image = p().state.transSetup;
    open(std::nullopt);
    EXPECT_EQ(boxes().texts(), std::vector<std::string>{"Any unsaved changes will be lost.  Proceed?"});
    // Files are known by their content: any name may be chosen.
    EXPECT_EQ(platform().fileDialogs.lastFilter, "Ombrix Z41XQRL Card Configuration (*.qcx);;All files (*)");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(p().state.transSetup, image);
    // The fixture starts with the name untitled, and a cancel leaves it.
    EXPECT_EQ(p().state.fileName, "untitled");
}

// What lies at the chosen path: bytes, an unreadable file, or nothing.
struct BadFile {
    // present false writes nothing at the path; unreadable marks the path in the fake disk so
    // reading fails although bytes are there.
    const char* name;
    Bytes bytes;
    bool present = true;
    bool unreadable = false;
};

// Encodes a valid single-input file, then overwrites bytes starting at offset 15 with the given
// id; the encoded file must be at least 15 plus the id's length.
Bytes withCardId(const Bytes& id, const Bytes& picture) {
    Bytes file = encodeConfigFile(setup::CardType::SingleInput, picture);
    std::copy(id.begin(), id.end(), file.begin() + 15);  // the identifier of the first record
    return file;
}

// resize truncates, or pads with zero bytes when size is larger; the 64 KiB case uses the padding
// to go one byte past the limit.
Bytes cut(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}

// Ten files, each refused at a different point: not a configuration at all, too short, an unknown
// card id, an image size that does not match the card type, one byte short, truncated, too large,
// missing, or unreadable.
std::vector<BadFile> badFiles() {
    return {
        {"NotAConfigurationFile", Bytes(100, 'x')},
        {"FiveBytes", {'Q', 'C', 'F', 0, 0}},
        {"UnknownCard", withCardId({0, 'Z', 'Z', 'Z'}, image(143, 11))},
        {"DualImageForSingleInputCard", encodeConfigFile(setup::CardType::SingleInput, image(348, 3))},
        {"SingleImageForDualInputCard", encodeConfigFile(setup::CardType::DualInput, image(143, 11))},
        {"ImageOneByteShort", encodeConfigFile(setup::CardType::DualInput, image(347, 3))},
        {"CutInTheImage", cut(encodeConfigFile(setup::CardType::DualInput, image(348, 3)), 300)},
        {"LargerThan64KiB", cut(encodeConfigFile(setup::CardType::SingleInput, image(143, 11)), kMaxConfigFileBytes + 1)},
        {"Missing", {}, false},
        {"Unreadable", encodeConfigFile(setup::CardType::SingleInput, image(143, 11)), true, true},
    };
}

void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

struct KeptLayout {
    const char* name;
    // The card type laid out before the open: 1 or 2.
    int cardType;
};

void PrintTo(const KeptLayout& kept, std::ostream* out) { *out << kept.name; }

constexpr int kStatusLogPollSlider = window::names::StatusLogPollRate.index;

class CorruptFileTest : public FileCommandsTest,
                        public ::testing::WithParamInterface<std::tuple<KeptLayout, BadFile>> {};

// Each bad file is tried on both layouts, with an operator edit made first so a reload from the
// image would be seen.
TEST_P(CorruptFileTest, ShowsTheCorruptFileBoxAndLeavesTheWindowAsItWas) {
    const auto& [kept, bad] = GetParam();
    if (kept.cardType == 2) switchToDualInput();
    form().operatorSelectPage(window::pages::Gpo);
    // Set to 33 so that any reload from the image would show a different value.
    form().operatorSetSlider(kStatusLogPollSlider, 33);  // an edit not in TransSetup
    const auto before = snapshot();
    const auto image = p().state.transSetup;
    const std::string path = "/data/bad.qcx";
    if (bad.present) disk().files[path] = bad.bytes;
    if (bad.unreadable) disk().unreadable.insert(path);

    open(path);

    // The first box is the unsaved-changes question, the second the error.
    ASSERT_EQ(boxes().shown.size(), 2u);
    // The message names the full path the operator chose.
    EXPECT_EQ(boxes().shown[1].text, "File is corrupt.  Could not open /data/bad.qcx");
    EXPECT_EQ(boxes().shown[1].title, "Error Opening File");
    EXPECT_EQ(boxes().shown[1].icon, MessageIcon::Exclamation);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(p().state.transSetup, image);
    // The layout and the stored setting keep the card type laid out before, not the file's.
    EXPECT_EQ(app::GetCurrentCardType(p()), setup::CardType{kept.cardType});
    EXPECT_EQ(storedCardType(), std::to_string(kept.cardType));
    // Even a refused file gives its base name, without folder or extension, to the name held in
    // state.
    EXPECT_EQ(p().state.fileName, "bad");
}

// Two layouts times ten files, named like SingleFiveBytes or DualMissing.
INSTANTIATE_TEST_SUITE_P(Files, CorruptFileTest,
                         ::testing::Combine(::testing::Values(KeptLayout{"Single", 1}, KeptLayout{"Dual", 2}),
                                            ::testing::ValuesIn(badFiles())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

TEST_F(FileCommandsTest, KeptFormat10ImageStaysWholeAfterACorruptFile) {
    // A 191-byte image at version 10 with distinctive bytes from index 2 on, each equal to its
    // index, all below 256.
    Bytes format10 = image(191, 10);
    for (std::size_t i = 2; i < format10.size(); ++i) format10[i] = static_cast<std::uint8_t>(i);
    p().state.transSetup = format10;
    disk().files["/data/bad.qcx"] = Bytes(100, 'x');
    open("/data/bad.qcx");
    // The image must come back byte for byte: not cut, padded or converted after the failed open.
    EXPECT_EQ(p().state.transSetup, format10);
}

// Files that are no configuration by their first bytes go by their name: the text
// import for a name that does not end in the configuration extension's last letter.
struct LoadError {
    // The case name, the path, the name held after the failure, and the bytes at the path.
    const char* name;
    const char* path;
    const char* fileNameAfter;
    Bytes content;
};
void PrintTo(const LoadError& c, std::ostream* os) { *os << c.name; }

Bytes textFile() {
    // Lines end in CR LF.
    const std::string text = "CAMERA 1\r\nCAMERA 2\r\n";
    return {text.begin(), text.end()};
}

class OpenLoadErrorTest : public FileCommandsTest, public ::testing::WithParamInterface<LoadError> {};

TEST_P(OpenLoadErrorTest, SaysLoadAbortedAndLeavesTheWindowAsItWas) {
    form().operatorSelectPage(window::pages::BarGraphSettings);
    form().operatorSetSlider(kStatusLogPollSlider, 33);
    const auto before = snapshot();
    const auto image = p().state.transSetup;
    // The file exists and is readable; only its content and name decide the outcome.
    disk().files[GetParam().path] = GetParam().content;
    open(GetParam().path);
    ASSERT_EQ(boxes().shown.size(), 2u);
    EXPECT_EQ(boxes().shown[1].text, kLoadFailed);
    EXPECT_EQ(boxes().shown[1].icon, MessageIcon::Exclamation);
    EXPECT_EQ(boxes().shown[1].title, platform::kProgramTitle);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(p().state.transSetup, image);
    // A name with an extension keeps only its base; /data.old/notes has none, so the full path is
    // kept.
    EXPECT_EQ(p().state.fileName, GetParam().fileNameAfter);
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenLoadErrorTest,
                         ::testing::Values(LoadError{"TextFile", "/data/notes.txt", "notes", textFile()},
                                           LoadError{"NameEndingInL", "/data/notes.qrl", "notes", textFile()},
                                           LoadError{"NoExtension", "/data.old/notes", "/data.old/notes", textFile()},
                                           // Without the mark, a bare image goes by its name too.
                                           LoadError{"BareImageUnderAnotherName", "/data/card1.bak", "card1",
                                                     app::image(191, 10)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A configuration file is known by its first bytes, whatever its name: a backup copy, a
// name without an extension or with another one opens as a .qcx does, on every road
// that opens one (File > Open, the file the program was started with, the command
// line's send), and its whole name stands for it where it has no extension.
struct AnyName {
    // loadFolderAfter is the load setting in the file group after the open; empty for a bare name.
    const char* name;
    const char* path;
    const char* fileNameAfter;
    const char* loadFolderAfter;
};
void PrintTo(const AnyName& c, std::ostream* os) { *os << c.name; }

class ConfigurationByContentTest : public FileCommandsTest, public ::testing::WithParamInterface<AnyName> {};

TEST_P(ConfigurationByContentTest, OpensWhateverTheName) {
    // The dual-input factory image, copied so one byte can be changed.
    const auto defaults = window::defaultImage(setup::CardType::DualInput);
    Bytes dual(defaults.begin(), defaults.end());
    dual[3] = 7;  // Input A's VITC window, vertical
    disk().files[GetParam().path] = encodeConfigFile(setup::CardType::DualInput, dual);
    open(GetParam().path);
    // Only the unsaved-changes question appears; a recognised file shows no error.
    EXPECT_EQ(boxes().texts(), std::vector<std::string>{text::kUnsavedChangesQuestion});
    EXPECT_EQ(app::GetCurrentCardType(p()), setup::CardType::DualInput);
    EXPECT_EQ(p().state.transSetup, dual);
    // The slider shows the changed byte, so the image was applied to the window and not only
    // stored.
    EXPECT_EQ(form().sld(window::names::VitcWindowY).value(), 7);
    // A file read by content is marked as such, whatever its name.
    EXPECT_TRUE(p().state.fileIsQrl);
    EXPECT_EQ(p().state.fileName, GetParam().fileNameAfter);
    // The folder is the path up to and including its last slash, or empty when there is none.
    EXPECT_EQ(platform().settings.read(platform::kFileGroup, "load", "?"), GetParam().loadFolderAfter);
}

INSTANTIATE_TEST_SUITE_P(Names, ConfigurationByContentTest,
                         ::testing::Values(AnyName{"Backup", "/data/card1.bak", "card1", "/data/"},
                                           AnyName{"NoExtension", "/data.old/card1", "card1", "/data.old/"},
                                           AnyName{"BareName", "card1", "card1", ""},
                                           AnyName{"NameEndingInL", "/data/card1.qrl", "card1", "/data/"},
                                           AnyName{"UpperCaseExtension", "/data/CARD1.QCX", "CARD1", "/data/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is read but then refused, here as old firmware of the other card type,
// leaves the window exactly as it was: layout, page, every control, menu, setting and
// the image held before.
struct KeptImage {
    // The image held before the open: its size and version byte.
    const char* name;
    std::size_t size;
    std::uint8_t version;
};
void PrintTo(const KeptImage& c, std::ostream* os) { *os << c.name; }

class OldFirmwareTest : public FileCommandsTest, public ::testing::WithParamInterface<KeptImage> {};

TEST_P(OldFirmwareTest, RefusesTheFileAndLeavesTheWindowExactlyAsItWas) {
    // Size 143 keeps the fixture's starting image; any other size replaces it with distinctive
    // bytes so a change cannot go unseen.
    if (GetParam().size != 143) {
        Bytes keptImage = image(GetParam().size, GetParam().version);
        for (std::size_t i = 2; i < keptImage.size(); ++i) keptImage[i] = static_cast<std::uint8_t>(i);
        p().state.transSetup = keptImage;
    }
    const auto keptImage = p().state.transSetup;
    form().operatorSelectPage(window::pages::WindowSettings);
    form().operatorSetSlider(kStatusLogPollSlider, 33);  // an edit not in TransSetup
    const auto before = snapshot();
    // A dual-input file at version 1, which the window must refuse as old firmware.
    disk().files["/data/old.qcx"] = encodeConfigFile(setup::CardType::DualInput, image(348, 1));

    open("/data/old.qcx");

    ASSERT_EQ(boxes().shown.size(), 2u);
    EXPECT_EQ(boxes().shown[1].text, kOldFirmwareImage);
    EXPECT_EQ(boxes().shown[1].icon, MessageIcon::Exclamation);
    EXPECT_EQ(boxes().shown[1].title, platform::kProgramTitle);
    EXPECT_EQ(p().state.transSetup, keptImage);
    // The single-input layout stays: the input selector frame hidden, Z410 checked, Z411 not, and
    // the stored setting 1.
    EXPECT_FALSE(form().fra(window::names::InputSelectorFrame).visible());
    EXPECT_TRUE(form().menuItem(MenuItem::CardTypeZ410).checked);
    EXPECT_FALSE(form().menuItem(MenuItem::CardTypeZ411).checked);
    EXPECT_EQ(storedCardType(), "1");
    // The page selected earlier stays selected.
    EXPECT_EQ(form().selectedPage(), 4);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Kept, OldFirmwareTest,
                         ::testing::Values(KeptImage{"Format11", 143, 11}, KeptImage{"Format10", 191, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused file leaves the window exactly as it was on either layout, the operator's
// edits included: nothing is laid out or applied before every check has passed.
struct RefusedFile {
    // changes are (byte index, value) pairs written over the factory image; version goes into byte
    // 1; box is the expected text of the second message.
    const char* name;
    setup::CardType fileCardType;
    std::vector<std::pair<std::size_t, std::uint8_t>> changes;  // on the factory defaults
    std::uint8_t version;
    std::string box;
};

void PrintTo(const RefusedFile& refused, std::ostream* out) { *out << refused.name; }

class RefusedFileTest : public FileCommandsTest,
                        public ::testing::WithParamInterface<std::tuple<setup::CardType, RefusedFile>> {};

TEST_P(RefusedFileTest, LeavesTheWindowExactlyAsItWas) {
    const auto& [layout, refused] = GetParam();
    if (layout == setup::CardType::DualInput) switchToDualInput();
    form().operatorSelectPage(window::pages::FaultSettings);
    // Two slider edits made only in the window, which a reload from the image would overwrite.
    form().operatorSetSlider(window::names::AudioOverLevel, -30);  // an edit not in TransSetup (over level)
    form().operatorSetSlider(kStatusLogPollSlider, 33);
    const auto before = snapshot();
    const auto image = p().state.transSetup;
    // Starts from the factory image of the file's card type, then sets the version and the changed
    // bytes.
    Bytes picture(window::defaultImage(refused.fileCardType).begin(), window::defaultImage(refused.fileCardType).end());
    picture[1] = refused.version;
    for (const auto& [element, value] : refused.changes) picture[element] = value;
    disk().files["/data/refused.qcx"] = encodeConfigFile(refused.fileCardType, picture);

    open("/data/refused.qcx");

    ASSERT_EQ(boxes().shown.size(), 2u);
    EXPECT_EQ(boxes().shown[1].text, refused.box);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(p().state.transSetup, image);
    EXPECT_EQ(app::GetCurrentCardType(p()), layout);
    // The stored setting is the number of the layout kept, not of the file's card type.
    EXPECT_EQ(storedCardType(), std::to_string(setup::cardTypeNumber(layout)));
}

// Two layouts times five files; the first two have old versions, the other three use version 3
// with one byte out of the window's range.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Combine(
        ::testing::Values(setup::CardType::SingleInput, setup::CardType::DualInput),
        ::testing::Values(
            RefusedFile{"SingleInputOldFirmware", setup::CardType::SingleInput, {}, 9, kOldFirmwareImage},
            RefusedFile{"DualInputOldFirmware", setup::CardType::DualInput, {}, 1, kOldFirmwareImage},
            // The box names the setting as the window shows it, with the input on the
            // dual-input card, the value and the range the window shows.
            RefusedFile{"DualInputVitcLineBelow12", setup::CardType::DualInput, {{47, 0}}, 3,
                        "Configuration not loaded.  The setting \"Input A: 525 line video, VITC Line Number\" holds "
                        "a value (Line 0) that QRL Panelsmith cannot show (it shows Line 12 to Line 32)."},
            RefusedFile{"DualInputInputBOverLevelPast80", setup::CardType::DualInput, {{211, 81}}, 3,
                        "Configuration not loaded.  The setting \"Input B: Audio over level, Fault Levels and "
                        "Durations\" holds a value (20.25 dBr) that QRL Panelsmith cannot show (it shows 0.00 dBr "
                        "to 20.00 dBr)."},
            RefusedFile{"DualInputPollRateZero", setup::CardType::DualInput, {{308, 0}}, 3,
                        "Configuration not loaded.  The setting \"Poll rate, Status Log (Inputs A and B)\" holds a "
                        "value (0 minutes) that QRL Panelsmith cannot show (it shows 1 minutes to 60 minutes)."})),
    [](const auto& info) {
        // Prefixes the layout, e.g. DualLayoutDualInputPollRateZero.
        return std::string(std::get<0>(info.param) == setup::CardType::DualInput ? "DualLayout" : "SingleLayout") +
               std::get<1>(info.param).name;
    });

TEST_F(FileCommandsTest, SavedSingleInputFileOpensBackIntoTheWindow) {
    // An edit that must reach the file and come back on open.
    form().operatorSetSlider(kStatusLogPollSlider, 33);
    p().state.setupVersionZ410 = 10;  // the file takes the newest version all the same
    save("/data/site.qcx");
    EXPECT_TRUE(boxes().shown.empty());
    // Saving sets both version fields and rebuilds the image: 143 bytes with 11 in byte 1.
    EXPECT_EQ(p().state.setupVersionZ410, 11);
    EXPECT_EQ(p().state.setupVersionZ411, 3);
    const Bytes saved = p().state.transSetup;
    ASSERT_EQ(saved.size(), 143u);
    EXPECT_EQ(saved[1], 11);
    // The file on disk is exactly the encoded single-input file of the saved image.
    EXPECT_EQ(disk().files.at("/data/site.qcx"), encodeConfigFile(setup::CardType::SingleInput, saved));
    EXPECT_EQ(p().state.fileName, "site");
    // A successful save records its folder as the load folder.
    EXPECT_EQ(platform().settings.read(platform::kFileGroup, "load", "?"), "/data/");
    const auto shown = snapshot();

    // Changes the slider and the name so that the open must restore both from the file.
    form().operatorSetSlider(kStatusLogPollSlider, 5);
    p().state.fileName = "other";
    open("/data/site.qcx");

    EXPECT_EQ(boxes().texts(), std::vector<std::string>{"Any unsaved changes will be lost.  Proceed?"});
    // The slider is back at 33, carried through the file.
    EXPECT_EQ(form().sld(kStatusLogPollSlider).value(), 33);
    EXPECT_EQ(snapshot(), shown);
    EXPECT_EQ(p().state.transSetup, saved);
    EXPECT_EQ(p().state.fileName, "site");
    // The link's state marks the card as a QRL card after the open.
    EXPECT_TRUE(p().link.state.cardIsQrl);
}

TEST_F(FileCommandsTest, SaveOverwritesAnOlderFile) {
    disk().files["/data/site.qcx"] = {1, 2, 3};
    save("/data/site.qcx");
    EXPECT_TRUE(boxes().shown.empty());
    // The three old bytes are replaced by the full 205-byte encoded file.
    EXPECT_EQ(disk().files.at("/data/site.qcx").size(), 205u);
}

}  // namespace
}  // namespace panelsmith::app
