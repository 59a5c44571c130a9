/*
 * Turns the settings the window shows into text rows. shownSettings walks spokenNames in reading
 * order. It keeps each control whose page is available and that is visible along with every frame
 * round it, and asks valueOf for its text by control kind. It then sorts the rows by page, keeping
 * each page's reading order. Slider text comes from sliderValueText, using the layout's shown card
 * type and the frames table, and falls back to the plain number.
 */
#include "window/settings_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "window/accessibility.h"
#include "window/layout.h"

namespace panelsmith::window {

namespace {

// A check box reads "on" for kTicked and "off" for kUnticked; any other value reads "greyed".
constexpr int kUnticked = 0;
constexpr int kTicked = 1;
constexpr unsigned kFirstUpperHalf = 0x80;
constexpr unsigned kSixBits = 0x3F;
constexpr unsigned kTwoByteLead = 0xC0;
constexpr unsigned kContinuation = 0x80;
constexpr unsigned kRedShift = 0;
constexpr unsigned kGreenShift = 8;
constexpr unsigned kBlueShift = 16;
constexpr std::uint32_t kByteMask = 0xFF;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The text boxes hold one byte a character, Latin-1.
std::string utf8FromLatin1(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < kFirstUpperHalf) {
            out += c;
            continue;
        }
        // A byte from 0x80 up becomes two bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
        // 0xA9.
        out += static_cast<char>(kTwoByteLead | (code >> 6));
        out += static_cast<char>(kContinuation | (code & kSixBits));
    }
    return out;
}

std::string colourText(std::uint32_t colour) {
    // The colour value is red + 256 green + 65536 blue; the text reads red first.
    std::string text = "#";
    for (unsigned shift : {kRedShift, kGreenShift, kBlueShift}) {
        // Each shift takes one byte, red first: 0x0080FF reads red FF, green 80, blue 00, giving
        // "#FF8000".
        const std::uint32_t part = (colour >> shift) & kByteMask;
        text += kHexDigits[part >> 4];
        text += kHexDigits[part & 0xF];
    }
    return text;
}

// Whether the control and every frame round it are visible.
bool shown(const Form& form, const Control& control) {
    if (!control.visible()) return false;
    // The walk climbs while the parent is a frame; a negative parent or one that is not a frame
    // ends it and counts as shown.
    for (int parent = control.parent(); parent >= 0 && form.has(Kind::Frame, parent);) {
        const Frame& frame = form.fra(parent);
        if (!frame.visible()) return false;
        parent = frame.parent();
    }
    return true;
}

// The option of the pair in `frame` that is chosen; empty when neither is.
std::string chosenOption(const Form& form, int frame) {
    // Options are tried in index order, and the first ticked one inside `frame` wins.
    for (int index : form.indexes(Kind::Option)) {
        const OptionButton& option = form.opt(index);
        if (option.parent() == frame && option.value()) return withoutAccessKeys(option.caption());
    }
    return {};
}

// What the control shows; nullopt for one that holds no setting (a command button that
// only acts, a frame that holds no option pair).
std::optional<std::string> valueOf(const Form& form, ControlId id, std::span<const int> framesTable) {
    switch (id.kind) {
        case Kind::Slider: {
            const Slider& slider = form.sld(id.index);
            // sliderValueText gives nullopt for a slider with no label row or a frames-table
            // position past the table; the bare number stands in then.
            const auto text = sliderValueText(shownLayoutCardType(form), id.index, slider.value(), framesTable);
            return text ? *text : std::to_string(slider.value());
        }
        case Kind::Combo: {
            const ComboBox& list = form.cbo(id.index);
            // A list with nothing chosen still yields a row, with an empty value rather than
            // nullopt.
            if (list.listIndex() < 0) return std::string();
            return list.items()[static_cast<std::size_t>(list.listIndex())];
        }
        case Kind::Check: {
            const int value = form.chk(id.index).value();
            return std::string(value == kTicked ? "on" : value == kUnticked ? "off" : "greyed");
        }
        case Kind::Text: return utf8FromLatin1(form.txt(id.index).text());
        case Kind::Frame: {
            const Frame& frame = form.fra(id.index);
            // Only borderless frames yield a value, the caption of their chosen option.
            if (!frame.borderless()) return std::nullopt;
            return chosenOption(form, id.index);
        }
        case Kind::Command: {
            const CommandButton& button = form.cmd(id.index);
            // A button left at kButtonFace holds no setting; any other back colour is read as a
            // colour setting.
            if (button.backColor() == kButtonFace) return std::nullopt;
            return colourText(button.backColor());
        }
        default: return std::nullopt;
    }
}

}  // namespace

std::string withoutAccessKeys(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // "A && &B" becomes "A & B"; a lone trailing ampersand is dropped.
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

std::vector<SettingText> shownSettings(const Form& form, std::span<const int> framesTable) {
    std::vector<SettingText> settings;
    // With the pages hidden no setting is listed, even those whose controls are visible.
    if (!form.tabVisible()) return settings;
    for (const Spoken& spoken : spokenNames(form)) {
        const Control& control = form.control(spoken.control);
        const int page = control.page();
        // A control with a negative page lies on no page and is skipped, as are controls on
        // unavailable pages.
        if (page < 0 || !form.pageAvailable(page) || !shown(form, control)) continue;
        std::optional<std::string> value = valueOf(form, spoken.control, framesTable);
        if (!value) continue;
        settings.push_back({spoken.control, page, withoutAccessKeys(form.pageCaption(page)),
                            withoutAccessKeys(spoken.name), std::move(*value)});
    }
    // The stable sort groups rows by page while keeping spokenNames order within each page.
    std::stable_sort(settings.begin(), settings.end(),
                     [](const SettingText& a, const SettingText& b) { return a.page < b.page; });
    return settings;
}

}  // namespace panelsmith::window
