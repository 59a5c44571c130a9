// CopyTSToGUIDualInput: the image's shown input and common part into the window.

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "setup/bits.h"
#include "formats/dual/dual_input.h"
#include "window/form.h"

namespace panelsmith::formats::dual {

namespace {

using window::Form;

constexpr int kBytePlaces = 256;
constexpr std::uint8_t kNegativeHighByte = 255;
constexpr int kColourButtons = 6;

std::uint8_t byteAt(std::span<const std::uint8_t> image, int element) {
    return image[static_cast<std::size_t>(element)];
}

unsigned bits(std::span<const std::uint8_t> image, const Field& f) { return bitsOf(byteAt(image, f.element), f); }

// The silence level a stored pair stands for: 0, 0 is 0 and 255, low is low - 256; any
// other pair stands for none, and the slider keeps its value.
std::optional<int> silenceLevel(std::span<const std::uint8_t> image, const Field& f) {
    const std::uint8_t high = byteAt(image, f.element);
    const std::uint8_t low = byteAt(image, f.element + 1);
    if (high == 0 && low == 0) return 0;
    if (high == kNegativeHighByte) return ByteToSigned(low);
    return std::nullopt;
}

// Unsigned: the card's durations never run negative.
int word(std::span<const std::uint8_t> image, const Field& f) {
    return byteAt(image, f.element) * kBytePlaces + byteAt(image, f.element + 1);
}

// The slider position of a stored noise code; none for a code the card does not use.
std::optional<int> noiseLevel(std::span<const std::uint8_t> image, const Field& f) {
    const int stored = byteAt(image, f.element);
    const auto* found = std::find(kNoiseLevelCodes.begin(), kNoiseLevelCodes.end(), stored);
    if (found == kNoiseLevelCodes.end()) return std::nullopt;
    return static_cast<int>(found - kNoiseLevelCodes.begin()) + kNoiseLevelLowest;
}

// The value a field gives its slider, when it gives one.
struct SliderValue {
    int slider;
    int value;
};

std::optional<SliderValue> sliderValue(std::span<const std::uint8_t> image, const Field& f) {
    switch (f.encoding) {
        case Encoding::Byte: return SliderValue{f.control, byteAt(image, f.element)};
        case Encoding::Latch:
            if (byteAt(image, f.element) == 0) return std::nullopt;
            return SliderValue{f.slider, byteAt(image, f.element)};
        case Encoding::SilenceLevel:
            if (auto level = silenceLevel(image, f)) return SliderValue{f.control, *level};
            return std::nullopt;
        case Encoding::Word: return SliderValue{f.control, word(image, f)};
        case Encoding::NoiseLevel:
            if (auto level = noiseLevel(image, f)) return SliderValue{f.control, *level};
            return std::nullopt;
        default: return std::nullopt;
    }
}

// A value its slider cannot show would be moved to the nearer end and stored back
// changed: such an image is refused, and the refusal names the value and the slider's
// range.
std::optional<Refusal> unshowable(const Form& form, std::span<const std::uint8_t> image, const Field& f,
                                  InputBlock input) {
    const std::optional<SliderValue> v = sliderValue(image, f);
    if (!v) return std::nullopt;
    const window::Slider& slider = form.sld(v->slider);
    if (v->value >= slider.min() && v->value <= slider.max()) return std::nullopt;
    return Refusal{.field = f.name, .cardType = CardType::DualInput, .input = input, .value = v->value,
                   .lowest = slider.min(), .highest = slider.max(), .slider = v->slider};
}

struct Context {
    Form& form;
    std::span<const std::uint8_t> image;
    // Each colour button's custom colour in the shown block, read before any code.
    std::array<std::uint32_t, kColourButtons> customColours{};
};

void selectOption(Context& c, const Field& f, bool set) { c.form.opt(set ? f.control : f.other).setValue(true); }

// Each applier sets its controls from its field; every write runs the control's event.

void applySliderValue(Context& c, const Field& f) {
    if (auto v = sliderValue(c.image, f)) c.form.sld(v->slider).setValue(v->value);
}

void applyOption(Context& c, const Field& f) { selectOption(c, f, bits(c.image, f) != 0); }

void applyCheck(Context& c, const Field& f) { c.form.chk(f.control).setValue(bits(c.image, f) != 0 ? 1 : 0); }

void applyCode(Context& c, const Field& f) {
    const unsigned code = bits(c.image, f);
    if (code >= f.codes.size()) return;  // no item: the list keeps its choice
    window::ComboBox& list = c.form.cbo(f.control);
    const int listIndex = f.codes[code];
    if (listIndex >= 0 && listIndex < list.listCount()) list.setListIndex(listIndex);
}

void applyText(Context& c, const Field& f) { c.form.txt(f.control).setText(zeroEndedText(c.image, f.element)); }

void applyLatch(Context& c, const Field& f) {
    if (byteAt(c.image, f.element) == 0) {
        c.form.opt(f.control).setValue(true);  // the slider keeps its value
        return;
    }
    // "# frames" first: it shows the slider that then takes the value.
    c.form.opt(f.other).setValue(true);
    applySliderValue(c, f);
}

void applyColourCode(Context& c, const Field& f) {
    const unsigned code = bits(c.image, f);
    window::CommandButton& button = c.form.cmd(f.control);
    const auto colour = barGraphColour(code, [&] { return c.customColours.at(static_cast<std::size_t>(f.control)); });
    if (colour) button.setBackColor(*colour);
}

void applyNothing(Context&, const Field&) {}

void applyOptionByte(Context& c, const Field& f) {
    // Any value but 0 and 1 selects neither option.
    const std::uint8_t stored = byteAt(c.image, f.element);
    if (stored <= 1) selectOption(c, f, stored == 1);
}

void applyOptionByteBit0(Context& c, const Field& f) { selectOption(c, f, (byteAt(c.image, f.element) & 1u) != 0); }

void applyStatusLogEnable(Context& c, const Field& f) {
    const bool enabled = bits(c.image, f) != 0;
    // The option's own event sizes the frame; the channel list's visibility is set here
    // as well, whatever the event did.
    selectOption(c, f, enabled);
    c.form.cbo(kLogChannelList).setVisible(enabled);
}

using Applier = void (*)(Context&, const Field&);

// One applier per encoding, in the order of the enumeration.
// A row of an input's block or of kCommon reaches its applier here by its encoding, the
// only way from the tables to the code (formats/image_formats.h follows one field both
// ways).
constexpr std::array<Applier, kEncodings> kAppliers = {
    applySliderValue,      // Byte
    applyOption,           // Option
    applyCheck,            // Check
    applyCode,             // Code
    applyText,             // Text
    applyLatch,            // Latch
    applySliderValue,      // SilenceLevel
    applySliderValue,      // Word
    applySliderValue,      // NoiseLevel
    applyColourCode,       // ColourCode
    applyNothing,          // ColourTriple: read with the codes
    applyOptionByte,       // OptionByte
    applyOptionByteBit0,   // OptionByteBit0
    applyStatusLogEnable,  // StatusLogEnable
};
// One for every encoding: a missing one would leave the last empty.
static_assert(kAppliers.back() != nullptr);

bool carried(const Field& f, int version) { return version >= f.sinceVersion; }

bool readable(std::span<const std::uint8_t> image, const Field& f) {
    return f.readWhenBit < 0 || (byteAt(image, f.element) & (1u << f.readWhenBit)) != 0;
}

}  // namespace

Applied applyImage(std::span<const std::uint8_t> image, Form& form) {
    if (image.size() < kOldImageSize) return {ImageResult::TooShort};
    const int version = image[kVersionElement];
    if (version >= kCurrentVersion && image.size() < kImageSize) return {ImageResult::TooShort};
    if (image.size() > kImageSize) return {ImageResult::WrongSize};

    // Both blocks are checked: the one not shown now is shown at the next switch.
    for (const auto& [fields, input] : kBlocks) {
        for (const Field& f : fields) {
            if (!carried(f, version)) continue;
            if (auto refusal = unshowable(form, image, f, input)) return {ImageResult::Refused, *refusal};
        }
    }

    Context context{form, image};
    const std::span<const Field> block = blockOf(shownInput(form));
    for (const Field& f : block) {
        if (f.encoding != Encoding::ColourTriple) continue;
        const auto at = static_cast<std::size_t>(f.element);
        context.customColours.at(static_cast<std::size_t>(f.control)) =
            window::rgb(image[at], image[at + 1], image[at + 2]);
    }
    for (std::span<const Field> fields : {block, std::span<const Field>(kCommon)}) {
        for (const Field& f : fields)
            if (carried(f, version) && readable(image, f)) kAppliers[static_cast<std::size_t>(f.encoding)](context, f);
    }
    return {ImageResult::Ok};
}

}  // namespace panelsmith::formats::dual
