#include "app/file_commands.h"

#include <cctype>
#include <string>

#include "app/program.h"

namespace panelsmith::app {

namespace {

constexpr char kQrlExtensionLastLetter = 'x';
constexpr std::string_view kFolderSeparators = "/\\";
constexpr std::string_view kLoadFolderKey = "load";

}  // namespace

bool PromptUserFileNotSaved(Program& program) {
    return program.message("Any unsaved changes will be lost.  Proceed?", platform::MessageIcon::Question,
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

}  // namespace panelsmith::app
