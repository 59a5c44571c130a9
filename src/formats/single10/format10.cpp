#include "formats/single10/format10.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "setup/bits.h"
#include "setup/field_table.h"
#include "setup/loss_of_audio.h"
#include "formats/single10/fields.h"
#include "window/form.h"

namespace panelsmith::formats::single10 {

namespace {

using window::Form;

constexpr int kOptionChosen = 1;
constexpr int kOptionOther = 0;
constexpr int kTicked = 1;
constexpr int kUnticked = 0;

// The value of a field that lies within one element.
int packed(std::span<const std::uint8_t> image, const Field& f) {
    return (image[static_cast<std::size_t>(f.element)] >> f.shift()) & ((1 << f.width) - 1);
}

// Places `value` in the field's bits of a fresh image, where they are still 0.
void put(Bytes& image, const Field& f, int value) {
    auto& element = image[static_cast<std::size_t>(f.element)];
    element = static_cast<std::uint8_t>(element | (value << f.shift()));
}

const Field& sibling(const Field& f, Encoding which) { return siblingRow(kFields, f, which); }

// Builders: each adds its own field to an image that is 0 wherever no field has been
// built yet. False refuses the build: the control holds a value the field cannot store.

struct BuildContext {
    const Form& form;
    std::span<const std::uint8_t> previous;
    Bytes image;
    bool clamped = false;
};

// The slider a field takes its value from.
int sliderOf(const Field& f) { return f.encoding == Encoding::Latched ? f.slider : f.control; }

// Stores a value that fits a whole element.
bool storeByte(BuildContext& c, const Field& f, int value) {
    put(c.image, f, value);
    return true;
}

// The field's slider value, when the field can store it.
std::optional<int> storableValue(const BuildContext& c, const Field& f) {
    const int value = c.form.sld(sliderOf(f)).value();
    if (!storable(f).holds(value)) return std::nullopt;
    return value;
}

bool buildConstant(BuildContext& c, const Field& f) { return storeByte(c, f, f.k); }

bool buildByte(BuildContext& c, const Field& f) {
    const auto value = storableValue(c, f);
    return value && storeByte(c, f, *value + f.k);
}

bool buildSignedByte(BuildContext& c, const Field& f) {
    const auto value = storableValue(c, f);
    return value && storeByte(c, f, *value < 0 ? SignedToByte(*value) : *value);
}

// 0 stands for itself; only negative levels carry the two's complement.
bool buildOverLevel(BuildContext& c, const Field& f) {
    const auto value = storableValue(c, f);
    return value && storeByte(c, f, *value == 0 ? 0 : SignedToByte(*value));
}

bool buildOpacity(BuildContext& c, const Field& f) {
    const auto value = storableValue(c, f);
    return value && storeByte(c, f, *value == kOpacityTop ? kOpacityTopByte : *value * kOpacityStep);
}

bool buildNoiseLevel(BuildContext& c, const Field& f) {
    const auto level = storableValue(c, f);
    return level && storeByte(c, f, kNoiseLevelBytes[static_cast<std::size_t>(*level - 1)]);
}

// The old firmware takes no longer duration than the limit: a longer one is stored as the
// limit, and the build says when it stored the limit, the limit itself included.
bool buildVideoInvalid(BuildContext& c, const Field& f) {
    const int value = std::min(c.form.sld(sliderOf(f)).value(), kVideoInvalidLimit);
    if (!storable(f).holds(value)) return false;
    c.clamped = value == kVideoInvalidLimit;
    return storeByte(c, f, value);
}

bool buildList(BuildContext& c, const Field& f) {
    if (const int code = listCode(f.codes, c.form.cbo(f.control).listIndex())) put(c.image, f, code);
    return true;
}

bool buildOption(BuildContext& c, const Field& f) {
    if (c.form.opt(f.control).value()) put(c.image, f, kOptionChosen);
    return true;
}

bool buildCheck(BuildContext& c, const Field& f) {
    if (c.form.chk(f.control).value() == kTicked) put(c.image, f, 1);
    return true;
}

bool buildLatched(BuildContext& c, const Field& f) {
    if (c.form.opt(f.control).value()) return storeByte(c, f, 0);
    const auto count = storableValue(c, f);
    return count && storeByte(c, f, *count);
}

bool buildColourCode(BuildContext& c, const Field& f) {
    put(c.image, f, kColourCodeCustom);
    return true;
}

// A system colour has no red, green and blue of its own: like every colour it is taken
// as its low 24 bits.
bool buildCustomColour(BuildContext& c, const Field& f) {
    const std::uint32_t colour = c.form.cmd(f.control).backColor() & kMaxColour;
    const auto first = static_cast<std::size_t>(f.element);
    c.image[first] = GetByte0(colour);
    c.image[first + 1] = GetByte1(colour);
    c.image[first + 2] = GetByte2(colour);
    return true;
}

// A text of 16 characters fills its field without a zero, as the card itself may hold it.
bool buildText(BuildContext& c, const Field& f) {
    const std::string& text = c.form.txt(f.control).text();
    if (!storable(f).holds(static_cast<int>(text.size())) || text.find('\0') != std::string::npos) return false;
    std::copy(text.begin(), text.end(), c.image.begin() + f.element);
    return true;
}

template <LossOfAudioBit bit>
bool buildLossOfAudio(BuildContext& c, const Field& f) {
    if (c.form.chk(f.control).value() != kTicked) return true;
    if (lossOfAudioBitSet(bit, c.form.cbo(f.other).listIndex())) put(c.image, f, 1);
    return true;
}

bool buildNothing(BuildContext&, const Field&) { return true; }

// Bytes no control stands for travel on unchanged from the image held before, when
// that was an image of this size.
bool buildKept(BuildContext& c, const Field& f) {
    if (c.previous.size() != kImageSize) return true;
    const auto first = static_cast<std::size_t>(f.element);
    const auto count = static_cast<std::size_t>(f.width / kBitsPerElement);
    std::copy_n(c.previous.begin() + static_cast<std::ptrdiff_t>(first), count, c.image.begin() + f.element);
    return true;
}

// Appliers: each sets its controls from its field. Every write runs the control's own
// event, which relabels sliders and shows or hides what depends on them.

struct ApplyContext {
    Form& form;
    std::span<const std::uint8_t> image;
};

int element(std::span<const std::uint8_t> image, const Field& f) { return image[static_cast<std::size_t>(f.element)]; }

// The slider a field sets and the value it sets it to; nothing for a field that sets no
// slider from this image (a latch on its stop option, a noise byte outside the table).
struct SliderWrite {
    int slider;
    int value;
};

std::optional<SliderWrite> sliderWrite(std::span<const std::uint8_t> image, const Field& f) {
    const int stored = element(image, f);
    switch (f.encoding) {
        case Encoding::Byte: return SliderWrite{f.control, stored - f.k};
        case Encoding::SignedByte:
            return SliderWrite{f.control, stored > kLargestSigned ? ByteToSigned(stored) : stored};
        case Encoding::OverLevel: return SliderWrite{f.control, stored > kLargestSigned ? ByteToSigned(stored) : 0};
        case Encoding::Opacity:
            return SliderWrite{f.control, stored == kOpacityTopByte ? kOpacityTop : stored / kOpacityStep};
        case Encoding::NoiseLevel: {
            const auto* at = std::find(kNoiseLevelBytes.begin(), kNoiseLevelBytes.end(), stored);
            if (at == kNoiseLevelBytes.end()) return std::nullopt;
            return SliderWrite{f.control, static_cast<int>(at - kNoiseLevelBytes.begin()) + 1};
        }
        case Encoding::VideoInvalid: return SliderWrite{f.control, stored};
        case Encoding::Latched:
            if (stored == 0) return std::nullopt;
            return SliderWrite{f.slider, stored};
        default: return std::nullopt;
    }
}

void applySlider(ApplyContext& c, const Field& f) {
    if (const auto write = sliderWrite(c.image, f)) c.form.sld(write->slider).setValue(write->value);
}

void applyLatched(ApplyContext& c, const Field& f) {
    if (element(c.image, f) == 0) {
        c.form.opt(f.control).setValue(true);  // the slider keeps its value
        return;
    }
    // The counted option first: it shows the slider that then takes the count.
    c.form.opt(f.other).setValue(true);
    applySlider(c, f);
}

void applyList(ApplyContext& c, const Field& f) {
    const auto code = static_cast<std::size_t>(packed(c.image, f));
    if (code < f.codes.size()) c.form.cbo(f.control).setListIndex(f.codes[code]);
}

void applyOption(ApplyContext& c, const Field& f) {
    const int code = packed(c.image, f);
    if (code == kOptionChosen) c.form.opt(f.control).setValue(true);
    if (code == kOptionOther) c.form.opt(f.other).setValue(true);
}

void applyCheck(ApplyContext& c, const Field& f) {
    c.form.chk(f.control).setValue(packed(c.image, f) != 0 ? kTicked : kUnticked);
}

// The triple is read only for the custom code.
void applyColourCode(ApplyContext& c, const Field& f) {
    const auto code = static_cast<std::uint32_t>(packed(c.image, f));
    window::CommandButton& button = c.form.cmd(f.control);
    const auto colour = barGraphColour(code, [&] {
        const auto first = static_cast<std::size_t>(sibling(f, Encoding::CustomColour).element);
        return window::rgb(c.image[first], c.image[first + 1], c.image[first + 2]);
    });
    if (colour) button.setBackColor(*colour);
}

// The text ends at its first zero, and never runs past its own 16 elements.
void applyText(ApplyContext& c, const Field& f) { c.form.txt(f.control).setText(zeroEndedText(c.image, f.element)); }

// Runs at the 3,4 bit, the last of the three: the 1,2 and 3,4 bits decide first, the
// pairs bit counts only when both are clear. The box before the list, whose
// visibility the box's click decides; no bit set leaves the list's choice.
void applyLossOfAudio(ApplyContext& c, const Field& f) {
    const bool channels12 = packed(c.image, sibling(f, Encoding::LossOfAudio12)) != 0;
    const bool channels34 = packed(c.image, f) != 0;
    const bool pairs = packed(c.image, sibling(f, Encoding::LossOfAudioPairs)) != 0;
    const int item = lossOfAudioItem(channels12, channels34, pairs);
    c.form.chk(f.control).setValue(item >= 0 ? kTicked : kUnticked);
    if (item >= 0) c.form.cbo(f.other).setListIndex(item);
}

void applyNothing(ApplyContext&, const Field&) {}

struct Handler {
    bool (*build)(BuildContext&, const Field&);
    void (*apply)(ApplyContext&, const Field&);
};

// One handler per encoding, in the order of the enumeration.
// A row of kFields reaches its builder and applier here by its encoding, the only way
// from the table to the code (formats/image_formats.h follows one field both ways).
constexpr std::array<Handler, 19> kHandlers = {{
    {buildConstant, applyNothing},                                     // Constant
    {buildByte, applySlider},                                          // Byte
    {buildSignedByte, applySlider},                                    // SignedByte
    {buildOverLevel, applySlider},                                     // OverLevel
    {buildOpacity, applySlider},                                       // Opacity
    {buildNoiseLevel, applySlider},                                    // NoiseLevel
    {buildVideoInvalid, applySlider},                                  // VideoInvalid
    {buildList, applyList},                                            // List
    {buildOption, applyOption},                                        // Option
    {buildCheck, applyCheck},                                          // Check
    {buildLatched, applyLatched},                                      // Latched
    {buildColourCode, applyColourCode},                                // ColourCode
    {buildCustomColour, applyNothing},                                 // CustomColour
    {buildText, applyText},                                            // Text
    {buildLossOfAudio<LossOfAudioBit::Pairs>, applyNothing},           // LossOfAudioPairs
    {buildLossOfAudio<LossOfAudioBit::Channels12>, applyNothing},      // LossOfAudio12
    {buildLossOfAudio<LossOfAudioBit::Channels34>, applyLossOfAudio},  // LossOfAudio34
    {buildNothing, applyNothing},                                      // Unowned
    {buildKept, applyNothing},                                         // Kept
}};
static_assert(kHandlers.size() == static_cast<std::size_t>(Encoding::Kept) + 1);

const Handler& handler(const Field& f) { return kHandlers[static_cast<std::size_t>(f.encoding)]; }

// What the build of `f` refused: the control's value beside what the field stores.
Refusal buildRefusal(const Form& form, const Field& f) {
    const Storable range = storable(f);
    Refusal refusal{.field = f.name, .cardType = CardType::SingleInput, .lowest = range.lowest, .highest = range.highest};
    if (f.encoding == Encoding::Text) {
        refusal.value = static_cast<long long>(form.txt(f.control).text().size());
        refusal.characters = true;
    } else {
        refusal.slider = sliderOf(f);
        refusal.value = form.sld(refusal.slider).value();
    }
    return refusal;
}

}  // namespace

Built CopyGUIToTSFormat10(const Form& form, std::span<const std::uint8_t> previous, int) {
    BuildContext context{form, previous, Bytes(kImageSize, 0)};
    for (const Field& f : kFields)
        if (!handler(f).build(context, f)) return {.result = ImageResult::Refused, .refusal = buildRefusal(form, f)};
    return {.result = ImageResult::Ok, .image = std::move(context.image), .valueClamped = context.clamped};
}

Applied CopyTSToGUIFormat10(std::span<const std::uint8_t> image, Form& form) {
    if (image.size() < kImageSize) return {ImageResult::TooShort};
    if (image.size() > kImageSize) return {ImageResult::WrongSize};
    // Every value a slider is to take must lie within its range before anything changes.
    for (const Field& f : kFields) {
        const auto write = sliderWrite(image, f);
        if (!write) continue;
        const window::Slider& slider = form.sld(write->slider);
        if (write->value < slider.min() || write->value > slider.max())
            return {.result = ImageResult::Refused,
                    .refusal = {.field = f.name, .cardType = CardType::SingleInput, .value = write->value,
                                .lowest = slider.min(), .highest = slider.max(), .slider = write->slider}};
    }
    ApplyContext context{form, image};
    for (const Field& f : kFields) handler(f).apply(context, f);
    return {ImageResult::Ok};
}

}  // namespace panelsmith::formats::single10
