#pragma once

// Test support for the dual-input image: a program whose window is laid out for the
// dual-input card and shows its factory defaults, field look-ups by name, and valid
// images drawn at random from the field tables.

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "fakes/program_fixture.h"
#include "setup/bits.h"
#include "formats/dual/dual_input.h"
#include "window/defaults.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::formats::dual::testing {

using app::Bytes;

/// The field named `name` of Input A's, Input B's or the common table.
inline const Field& field(std::span<const Field> fields, std::string_view name) {
    for (const Field& f : fields)
        if (f.name == name) return f;
    throw std::logic_error("no field " + std::string(name));
}
inline const Field& fieldA(std::string_view name) { return field(kInputA, name); }
inline const Field& fieldB(std::string_view name) { return field(kInputB, name); }
inline const Field& common(std::string_view name) { return field(kCommon, name); }

/// A program whose window is laid out for the dual-input card (Input A shown) and shows
/// the factory defaults; its control events run as in the program.
class DualInputWindow {
public:
    DualInputWindow() {
        if (fixture.showDefaults(CardType::DualInput) != ImageResult::Ok)
            throw std::logic_error("the defaults were refused");
    }
    app::Program& p() { return fixture.p(); }
    window::Form& form() { return fixture.form(); }
    Bytes& image() { return p().state.transSetup; }
    const std::vector<fakes::ScriptedMessageBox::Shown>& boxes() { return fixture.platform.messageBox.shown; }

    /// The window built over `previous` in `version`; a refusal fails the test.
    Bytes build(const Bytes& previous, int version = kCurrentVersion) {
        Built built = buildImage(form(), previous, version);
        if (built.result != ImageResult::Ok) throw std::logic_error("build refused at " + std::string(built.refusal.field));
        return built.image;
    }
    Applied apply(const Bytes& image) { return applyImage(image, form()); }
    /// Selects the input as the operator does, through the input switch.
    void show(Input input) { form().operatorClickCommand(input == Input::A ? kInputAButton : kInputBButton); }

    fakes::ProgramFixture fixture;
};

