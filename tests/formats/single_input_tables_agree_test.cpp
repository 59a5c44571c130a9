// The format-10 and format-11 tables describe one window: a row of each with the same
// name stands for the same setting, so what it stands for must agree between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/program_fixture.h"
#include "formats/single10/fields.h"
#include "formats/single11/fields.h"
#include "window/form.h"

namespace panelsmith::setup {
namespace {

// What a row stands for, in terms both formats share.
enum class Stands : std::uint8_t {
    Slider, List, Option, Check, Latched, ColourCode, CustomColour, Text, LossPairs, Loss12, Loss34
};

struct Setting {
    Stands stands;
    int control, other, slider;
    std::vector<int> codes;  // lists: the item of each code
    int lowest, highest;     // what the field stores, in the control's terms
};

Stands standsFor(formats::single11::Encoding e) {
    using E = formats::single11::Encoding;
    switch (e) {
        case E::Offset: return Stands::Slider;
        case E::List: return Stands::List;
        case E::Option: return Stands::Option;
        case E::Check: return Stands::Check;
        case E::Latched: return Stands::Latched;
        case E::ColourCode: return Stands::ColourCode;
        case E::CustomColour: return Stands::CustomColour;
        case E::Text: return Stands::Text;
        case E::LossOfAudioPairs: return Stands::LossPairs;
        case E::LossOfAudio12: return Stands::Loss12;
        case E::LossOfAudio34: return Stands::Loss34;
    }
    throw std::logic_error("encoding");
}

std::optional<Stands> standsFor(formats::single10::Encoding e) {
    using E = formats::single10::Encoding;
    switch (e) {
        case E::Byte:
        case E::SignedByte:
        case E::OverLevel:
        case E::Opacity:
        case E::NoiseLevel:
        case E::VideoInvalid: return Stands::Slider;
        case E::List: return Stands::List;
        case E::Option: return Stands::Option;
        case E::Check: return Stands::Check;
        case E::Latched: return Stands::Latched;
        case E::ColourCode: return Stands::ColourCode;
        case E::CustomColour: return Stands::CustomColour;
        case E::Text: return Stands::Text;
        case E::LossOfAudioPairs: return Stands::LossPairs;
        case E::LossOfAudio12: return Stands::Loss12;
        case E::LossOfAudio34: return Stands::Loss34;
        default: return std::nullopt;  // header, spare bits and kept elements: no setting
    }
}

template <class Field>
Setting settingOf(const Field& f, Stands stands) {
    const auto range = storable(f);
    return {stands, f.control, f.other, f.slider, std::vector<int>(f.codes.begin(), f.codes.end()), range.lowest,
            range.highest};
}

std::map<std::string_view, Setting> format11() {
    std::map<std::string_view, Setting> settings;
    for (const formats::single11::Field& f : formats::single11::kFields) settings.emplace(f.name, settingOf(f, standsFor(f.encoding)));
    return settings;
}

std::map<std::string_view, Setting> format10() {
    std::map<std::string_view, Setting> settings;
    for (const formats::single10::Field& f : formats::single10::kFields)
        if (const auto stands = standsFor(f.encoding)) settings.emplace(f.name, settingOf(f, *stands));
    return settings;
}

// Only the newer format has the fault logic and the loss-of-audio duration; every other
// setting is in both, under the same name.
TEST(SingleInputTables, NameTheSameSettingsAlike) {
    const auto eleven = format11();
    const auto ten = format10();
    std::set<std::string_view> onlyIn11, onlyIn10;
    for (const auto& [name, setting] : eleven)
        if (!ten.contains(name)) onlyIn11.insert(name);
    for (const auto& [name, setting] : ten)
        if (!eleven.contains(name)) onlyIn10.insert(name);
    EXPECT_EQ(onlyIn11, (std::set<std::string_view>{"Fault1Logic", "Fault2Logic", "LossOfAudioDuration"}));
    EXPECT_EQ(onlyIn10, std::set<std::string_view>{});
}

// A row of each format under one name stands for the same controls in the same way, and
// both store every value the control can take in the single-input layout (the old
// firmware's video invalid duration aside, which is limited to 30 frames when sent).
TEST(SingleInputTables, RowsOfOneSettingAgreeOnControlEncodingAndRange) {
    fakes::ProgramFixture fixture;
    ASSERT_EQ(fixture.showDefaults(CardType::SingleInput), ImageResult::Ok);
    const window::Form& form = fixture.form();
    const auto ten = format10();
    for (const auto& [name, eleven] : format11()) {
        const auto found = ten.find(name);
        if (found == ten.end()) continue;
        const Setting& old = found->second;
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(old.stands, eleven.stands);
        EXPECT_EQ(old.control, eleven.control);
        EXPECT_EQ(old.other, eleven.other);
        EXPECT_EQ(old.slider, eleven.slider);
        EXPECT_EQ(old.codes, eleven.codes);
        if (eleven.stands == Stands::Text) {
            // Both hold every text that can be typed; format 10's field holds a 16th
            // character where format 11's keeps room for its zero.
            EXPECT_GE(eleven.highest, window::TextBox::kTypedLength) << "characters";
            EXPECT_GE(old.highest, eleven.highest) << "characters";
            continue;
        }
        if (eleven.stands != Stands::Slider && eleven.stands != Stands::Latched) continue;
        const window::Slider& slider = form.sld(eleven.stands == Stands::Latched ? eleven.slider : eleven.control);
        const int lowest = eleven.stands == Stands::Latched ? std::max(slider.min(), 1) : slider.min();
        for (const Setting* format : {&eleven, &old}) {
            const bool limited = format == &old && name == "VideoInvalidDuration";
            EXPECT_LE(format->lowest, lowest) << (format == &old ? "format 10" : "format 11");
            if (!limited) EXPECT_GE(format->highest, slider.max()) << (format == &old ? "format 10" : "format 11");
        }
    }
}

}  // namespace
}  // namespace panelsmith::setup
