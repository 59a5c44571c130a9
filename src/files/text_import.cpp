/*
 * Splits a text file into kTextFieldCount fields, one per carriage-return-ended line, keeping only
 * the space and '#' to '~'. readTextFile reads through the store, then readTextFields walks one
 * shared offset through ReadTextField, so each call resumes just past the carriage return that
 * ended the last.
 */
#include "files/text_import.h"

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
        // A line feed after the carriage return is dropped as a control character, so CR LF and
        // bare CR line endings give the same fields.
        if (c == kCarriageReturn) break;
        if (kept(c)) field.push_back(static_cast<char>(c));
    }
    return field;
}

TextFields readTextFields(std::span<const std::uint8_t> text) {
    TextFields fields;
    std::size_t at = 0;
    // Text after the 66th carriage return is never read.
    for (std::string& field : fields) field = ReadTextField(text, at);
    return fields;
}

std::optional<TextFields> readTextFile(platform::FileStore& store, const std::string& path) {
    const platform::ReadResult read = store.readAll(path, kMaxTextFileBytes);
    if (read.status != platform::ReadStatus::Ok) return std::nullopt;
    return readTextFields(read.bytes);
}

}  // namespace panelsmith::files
