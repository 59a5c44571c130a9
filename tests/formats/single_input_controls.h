#pragma once

// The controls of the single-input card's field tables (formats 10 and 11) in tests:
// drawn at random, read back as "name=value" lines, and checked against the window. The
// two tables name the encodings they share alike; each format's helpers handle its own
// sliders and colours and pass the rest here.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "window/form.h"

namespace panelsmith::setup::testing {

/// A number of low..high drawn from `random`.
inline int pick(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

/// Adds the line "name=value" of one control.
inline void addControlState(std::vector<std::string>& out, window::Kind kind, int index, long long value) {
    out.push_back(window::controlName(kind, index) + "=" + std::to_string(value));
}

/// Sets the controls of `f` on a valid state of their own, drawn at random, when its
/// encoding is a list, an option pair, a check box, a text or a loss-of-audio condition
/// (set at its last bit); the format's helpers set the rest. Lists always get an item,
/// option pairs always a choice.
template <class Field>
void randomiseSharedControls(window::Form& form, const Field& f, std::mt19937& random) {
    using Encoding = decltype(Field::encoding);
    switch (f.encoding) {
        case Encoding::List: form.cbo(f.control).setListIndex(pick(random, 0, form.cbo(f.control).listCount() - 1)); break;
        case Encoding::Option: form.opt(pick(random, 0, 1) ? f.control : f.other).setValue(true); break;
        case Encoding::Check: form.chk(f.control).setValue(pick(random, 0, 1)); break;
        case Encoding::Text: {
            std::string text;
            const int length = pick(random, 0, 15);
            for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(pick(random, 32, 126)));
            form.txt(f.control).setText(text);
            break;
        }
        case Encoding::LossOfAudio34: {
            const bool ticked = pick(random, 0, 1) == 1;
            form.chk(f.control).setValue(ticked ? 1 : 0);
            // A ticked box always has an item chosen: one without stores nothing.
            form.cbo(f.other).setListIndex(pick(random, ticked ? 0 : -1, form.cbo(f.other).listCount() - 1));
            break;
        }
        default: break;
    }
}

/// Adds the "name=value" lines of the controls of `f` that the image carries, when its
/// encoding is one both formats have; the format's helpers add its sliders'.
template <class Field>
void addSharedControlStates(std::vector<std::string>& out, const window::Form& form, const Field& f) {
    using Encoding = decltype(Field::encoding);
    using window::Kind;
    auto add = [&](Kind kind, int index, long long value) { addControlState(out, kind, index, value); };
    switch (f.encoding) {
        case Encoding::List: add(Kind::Combo, f.control, form.cbo(f.control).listIndex()); break;
        case Encoding::Option:
            add(Kind::Option, f.control, form.opt(f.control).value());
            add(Kind::Option, f.other, form.opt(f.other).value());
            break;
        case Encoding::Check: add(Kind::Check, f.control, form.chk(f.control).value()); break;
        case Encoding::Latched:
            add(Kind::Option, f.control, form.opt(f.control).value());
            add(Kind::Option, f.other, form.opt(f.other).value());
            // Under the stop option the image does not carry the slider.
            if (form.opt(f.other).value()) add(Kind::Slider, f.slider, form.sld(f.slider).value());
            break;
        case Encoding::ColourCode: add(Kind::Command, f.control, form.cmd(f.control).backColor()); break;
        case Encoding::Text:
            out.push_back(window::controlName(Kind::Text, f.control) + "=\"" + form.txt(f.control).text() + "\"");
            break;
        case Encoding::LossOfAudio34:
            add(Kind::Check, f.control, form.chk(f.control).value());
            // An unticked box does not carry its list.
            if (form.chk(f.control).value() == 1) add(Kind::Combo, f.other, form.cbo(f.other).listIndex());
            break;
        default: break;
    }
}

/// The window has the controls of `f` when its encoding is a list, a check box or a
/// loss-of-audio condition, and a list has one item per code (a loss-of-audio list its
/// four). Call it under ASSERT_NO_FATAL_FAILURE: a missing control ends the test.
template <class Field>
void expectSharedControlsFitTheirField(const window::Form& form, const Field& f) {
    using Encoding = decltype(Field::encoding);
    using window::Kind;
    switch (f.encoding) {
        case Encoding::List:
            ASSERT_TRUE(form.has(Kind::Combo, f.control));
            EXPECT_EQ(static_cast<std::size_t>(form.cbo(f.control).listCount()), f.codes.size());
            break;
        case Encoding::Check: EXPECT_TRUE(form.has(Kind::Check, f.control)); break;
        case Encoding::LossOfAudioPairs:
        case Encoding::LossOfAudio12:
        case Encoding::LossOfAudio34:
            ASSERT_TRUE(form.has(Kind::Check, f.control));
            ASSERT_TRUE(form.has(Kind::Combo, f.other));
            EXPECT_EQ(form.cbo(f.other).listCount(), 4);
            break;
        default: break;
    }
}

}  // namespace panelsmith::setup::testing
