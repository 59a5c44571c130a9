#pragma once

// The real window laid out for the single-input card, showing its factory defaults (so
// that the colour buttons hold RGB colours), with the format-10 codec at hand; and
// control writes and expectations as rows of data.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/layout.h"
#include "fakes/program_fixture.h"
#include "formats/single_input_controls.h"
#include "formats/single10/fields.h"
#include "formats/single10/format10.h"
#include "formats/single11/format11.h"
#include "window/defaults.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::formats::single10::testing {

using window::Kind;

class Window {
public:
    Window() {
        fixture.layOut(CardType::SingleInput);
        const Applied defaults = single11::CopyTSToGUIFormat11(window::singleInputDefaults(), form());
        EXPECT_EQ(defaults, ImageResult::Ok);
    }

    app::Program& p() { return fixture.p(); }
    window::Form& form() { return fixture.form(); }

    Built build(std::span<const std::uint8_t> previous = {}) {
        return CopyGUIToTSFormat10(form(), previous, kFormatVersion);
    }
    /// The image of the window; a refusal fails the test.
    Bytes image(std::span<const std::uint8_t> previous = {}) {
        Built built = build(previous);
        EXPECT_EQ(built.result, ImageResult::Ok) << built.refusal.field;
        return built.image;
    }
    Applied apply(std::span<const std::uint8_t> image) { return CopyTSToGUIFormat10(image, form()); }

    fakes::ProgramFixture fixture;
};

/// One control write, or what a control must show: a slider's Value, a list's ListIndex,
/// a check box's Value, an option chosen (value ignored), a button's BackColor.
struct Set {
    Kind kind;
    int index;
    int value = 0;
};

inline void write(window::Form& form, const Set& s) {
    switch (s.kind) {
        case Kind::Slider: form.sld(s.index).setValue(s.value); break;
        case Kind::Combo: form.cbo(s.index).setListIndex(s.value); break;
        case Kind::Check: form.chk(s.index).setValue(s.value); break;
        case Kind::Option: form.opt(s.index).setValue(true); break;
        case Kind::Command: form.cmd(s.index).setBackColor(static_cast<std::uint32_t>(s.value)); break;
        default: FAIL() << "no write for " << window::controlName(s.kind, s.index);
    }
}

inline void write(window::Form& form, const std::vector<Set>& sets) {
    for (const Set& s : sets) write(form, s);
}

inline void expectShows(const window::Form& form, const Set& s) {
    const std::string name = window::controlName(s.kind, s.index);
    switch (s.kind) {
        case Kind::Slider: EXPECT_EQ(form.sld(s.index).value(), s.value) << name; break;
        case Kind::Combo: EXPECT_EQ(form.cbo(s.index).listIndex(), s.value) << name; break;
        case Kind::Check: EXPECT_EQ(form.chk(s.index).value(), s.value) << name; break;
        case Kind::Option: EXPECT_TRUE(form.opt(s.index).value()) << name; break;
        case Kind::Command: EXPECT_EQ(form.cmd(s.index).backColor(), static_cast<std::uint32_t>(s.value)) << name; break;
        default: FAIL() << "nothing to show for " << name;
    }
}

/// The controls of one field on a valid state of their own, drawn at random. Lists
/// always get an item, option pairs always a choice.
inline void randomiseField(window::Form& form, const Field& f, std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto slider = [&](int index) {
        window::Slider& s = form.sld(index);
        s.setValue(pick(s.min(), s.max()));
    };
    setup::testing::randomiseSharedControls(form, f, random);
    switch (f.encoding) {
        case Encoding::Byte:
        case Encoding::SignedByte:
        case Encoding::OverLevel:
        case Encoding::Opacity:
        case Encoding::NoiseLevel: slider(f.control); break;
        // Below the old firmware's limit, which the format carries as it is.
        case Encoding::VideoInvalid: form.sld(f.control).setValue(pick(0, kVideoInvalidLimit - 1)); break;
        case Encoding::Latched:
            form.opt(pick(0, 1) ? f.control : f.other).setValue(true);
            slider(f.slider);
            break;
        case Encoding::CustomColour:
            form.cmd(f.control).setBackColor(static_cast<std::uint32_t>(pick(0, 0xFFFFFF)));
            break;
        default: break;  // set above, or no controls of their own
    }
}

/// Every control the table names on a valid state of its own, drawn at random.
inline void randomise(window::Form& form, std::mt19937& random) {
    for (const Field& f : kFields) randomiseField(form, f, random);
}

/// The state of every control the image carries, as "name=value" lines in table order:
/// what a round trip must give back.
inline std::vector<std::string> controlStates(const window::Form& form) {
    std::vector<std::string> out;
    for (const Field& f : kFields) {
        setup::testing::addSharedControlStates(out, form, f);
        switch (f.encoding) {
            case Encoding::Byte:
            case Encoding::SignedByte:
            case Encoding::OverLevel:
            case Encoding::Opacity:
            case Encoding::NoiseLevel:
            case Encoding::VideoInvalid:
                setup::testing::addControlState(out, Kind::Slider, f.control, form.sld(f.control).value());
                break;
            default: break;
        }
    }
    return out;
}

}  // namespace panelsmith::formats::single10::testing
