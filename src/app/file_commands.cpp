#include "app/file_commands.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "app/setting_names.h"
#include "app/texts.h"
#include "files/config_file.h"
#include "files/qrl_file.h"
#include "files/text_import.h"
#include "link/messages.h"
#include "window/frame.h"

namespace panelsmith::app {

namespace {

constexpr std::string_view kExtension = ".qcx";
constexpr std::size_t kVersionByte = setup::kVersionElement;
constexpr char kQrlExtensionLastLetter = 'x';
constexpr std::string_view kFolderSeparators = "/\\";
constexpr std::string_view kLoadFolderKey = "load";

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool endsWithExtension(std::string_view name) {
    return name.size() >= kExtension.size() &&
           std::equal(kExtension.begin(), kExtension.end(), name.end() - static_cast<std::ptrdiff_t>(kExtension.size()),
                      sameLetter);
}

void exclaim(Program& program, const std::string& message) {
    program.message(message, platform::MessageIcon::Exclamation);
}

// The card type the program falls back to for a file that names none: the one
// GetCurrentCardType answers once the model name is cleared.
setup::CardType cardTypeWithoutRecord(const platform::Settings& settings) {
    return storedCardType(settings) == setup::CardType::DualInput ? setup::CardType::DualInput
                                                                  : setup::CardType::SingleInput;
}

bool imageTooOld(setup::CardType cardType, std::span<const std::uint8_t> image) {
    const int version = image.size() > kVersionByte ? image[kVersionByte] : 0;
    return version < setup::versionRange(cardType).oldest;
}

// The reader's part once it has accepted a file: the layout switch comes first and
// resizes the image; the file's image is copied in afterwards so that nothing of it is
// cut. The menu and the setting follow the window, a bare image included.
void loadDecodedFile(Program& program, const files::DecodedFile& file) {
    SetCurrentCardType(program.state, file.cardType);
    ChangeGUIType(program, file.cardType);
    UpdateMenuCardTypeCheckboxes(program);
    program.state.transSetup = file.image;
    // A file in the program's own format was made from a QRL card's setup: until a card
    // says otherwise in its identity, the link takes the card on the line for a QRL card.
    if (!file.bareImage) link::assumeQrlCard(program.link);
}

// The image held before the open comes back whole, with the layout (on the page the
// layout switch selects), the menu check mark and the setting of its card type, so that
// all four agree again. An image of a size no card type has is not put back.
void putBack(Program& program, const Bytes& kept) {
    const setup::CardType cardType = files::cardTypeOfImageSize(kept.size());
    if (cardType == setup::CardType::None) return;
    SetCurrentCardType(program.state, cardType);
    ChangeGUIType(program, cardType);
    UpdateMenuCardTypeCheckboxes(program);
    program.state.transSetup = kept;
    showImageAs(program, cardType, kept);
}

// Where the file dialogs start: the folder of the configuration file last read or
// written, as SplitFileName recorded it (nothing before the first).
std::string lastFolder(const Program& program) {
    return program.svc.settings.read(platform::kFileGroup, kLoadFolderKey, {});
}

// A configuration file whose name has no "." to split it at: the whole name is its base
// name, and its folder the one Open starts in next time.
bool takeWholeName(Program& program) {
    std::string& path = program.state.fileName;
    const std::size_t separator = path.find_last_of(kFolderSeparators);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    program.svc.settings.write(platform::kFileGroup, kLoadFolderKey, std::string_view(path).substr(0, nameStart));
    path = path.substr(nameStart);
    return true;
}

}  // namespace

bool PromptUserFileNotSaved(Program& program) {
    return program.message(text::kUnsavedChangesQuestion, platform::MessageIcon::Question,
                           platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

bool SplitFileName(Program& program) {
    std::string& path = program.state.fileName;
    program.state.fileIsQrl =
        !path.empty() && std::tolower(static_cast<unsigned char>(path.back())) == kQrlExtensionLastLetter;
    const std::size_t separator = path.find_last_of(kFolderSeparators);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.find('.', nameStart);
    if (dot == std::string::npos) return false;
    program.svc.settings.write(platform::kFileGroup, kLoadFolderKey, std::string_view(path).substr(0, nameStart));
    path = path.substr(nameStart, dot - nameStart);
    return true;
}

void SaveFileToDisk(Program& program) {
    if (!program.form.tabVisible()) {
        exclaim(program, text::kNothingToSave);
        return;
    }
    std::string proposed = program.state.fileName;
    while (endsWithExtension(proposed)) proposed.resize(proposed.size() - kExtension.size());
    const auto path = program.svc.fileDialogs.saveFile(text::kConfigFileFilter, proposed + std::string(kExtension),
                                                       text::kConfigFileSuffix, lastFolder(program));
    if (!path) return;
    SaveConfigurationFile(program, *path);
}

bool SaveConfigurationFile(Program& program, const std::string& path) {
    program.state.fileName = path;
    if (!SplitFileName(program)) {
        exclaim(program, text::kSaveFailed);
        return false;
    }
    const std::optional<setup::Built> saved = rExportQRL(program, path);
    if (!saved) {
        exclaim(program, text::kSaveFailed);
        return false;
    }
    tellShortenedTexts(program, saved->shortenedTexts, false);
    return true;
}

void OpenFileFromDisk(Program& program) {
    if (!PromptUserFileNotSaved(program)) return;
    const auto path = program.svc.fileDialogs.openFile(text::kOpenFileFilter, lastFolder(program));
    if (!path) return;
    OpenConfigurationFile(program, *path);
}

bool OpenConfigurationFile(Program& program, const std::string& path) {
    const Bytes kept = program.state.transSetup;
    program.state.fileName = path;
    // A configuration file is known by its first bytes, whatever its name, as the
    // desktop's file type knows it: a copy named card1.bak, or one without an extension,
    // opens as a .qcx does. Any other file goes by its name.
    const bool configuration = files::isConfigurationFile(program.svc.files, path);
    // Until the reader accepts a file, nothing but the file name has changed: a refusal
    // leaves the window as it was, the operator's edits included.
    if (!SplitFileName(program) && !(configuration && takeWholeName(program))) {
        exclaim(program, text::kLoadFailed);
        return false;
    }
    if (configuration) program.state.fileIsQrl = true;
    if (!program.state.fileIsQrl) {
        if (ImportSIDTextFile(program, path)) return true;
        exclaim(program, text::kLoadFailed);
        return false;
    }
    QrlImport import = rImportQRL(program, path);
    switch (import.result) {
        case QrlImport::Result::Loaded: break;
        case QrlImport::Result::Damaged:
            program.svc.messageBox.show(text::kCorruptFile + path, platform::MessageIcon::Exclamation,
                                        platform::MessageButtons::Ok, text::kCorruptFileTitle);
            return false;
        case QrlImport::Result::OldFirmware: exclaim(program, text::kOldFirmwareImage); return false;
        case QrlImport::Result::NotShown:
            exclaim(program, import.check.result != setup::ImageResult::Refused
                                 ? std::string(text::kLoadFailed)
                                 : settingCannotBeShown(import.check.refusal, program.state.lookupTables));
            return false;
    }
    // The reader has checked the image for its card type, so a layout switch needs no
    // second check; should it still fail, the image held before comes back.
    if (showImageAs(program, import.cardType, import.image, ImageCheck::Done) != setup::ImageResult::Ok) {
        exclaim(program, text::kLoadFailed);
        putBack(program, kept);
        return false;
    }
    if (!program.form.tabVisible()) window::EnableGUI(program.form, true);
    return true;
}

QrlImport rImportQRL(Program& program, const std::string& path) {
    files::DecodedFile file =
        files::readConfigFile(program.svc.files, path, cardTypeWithoutRecord(program.svc.settings));
    if (file.result != files::ImportResult::Loaded) return {QrlImport::Result::Damaged};
    // Everything that can refuse the file is asked before anything changes, so that a
    // refused file leaves the window exactly as it was: the layout switch rewrites
    // controls, and laying the old layout out again would not give the operator's
    // settings back.
    const setup::CardType cardType =
        file.cardType != setup::CardType::None ? file.cardType : cardTypeWithoutRecord(program.svc.settings);
    if (imageTooOld(cardType, file.image)) return {QrlImport::Result::OldFirmware};
    if (const setup::Applied checked = checkImage(cardType, file.image); checked != setup::ImageResult::Ok)
        return {QrlImport::Result::NotShown, checked};
    loadDecodedFile(program, file);
    return {.result = QrlImport::Result::Loaded, .cardType = cardType, .image = std::move(file.image)};
}

std::optional<setup::Built> rExportQRL(Program& program, const std::string& path) {
    program.state.buildNewestVersions();
    setup::Built built = CopyGUIToTS(program);
    if (built != setup::ImageResult::Ok) return std::nullopt;
    if (!files::writeConfigFile(program.svc.files, path, GetCurrentCardType(program), built.image)) return std::nullopt;
    return built;
}

bool ImportSIDTextFile(Program& program, const std::string& path) {
    // The fields are read, but this window has no control for any of them.
    static_cast<void>(files::readTextFile(program.svc.files, path));
    return false;
}

}  // namespace panelsmith::app
