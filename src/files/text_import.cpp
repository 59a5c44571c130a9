#include "files/text_import.h"

#include "app/program.h"

namespace panelsmith::files {

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kSpace = 32;
constexpr std::uint8_t kFirstKept = '#';
constexpr std::uint8_t kLastKept = '~';

bool kept(std::uint8_t c) { return c == kSpace || (c >= kFirstKept && c <= kLastKept); }

}  // namespace

std::string ReadTextField(std::span<const std::uint8_t> text, std::size_t& at) {
    std::string field;
    while (at < text.size()) {
        const std::uint8_t c = text[at++];
        if (c == kCarriageReturn) break;
        if (kept(c)) field.push_back(static_cast<char>(c));
    }
    return field;
}

TextFields readTextFields(std::span<const std::uint8_t> text) {
    TextFields fields;
    std::size_t at = 0;
    for (std::string& field : fields) field = ReadTextField(text, at);
    return fields;
}

bool ImportSIDTextFile(app::Program& program, const std::string& path) {
    const platform::ReadResult read = program.svc.files.readAll(path, kMaxTextFileBytes);
    // The fields are read, but this window has no control for any of them.
    if (read.status == platform::ReadStatus::Ok) static_cast<void>(readTextFields(read.bytes));
    return false;
}

}  // namespace panelsmith::files
