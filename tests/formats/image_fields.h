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

struct Image {
    const char* name;
    CardType cardType;
    std::vector<ImageField> fields;
};

/// Parameterised tests print an image by its name.
inline void PrintTo(const Image& image, std::ostream* out) { *out << image.name; }

// The fields of each format's table that stand for a control, as each format's own
// table gives them.
inline std::vector<Image> images() {
    Image format11{"Format11", CardType::SingleInput, {}};
    for (const auto& f : formats::single11::kFields)
        if (const auto kind = formats::single11::controlKind(f.encoding))
            format11.fields.push_back(
                {{.field = f.name, .cardType = CardType::SingleInput}, *kind, f.control, f.other, f.slider});
    Image format10{"Format10", CardType::SingleInput, {}};
    for (const auto& f : formats::single10::kFields)
        if (const auto kind = formats::single10::controlKind(f.encoding))  // none: no setting, never refused
            format10.fields.push_back(
                {{.field = f.name, .cardType = CardType::SingleInput}, *kind, f.control, f.other, f.slider});
    Image dual{"DualInput", CardType::DualInput, {}};
    for (const auto& [block, input] : formats::dual::kBlocks)
        for (const auto& f : block)
            if (const auto kind = formats::dual::controlKind(f.encoding))
                dual.fields.push_back({{.field = f.name, .cardType = CardType::DualInput, .input = input}, *kind,
                                       f.control, f.other, f.slider});
    return {format11, format10, dual};
}

}  // namespace panelsmith::setup::testing
