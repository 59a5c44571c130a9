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

#include "formats/single11/fields.h"
#include "formats/single_input_controls.h"
#include "window/form.h"

namespace panelsmith::formats::single11::testing {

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
        for (int button = window::names::OkRegionColour12.index; button <= window::names::ErrorRegionColour34.index;
             ++button)
            form.cmd(button).setBackColor(0);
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
        setup::testing::randomiseSharedControls(form, f, random);
        switch (f.encoding) {
            case Encoding::Offset: {
                auto& slider = form.sld(f.control);
                slider.setValue(pick(slider.min(), slider.max()));
                break;
            }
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
            default: break;  // set above, or the controls of a row above
        }
    }
}

/// The state of every control the table names that the image carries, as "name=value"
/// lines in table order: what a round trip must give back.
inline std::vector<std::string> controlStates(window::Form& form) {
    std::vector<std::string> out;
    for (const Field& f : kFields) {
        setup::testing::addSharedControlStates(out, form, f);
        if (f.encoding == Encoding::Offset)
            setup::testing::addControlState(out, window::Kind::Slider, f.control, form.sld(f.control).value());
    }
    return out;
}

}  // namespace panelsmith::formats::single11::testing
