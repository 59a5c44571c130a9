#pragma once

// The fields of every setup image as the operator knows them: each with the refusal
// that names it, its card type's layout, and the control the window shows it by.

#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "formats/dual/fields.h"
#include "formats/image_formats.h"
#include "formats/single10/fields.h"
#include "formats/single11/fields.h"
#include "window/controls.h"

namespace panelsmith::setup::testing {

using window::Kind;

// One field of an image as a refusal names it, with the controls the window shows it
// by: an option pair's other option, a latch's slider, a loss-of-audio box's list.
struct ImageField {
    setup::Refusal refusal;
    Kind kind;
    int control;
    int other = -1;
    int slider = -1;
};

inline Kind kindOf(formats::single11::Encoding encoding) {
    using E = formats::single11::Encoding;
    switch (encoding) {
        case E::Offset: return Kind::Slider;
        case E::List: return Kind::Combo;
        case E::Option:
        case E::Latched: return Kind::Option;
        case E::ColourCode:
        case E::CustomColour: return Kind::Command;
        case E::Text: return Kind::Text;
        default: return Kind::Check;
    }
}

inline std::optional<Kind> kindOf(formats::single10::Encoding encoding) {
    using E = formats::single10::Encoding;
    switch (encoding) {
        case E::Constant:
        case E::Unowned:
        case E::Kept: return std::nullopt;  // no setting: never refused
        case E::List: return Kind::Combo;
        case E::Option:
        case E::Latched: return Kind::Option;
        case E::Check:
        case E::LossOfAudioPairs:
        case E::LossOfAudio12:
        case E::LossOfAudio34: return Kind::Check;
        case E::ColourCode:
        case E::CustomColour: return Kind::Command;
        case E::Text: return Kind::Text;
        default: return Kind::Slider;
    }
}

inline Kind kindOf(formats::dual::Encoding encoding) {
    using E = formats::dual::Encoding;
    switch (encoding) {
        case E::Byte:
        case E::SilenceLevel:
        case E::Word:
        case E::NoiseLevel: return Kind::Slider;
        case E::Check: return Kind::Check;
        case E::Code: return Kind::Combo;
        case E::Text: return Kind::Text;
        case E::ColourCode:
        case E::ColourTriple: return Kind::Command;
        default: return Kind::Option;
    }
}

struct Image {
    const char* name;
    CardType cardType;
    std::vector<ImageField> fields;
};

/// Parameterised tests print an image by its name.
inline void PrintTo(const Image& image, std::ostream* out) { *out << image.name; }

inline std::vector<Image> images() {
    Image format11{"Format11", CardType::SingleInput, {}};
    for (const auto& f : formats::single11::kFields)
        format11.fields.push_back(
            {{.field = f.name, .cardType = CardType::SingleInput}, kindOf(f.encoding), f.control, f.other, f.slider});
    Image format10{"Format10", CardType::SingleInput, {}};
    for (const auto& f : formats::single10::kFields)
        if (const auto kind = kindOf(f.encoding))
            format10.fields.push_back(
                {{.field = f.name, .cardType = CardType::SingleInput}, *kind, f.control, f.other, f.slider});
    Image dual{"DualInput", CardType::DualInput, {}};
    for (const auto& [block, input] : formats::dual::kBlocks)
        for (const auto& f : block)
            dual.fields.push_back({{.field = f.name, .cardType = CardType::DualInput, .input = input},
                                   kindOf(f.encoding), f.control, f.other, f.slider});
    return {format11, format10, dual};
}

}  // namespace panelsmith::setup::testing
