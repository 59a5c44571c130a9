#pragma once

// A window holding just the controls the format-11 table names, each sized to its
// field: sliders span every value their field can hold, lists have one item per code.
// It lets the codec be tested apart from the pages' own ranges and lists.

#include <deque>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "setup/single11/fields.h"
#include "window/form.h"

namespace panelsmith::setup::single11::testing {

/// The largest number a field of `width` bits holds. A text field is wider than any
/// number: it gets the largest int, which no slider reaches.
inline long long largestValue(int width) {
    constexpr int kIntBits = std::numeric_limits<int>::digits;
    return width < kIntBits ? (1LL << width) - 1 : std::numeric_limits<int>::max();
}

class TableForm {
public:
    TableForm() {
        using window::CatalogueRow;
        using window::Kind;
        std::vector<CatalogueRow> rows;
        int nextFrame = kFirstPairFrame;
        auto addOnce = [&](const CatalogueRow& row) {
            if (m_seen[static_cast<int>(row.kind)].insert({row.index, true}).second) rows.push_back(row);
        };
        auto addPair = [&](int a, int b) {
            const int frame = nextFrame++;
            rows.push_back({.kind = Kind::Frame, .index = frame, .borderless = true});
            addOnce({.kind = Kind::Option, .index = a, .parent = frame});
            addOnce({.kind = Kind::Option, .index = b, .parent = frame});
        };
        auto items = [&](std::size_t count) {
            auto& list = m_items.emplace_back();
            for (std::size_t i = 0; i < count; ++i) list.push_back("item " + std::to_string(i));
            auto& views = m_views.emplace_back(list.begin(), list.end());
            return std::span<const std::string_view>(views);
        };
        for (const Field& f : kFields) {
            const int largest = static_cast<int>(largestValue(f.width));
            switch (f.encoding) {
                case Encoding::Offset:
                    addOnce({.kind = Kind::Slider, .index = f.control, .min = -f.k, .max = largest - f.k});
                    break;
                case Encoding::List:
                    addOnce({.kind = Kind::Combo, .index = f.control, .items = items(f.codes.size())});
                    break;
                case Encoding::Option: addPair(f.control, f.other); break;
                case Encoding::Check: addOnce({.kind = Kind::Check, .index = f.control}); break;
                case Encoding::Latched:
                    addPair(f.control, f.other);
                    addOnce({.kind = Kind::Slider, .index = f.slider, .value = 1, .min = 1, .max = largest});
                    break;
                case Encoding::ColourCode:
                case Encoding::CustomColour: addOnce({.kind = Kind::Command, .index = f.control}); break;
                case Encoding::Text: addOnce({.kind = Kind::Text, .index = f.control}); break;
                case Encoding::LossOfAudioPairs:
                case Encoding::LossOfAudio12:
                case Encoding::LossOfAudio34:
                    addOnce({.kind = Kind::Check, .index = f.control});
                    addOnce({.kind = Kind::Combo, .index = f.other, .items = items(4)});
                    break;
            }
        }
        form.load(rows);
        // Colour buttons hold RGB colours from the start.
        for (int button = 0; button < 6; ++button) form.cmd(button).setBackColor(0);
    }

    window::Form form;

private:
    static constexpr int kFirstPairFrame = 1000;
    std::map<int, bool> m_seen[8];
    std::deque<std::vector<std::string>> m_items;
    std::deque<std::vector<std::string_view>> m_views;
};

// Every control on a valid state of its own, drawn at random.
inline void randomise(window::Form& form, std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (const Field& f : kFields) {
        switch (f.encoding) {
            case Encoding::Offset: {
                auto& slider = form.sld(f.control);
                slider.setValue(pick(slider.min(), slider.max()));
                break;
            }
            case Encoding::List: form.cbo(f.control).setListIndex(pick(0, form.cbo(f.control).listCount() - 1)); break;
            case Encoding::Option: form.opt(pick(0, 1) ? f.control : f.other).setValue(true); break;
            case Encoding::Check: form.chk(f.control).setValue(pick(0, 1)); break;
            case Encoding::Latched: {
                auto& slider = form.sld(f.slider);
                const bool counting = pick(0, 1) == 1;
                form.opt(counting ? f.other : f.control).setValue(true);
                slider.setValue(pick(slider.min(), slider.max()));
                break;
            }
            case Encoding::ColourCode:
                form.cmd(f.control).setBackColor(static_cast<std::uint32_t>(pick(0, 0xFFFFFF)));
                break;
            case Encoding::Text: {
                std::string text;
                const int length = pick(0, 15);
                for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(pick(32, 126)));
                form.txt(f.control).setText(text);
                break;
            }
            case Encoding::LossOfAudio34: {
                const bool ticked = pick(0, 1) == 1;
                form.chk(f.control).setValue(ticked ? 1 : 0);
                // A ticked box always has an item chosen: one without stores nothing.
                form.cbo(f.other).setListIndex(pick(ticked ? 0 : -1, form.cbo(f.other).listCount() - 1));
                break;
            }
            default: break;
        }
    }
}

/// The state of every control the table names that the image carries, as "name=value"
/// lines in table order: what a round trip must give back.
inline std::vector<std::string> controlStates(window::Form& form) {
    std::vector<std::string> out;
    auto add = [&](window::Kind kind, int index, const std::string& value) {
        out.push_back(window::controlName(kind, index) + "=" + value);
    };
    using window::Kind;
    for (const Field& f : kFields) {
        switch (f.encoding) {
            case Encoding::Offset: add(Kind::Slider, f.control, std::to_string(form.sld(f.control).value())); break;
            case Encoding::List: add(Kind::Combo, f.control, std::to_string(form.cbo(f.control).listIndex())); break;
            case Encoding::Option:
                add(Kind::Option, f.control, std::to_string(form.opt(f.control).value()));
                add(Kind::Option, f.other, std::to_string(form.opt(f.other).value()));
                break;
            case Encoding::Check: add(Kind::Check, f.control, std::to_string(form.chk(f.control).value())); break;
            case Encoding::Latched:
                add(Kind::Option, f.control, std::to_string(form.opt(f.control).value()));
                add(Kind::Option, f.other, std::to_string(form.opt(f.other).value()));
                // Under the zero option the image does not carry the slider.
                if (form.opt(f.other).value())
                    add(Kind::Slider, f.slider, std::to_string(form.sld(f.slider).value()));
                break;
            case Encoding::ColourCode:
                add(Kind::Command, f.control, std::to_string(form.cmd(f.control).backColor()));
                break;
            case Encoding::Text: add(Kind::Text, f.control, "\"" + form.txt(f.control).text() + "\""); break;
            case Encoding::LossOfAudio34:
                add(Kind::Check, f.control, std::to_string(form.chk(f.control).value()));
                // An unticked box does not carry its list.
                if (form.chk(f.control).value() == 1)
                    add(Kind::Combo, f.other, std::to_string(form.cbo(f.other).listIndex()));
                break;
            default: break;
        }
    }
    return out;
}

}  // namespace panelsmith::setup::single11::testing
