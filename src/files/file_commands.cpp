#include "files/file_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "app/card_type.h"
#include "app/dispatch.h"
#include "app/file_commands.h"
#include "app/layout.h"
#include "app/program.h"
#include "files/qrl_file.h"
#include "files/text_import.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::files {

namespace {

constexpr std::string_view kExtension = ".qcx";
constexpr std::size_t kVersionByte = 1;

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool endsWithExtension(std::string_view name) {
    return name.size() >= kExtension.size() &&
           std::equal(kExtension.begin(), kExtension.end(), name.end() - static_cast<std::ptrdiff_t>(kExtension.size()),
                      sameLetter);
}

void exclaim(app::Program& program, const std::string& text) {
    program.message(text, platform::MessageIcon::Exclamation);
}

bool imageTooOld(app::Program& program) {
    const setup::CardType cardType = app::GetCurrentCardType(program);
    const app::Bytes& image = program.state.transSetup;
    const int version = image.size() > kVersionByte ? image[kVersionByte] : 0;
    return version < setup::versionRange(cardType).oldest;
}

// The image held before the open comes back whole, with the layout (on the page the
// layout switch selects), the menu check mark and the setting of its card type, so that
// all four agree again. An image of a size no card type has is not put back.
void putBack(app::Program& program, const app::Bytes& kept) {
    const setup::CardType cardType = cardTypeOfImageSize(kept.size());
    if (cardType == setup::CardType::None) return;
    app::SetCurrentCardType(program, cardType);
    app::ChangeGUIType(program, cardType);
    app::UpdateMenuCardTypeCheckboxes(program);
    program.state.transSetup = kept;
    app::CopyTSToGUI(program);
}

}  // namespace

void SaveFileToDisk(app::Program& program) {
    if (!program.form.tabVisible()) {
        exclaim(program, kNothingToSave);
        return;
    }
    std::string proposed = program.state.fileName;
    while (endsWithExtension(proposed)) proposed.resize(proposed.size() - kExtension.size());
    const auto path = program.svc.fileDialogs.saveFile(kConfigFileFilter, proposed + std::string(kExtension),
                                                       kConfigFileSuffix);
    if (!path) return;
    program.state.fileName = *path;
    if (!app::SplitFileName(program) || !rExportQRL(program, *path)) exclaim(program, kSaveFailed);
}

void OpenFileFromDisk(app::Program& program) {
    if (!app::PromptUserFileNotSaved(program)) return;
    const app::Bytes kept = program.state.transSetup;
    const auto path = program.svc.fileDialogs.openFile(kConfigFileFilter);
    if (!path) return;
    program.state.fileName = *path;
    // Until the reader accepts a file, nothing but the file name has changed: a refusal
    // leaves the window as it was, the operator's edits included.
    if (!app::SplitFileName(program)) {
        exclaim(program, kLoadFailed);
        return;
    }
    if (!program.state.fileIsQrl) {
        if (!ImportSIDTextFile(program, *path)) exclaim(program, kLoadFailed);
        return;
    }
    if (rImportQRL(program, *path) != ImportResult::Loaded) {
        program.svc.messageBox.show(kCorruptFile + *path, platform::MessageIcon::Exclamation,
                                    platform::MessageButtons::Ok, kCorruptFileTitle);
        return;
    }
    // From here on the window is laid out for the file's card type and TransSetup holds
    // its image: a refusal puts the image held before back.
    if (imageTooOld(program)) {
        exclaim(program, kOldFirmwareImage);
        putBack(program, kept);
        return;
    }
    if (app::CopyTSToGUI(program) != setup::ImageResult::Ok) {
        exclaim(program, kLoadFailed);
        putBack(program, kept);
        return;
    }
    if (!program.form.tabVisible()) window::EnableGUI(program.form, true);
}

}  // namespace panelsmith::files