/// A value for `f` that its controls can show and a build stores back unchanged: spare
/// bits clear, listed codes (a code the applier does not read: the one the window's list
/// shows), colour code 6, texts of 0 to 15 characters 32..126.
class ImageDrawer {
public:
    ImageDrawer(const window::Form& form, unsigned seed) : m_form(form), m_random(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void draw(Bytes& image, const Field& f) {
        auto at = [&](int offset) -> std::uint8_t& { return image.at(static_cast<std::size_t>(f.element + offset)); };
        auto put = [&](unsigned value) {
            at(0) = static_cast<std::uint8_t>((at(0) & ~f.mask()) | ((value << f.bit) & f.mask()));
        };
        auto inRange = [&](int slider) { return pick(m_form.sld(slider).min(), m_form.sld(slider).max()); };
        switch (f.encoding) {
            case Encoding::Byte: at(0) = static_cast<std::uint8_t>(inRange(f.control)); break;
            case Encoding::Option:
            case Encoding::Check:
            case Encoding::StatusLogEnable: put(static_cast<unsigned>(pick(0, 1))); break;
            case Encoding::Code: {
                // A code read only while another bit is set, that bit clear: only the code
                // of what the list shows now comes back, as the build writes that.
                const bool unread = f.readWhenBit >= 0 && (at(0) & (1u << f.readWhenBit)) == 0;
                if (unread) {
                    const int shown = m_form.cbo(f.control).listIndex();
                    const auto code = std::find(f.codes.begin(), f.codes.end(), shown);
                    put(code == f.codes.end() ? 0 : static_cast<unsigned>(code - f.codes.begin()));
                    break;
                }
                std::vector<unsigned> listed;
                for (std::size_t c = 0; c < f.codes.size(); ++c)
                    if (f.codes[c] >= 0 && f.codes[c] < m_form.cbo(f.control).listCount())
                        listed.push_back(static_cast<unsigned>(c));
                put(listed.at(static_cast<std::size_t>(pick(0, static_cast<int>(listed.size()) - 1))));
                break;
            }
            case Encoding::Text: {
                const int length = pick(0, 15);
                for (int i = 0; i < kTextBytes; ++i) at(i) = static_cast<std::uint8_t>(i < length ? pick(32, 126) : 0);
                break;
            }
            case Encoding::Latch: at(0) = static_cast<std::uint8_t>(pick(0, 1) ? inRange(f.slider) : 0); break;
            case Encoding::SilenceLevel: {
                const int level = inRange(f.control);
                at(0) = level == 0 ? 0 : 255;
                at(1) = static_cast<std::uint8_t>(level == 0 ? 0 : level + 256);
                break;
            }
            case Encoding::Word: {
                const int value = inRange(f.control);
                at(0) = static_cast<std::uint8_t>(value / 256);
                at(1) = static_cast<std::uint8_t>(value % 256);
                break;
            }
            case Encoding::NoiseLevel:
                at(0) = static_cast<std::uint8_t>(kNoiseLevelCodes.at(static_cast<std::size_t>(pick(0, 9))));
                break;
            case Encoding::ColourCode: put(kColourCodeCustom); break;
            case Encoding::ColourTriple:
                for (int i = 0; i < 3; ++i) at(i) = static_cast<std::uint8_t>(pick(0, 255));
                break;
            case Encoding::OptionByte:
            case Encoding::OptionByteBit0: at(0) = static_cast<std::uint8_t>(pick(0, 1)); break;
        }
    }

    /// A whole image of `version`: every field drawn, every bit outside the fields clear
    /// but those of the untouched elements, which hold anything.
    Bytes image(int version = kCurrentVersion) {
        Bytes image(imageSizeOf(version), 0);
        image[0] = kSetupImageType;
        image[1] = static_cast<std::uint8_t>(version);
        for (int e : kUntouchedElements) image[static_cast<std::size_t>(e)] = static_cast<std::uint8_t>(pick(0, 255));
        for (std::span<const Field> fields :
             {std::span<const Field>(kInputA), std::span<const Field>(kInputB), std::span<const Field>(kCommon)})
            for (const Field& f : fields)
                if (f.lastElement() < static_cast<int>(image.size())) draw(image, f);
        return image;
    }

private:
    const window::Form& m_form;
    std::mt19937 m_random;
};

/// Which bits of each element `fields` name.
inline std::vector<std::uint8_t> namedBits(std::span<const Field> fields) {
    std::vector<std::uint8_t> bits(kImageSize, 0);
    for (const Field& f : fields)
        for (int e = f.element; e <= f.lastElement(); ++e)
            bits[static_cast<std::size_t>(e)] |= elementsOf(f.encoding) > 1 ? 0xFF : f.mask();
    return bits;
}

/// The state of every control of Input A's table (the controls of either input) and of
/// the common part, as "name=value" lines: what showing an input again must give back.
inline std::vector<std::string> controlStates(const window::Form& form) {
    std::vector<std::string> out;
    auto add = [&](const Field& f, const std::string& value) { out.push_back(std::string(f.name) + "=" + value); };
    for (std::span<const Field> fields : {std::span<const Field>(kInputA), std::span<const Field>(kCommon)}) {
        for (const Field& f : fields) {
            switch (f.encoding) {
                case Encoding::Byte:
                case Encoding::SilenceLevel:
                case Encoding::Word:
                case Encoding::NoiseLevel: add(f, std::to_string(form.sld(f.control).value())); break;
                case Encoding::Option:
                case Encoding::StatusLogEnable:
                case Encoding::OptionByte:
                case Encoding::OptionByteBit0:
                    add(f, std::to_string(form.opt(f.control).value()) + std::to_string(form.opt(f.other).value()));
                    break;
                case Encoding::Check: add(f, std::to_string(form.chk(f.control).value())); break;
                case Encoding::Code: add(f, std::to_string(form.cbo(f.control).listIndex())); break;
                case Encoding::Text: add(f, "\"" + form.txt(f.control).text() + "\""); break;
                case Encoding::Latch:
                    // "Until reset" does not carry the slider.
                    add(f, form.opt(f.control).value() ? "until reset"
                                                       : std::to_string(form.sld(f.slider).value()) + " frames");
                    break;
                case Encoding::ColourCode: add(f, std::to_string(form.cmd(f.control).backColor())); break;
                case Encoding::ColourTriple: break;
            }
        }
    }
    return out;
}

}  // namespace panelsmith::formats::dual::testing
