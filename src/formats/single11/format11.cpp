#include "formats/single11/format11.h"

#include <array>
#include <string_view>
#include <vector>

#include "setup/bits.h"
#include "setup/field_table.h"
#include "setup/loss_of_audio.h"
#include "formats/single11/fields.h"
#include "window/form.h"

namespace panelsmith::formats::single11 {

namespace {

using window::Form;

constexpr int kColourButtons = 6;

// The accessors address a field by image byte, one less than its element.
int imageByte(const Field& f) { return f.element - 1; }

struct BuildContext {
    std::span<std::uint8_t> image;
    const Form& form;
    // The texts that did not fit their fields, by field name.
    std::vector<std::string_view>& shortenedTexts;
};

struct ApplyContext {
    Form& form;
    std::span<const std::uint8_t> image;
    // Each button's custom colour as a colour value, read before any colour code.
    std::array<std::uint32_t, kColourButtons> customColours{};
};

std::uint32_t fieldValue(std::span<const std::uint8_t> image, const Field& f) {
    return getField(image, imageByte(f), f.bit, f.width);
}

void store(std::span<std::uint8_t> image, const Field& f, long long value) {
    CopyBitsToTS(image, value, imageByte(f), f.bit, f.width);
}

// Builders: each writes its own field of a cleared image; a condition that does not
// hold leaves the field 0.

void buildOffset(BuildContext& c, const Field& f) {
    store(c.image, f, static_cast<long long>(c.form.sld(f.control).value()) + f.k);
}

void buildList(BuildContext& c, const Field& f) {
    if (const int code = listCode(f.codes, c.form.cbo(f.control).listIndex())) store(c.image, f, code);
}

void buildOption(BuildContext& c, const Field& f) {
    if (c.form.opt(f.control).value()) store(c.image, f, 1);
}

void buildCheck(BuildContext& c, const Field& f) {
    if (c.form.chk(f.control).value() == 1) store(c.image, f, 1);
}

void buildLatched(BuildContext& c, const Field& f) {
    if (!c.form.opt(f.control).value()) store(c.image, f, c.form.sld(f.slider).value());
}

void buildColourCode(BuildContext& c, const Field& f) { store(c.image, f, kColourCodeCustom); }

void buildCustomColour(BuildContext& c, const Field& f) {
    const std::uint32_t colour = c.form.cmd(f.control).backColor();
    const long long red = GetByte0(colour);
    const long long green = GetByte1(colour);
    const long long blue = GetByte2(colour);
    store(c.image, f, (red << 16) | (green << 8) | blue);
}

// A text box may hold a whole 16-character field of the other images; here it keeps
// its first 15 characters, and the build says so.
void buildText(BuildContext& c, const Field& f) {
    if (!CopyStringToTS(c.image, c.form.txt(f.control).text(), imageByte(f), f.bit, f.width))
        c.shortenedTexts.push_back(f.name);
}

template <LossOfAudioBit bit>
void buildLossOfAudio(BuildContext& c, const Field& f) {
    if (c.form.chk(f.control).value() != 1) return;
    if (lossOfAudioBitSet(bit, c.form.cbo(f.other).listIndex())) store(c.image, f, 1);
}

// Appliers: each sets its controls from its field. Every write runs the control's
// own event, which relabels sliders and shows or hides what depends on them.

void applyOffset(ApplyContext& c, const Field& f) {
    c.form.sld(f.control).setValue(static_cast<int>(fieldValue(c.image, f)) - f.k);
}

void applyList(ApplyContext& c, const Field& f) {
    const std::uint32_t code = fieldValue(c.image, f);
    if (code >= f.codes.size()) return;  // no item: the list stays as it was
    window::ComboBox& list = c.form.cbo(f.control);
    const int listIndex = f.codes[code];
    if (listIndex >= 0 && listIndex < list.listCount()) list.setListIndex(listIndex);
}

void applyOption(ApplyContext& c, const Field& f) {
    c.form.opt(fieldValue(c.image, f) != 0 ? f.control : f.other).setValue(true);
}

void applyCheck(ApplyContext& c, const Field& f) { c.form.chk(f.control).setValue(fieldValue(c.image, f) != 0 ? 1 : 0); }

void applyLatched(ApplyContext& c, const Field& f) {
    const std::uint32_t value = fieldValue(c.image, f);
    if (value == 0) {
        c.form.opt(f.control).setValue(true);  // the slider keeps its value
        return;
    }
    // The counting option first: it shows the slider that then takes the value.
    c.form.opt(f.other).setValue(true);
    c.form.sld(f.slider).setValue(static_cast<int>(value));
}

void applyColourCode(ApplyContext& c, const Field& f) {
    const std::uint32_t code = fieldValue(c.image, f);
    window::CommandButton& button = c.form.cmd(f.control);
    const auto colour = barGraphColour(code, [&] { return c.customColours.at(static_cast<std::size_t>(f.control)); });
    if (colour) button.setBackColor(*colour);
}

void applyNothing(ApplyContext&, const Field&) {}

void applyText(ApplyContext& c, const Field& f) {
    c.form.txt(f.control).setText(GetStringFromTS(c.image, imageByte(f), f.bit));
}

const Field& sibling(const Field& f, Encoding which) { return siblingRow(kFields, f, which); }

// Runs at the 3,4 bit, the last of the three: the 1,2 and 3,4 bits decide first, the
// pairs bit counts only when both are clear. The box before the list, whose
// visibility the box's click decides.
void applyLossOfAudio(ApplyContext& c, const Field& f) {
    const bool channels12 = fieldValue(c.image, sibling(f, Encoding::LossOfAudio12)) != 0;
    const bool channels34 = fieldValue(c.image, f) != 0;
    const bool pairs = fieldValue(c.image, sibling(f, Encoding::LossOfAudioPairs)) != 0;
    const int item = lossOfAudioItem(channels12, channels34, pairs);
    c.form.chk(f.control).setValue(item >= 0 ? 1 : 0);
    if (item < 0) return;
    window::ComboBox& list = c.form.cbo(f.other);
    if (item < list.listCount()) list.setListIndex(item);
}

struct Handler {
    void (*build)(BuildContext&, const Field&);
    void (*apply)(ApplyContext&, const Field&);
};

// One handler per encoding, in the order of the enumeration.
// A row of kFields reaches its builder and applier here by its encoding, the only way
// from the table to the code (formats/image_formats.h follows one field both ways).
constexpr std::array<Handler, 11> kHandlers = {{
    {buildOffset, applyOffset},                                        // Offset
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
}};
static_assert(kHandlers.size() == static_cast<std::size_t>(Encoding::LossOfAudio34) + 1);

const Handler& handler(const Field& f) { return kHandlers[static_cast<std::size_t>(f.encoding)]; }

// Every field in stream order, then the ones that go last.
template <class Visit>
void walk(Visit visit) {
    for (const Field& f : kFields)
        if (!f.last) visit(f);
    for (const Field& f : kFields)
        if (f.last) visit(f);
}

}  // namespace

Built build(const Form& form) {
    Built built{.result = ImageResult::Ok, .image = Bytes(kImageSize, 0)};
    built.image[0] = kMessageType;
    built.image[1] = kFormatVersion;
    BuildContext context{built.image, form, built.shortenedTexts};
    walk([&](const Field& f) { handler(f).build(context, f); });
    return built;
}

Bytes buildImage(const Form& form) { return build(form).image; }

Applied applyImage(std::span<const std::uint8_t> image, Form& form) {
    if (image.size() < kImageSize) return {ImageResult::TooShort};
    ApplyContext context{form, image};
    for (const Field& f : kFields) {
        if (f.encoding != Encoding::CustomColour) continue;
        const std::uint32_t bytes = fieldValue(image, f);  // red, green, blue
        context.customColours.at(static_cast<std::size_t>(f.control)) =
            window::rgb(static_cast<int>(bytes >> 16), static_cast<int>((bytes >> 8) & 0xFFu),
                        static_cast<int>(bytes & 0xFFu));
    }
    walk([&](const Field& f) { handler(f).apply(context, f); });
    return {ImageResult::Ok};
}

Built CopyGUIToTSFormat11(const Form& form, std::span<const std::uint8_t>, int) { return build(form); }

Applied CopyTSToGUIFormat11(std::span<const std::uint8_t> image, Form& form) { return applyImage(image, form); }

}  // namespace panelsmith::formats::single11
