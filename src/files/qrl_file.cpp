#include "files/qrl_file.h"

#include "app/card_type.h"
#include "app/dispatch.h"
#include "app/program.h"
#include "window/layout.h"

namespace panelsmith::files {

namespace {

using setup::CardType;

constexpr int kNewestSingleInputVersion = setup::versionRange(CardType::SingleInput).newest;
constexpr int kNewestDualInputVersion = setup::versionRange(CardType::DualInput).newest;

// The card type the program falls back to for a file that names none: the one
// GetCurrentCardType answers once the model name is cleared.
CardType cardTypeWithoutRecord(const app::Program& program) {
    return app::storedCardType(program) == CardType::DualInput ? CardType::DualInput : CardType::SingleInput;
}

}  // namespace

ImportResult rImportQRL(app::Program& program, const std::string& path) {
    const platform::ReadResult read = program.svc.files.readAll(path, kMaxConfigFileBytes);
    if (read.status != platform::ReadStatus::Ok) return ImportResult::Damaged;
    DecodedFile file = decodeConfigFile(read.bytes, cardTypeWithoutRecord(program));
    if (file.result != ImportResult::Loaded) return file.result;

    // The layout switch comes first and resizes the image; the file's image is copied
    // in afterwards so that nothing of it is cut. The menu and the setting follow the
    // window, a bare image included.
    app::SetCurrentCardType(program, file.cardType);
    window::ChangeGUIType(program, file.cardType);
    app::UpdateMenuCardTypeCheckboxes(program);
    program.state.transSetup = std::move(file.image);
    if (!file.bareImage) program.link.state.cardIsQrl = true;
    return ImportResult::Loaded;
}

bool rExportQRL(app::Program& program, const std::string& path) {
    program.state.setupVersionZ410 = kNewestSingleInputVersion;
    program.state.setupVersionZ411 = kNewestDualInputVersion;
    if (app::CopyGUIToTS(program) != setup::ImageResult::Ok) return false;
    const CardType cardType = app::GetCurrentCardType(program);
    // Never write a file this program would refuse to open.
    if (!imageFitsCardType(program.state.transSetup, cardType)) return false;
    return program.svc.files.writeAtomically(path, encodeConfigFile(cardType, program.state.transSetup));
}

}  // namespace panelsmith::files
