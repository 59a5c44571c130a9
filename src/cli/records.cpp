#include "cli/records.h"

#include <algorithm>
#include <cstdio>

namespace panelsmith::cli {

namespace {

constexpr std::string_view kNotShown = "(not shown)";
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

// The page and the value are not compared, so a setting that moved to another page still pairs
// with itself.
bool sameSetting(const window::SettingText& a, const window::SettingText& b) {
    return a.control == b.control && a.label == b.label;
}

// Where a UTF-8 sequence starting at `text[i]` ends, or i when it is not one.
std::size_t utf8End(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and a lead above 0xF4 would
    // pass U+10FFFF, so all of these count as no sequence.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) length = 4;
    // A sequence cut off by the end of the text is refused too, so its lead byte is replaced and
    // the scan goes on at the next byte.
    if (length == 0 || i + length > text.size()) return i;
    // The second byte also rules out what is no character: an overlong form, a UTF-16
    // surrogate (U+D800 to U+DFFF), a code point past U+10FFFF.
    const auto second = static_cast<unsigned char>(text[i + 1]);
    // For example, E0 80 80 would be an overlong encoding of U+0000, and ED A0 80 would encode
    // U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return i;
    // Every byte after the lead must have the form 10xxxxxx.
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
    return i + length;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < kFirstPrintable || c == kDelete) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t end = utf8End(text, i); end > i) {
            out.append(text.substr(i, end - i));
            // Set to the sequence's last byte because the loop's ++i then steps past it.
            i = end - 1;
        } else {
            // Each refused byte gets its own replacement. A stray 0xFF gives one U+FFFD, and a
            // truncated three-byte sequence gives one per byte.
            out += "\\ufffd";
        }
    }
    return out + "\"";
}

std::string oneLineField(std::string_view text) {
    std::string out(text);
    // Bytes from 0x80 up are left alone, so UTF-8 text survives, and the length never changes.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < kFirstPrintable || c == static_cast<char>(kDelete)) c = ' ';
    return out;
}

std::vector<std::string> settingLines(const std::vector<window::SettingText>& settings) {
    std::vector<std::string> lines;
    // The page starts at -1 so that the first setting opens a header. A page that comes back after
    // another one gets a second header: pages 0, 0, 1, 0 print three headers.
    int page = -1;
    for (const window::SettingText& setting : settings) {
        if (setting.page != page) {
            page = setting.page;
            lines.push_back("[" + oneLineField(setting.pageCaption) + "]");
        }
        lines.push_back(oneLineField(setting.label) + ": " + oneLineField(setting.value));
    }
    return lines;
}

std::string settingsJson(std::string_view card, int version, const std::vector<window::SettingText>& settings) {
    std::string json = "{\"card\":" + jsonString(card);
    if (version >= 0) json += ",\"version\":" + std::to_string(version);
    json += ",\"settings\":[";
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const window::SettingText& s = settings[i];
        if (i > 0) json += ",";
        json += "{\"page\":" + jsonString(s.pageCaption) + ",\"label\":" + jsonString(s.label) +
                ",\"value\":" + jsonString(s.value) + "}";
    }
    return json + "]}";
}

std::vector<Difference> differences(const std::vector<window::SettingText>& a,
                                    const std::vector<window::SettingText>& b) {
    std::vector<Difference> found;
    // Each setting of `a` is compared only with the first entry of `b` that pairs with it.
    for (const window::SettingText& left : a) {
        const auto right = std::find_if(b.begin(), b.end(), [&](const auto& s) { return sameSetting(left, s); });
        if (right == b.end())
            found.push_back({left.pageCaption, left.label, left.value, std::nullopt});
        else if (right->value != left.value)
            found.push_back({left.pageCaption, left.label, left.value, right->value});
    }
    // This pass only adds settings that `a` lacks; pairs present on both sides were handled above.
    for (const window::SettingText& right : b) {
        const auto left = std::find_if(a.begin(), a.end(), [&](const auto& s) { return sameSetting(right, s); });
        if (left == a.end()) found.push_back({right.pageCaption, right.label, std::nullopt, right.value});
    }
    return found;
}

std::string differenceLine(const Difference& difference) {
    // A missing side reads "(not shown)", so a setting only `b` has prints as "(not shown) -> 5".
    const auto side = [](const std::optional<std::string>& value) {
        return value ? oneLineField(*value) : std::string(kNotShown);
    };
    return "[" + oneLineField(difference.page) + "] " + oneLineField(difference.label) + ": " + side(difference.a) +
           " -> " + side(difference.b);
}

std::string differencesJson(std::string_view card, const std::vector<Difference>& found) {
    const auto side = [](const std::optional<std::string>& value) {
        // A missing side is JSON null, which stays distinct from an empty value "".
        return value ? jsonString(*value) : std::string("null");
    };
    std::string json = "{\"card\":" + jsonString(card) + ",\"differences\":[";
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i > 0) json += ",";
        json += "{\"page\":" + jsonString(found[i].page) + ",\"label\":" + jsonString(found[i].label) +
                ",\"a\":" + side(found[i].a) + ",\"b\":" + side(found[i].b) + "}";
    }
    return json + "]}";
}

}  // namespace panelsmith::cli
