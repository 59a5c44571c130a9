// CopyGUIToTSDualInput: the window's shown input and common settings into the image.

#include <array>
#include <string_view>
#include <utility>

#include "setup/bits.h"
#include "formats/dual/dual_input.h"
#include "window/form.h"

namespace panelsmith::formats::dual {

namespace {

using window::Form;

constexpr int kLargestByte = 255;
constexpr int kLargestWord = 0xFFFF;
constexpr int kBytePlaces = 256;
constexpr int kLowestSilenceLevel = -256;
constexpr std::uint8_t kNegativeHighByte = 255;
constexpr std::string_view kVersionField = "FormatVersion";

void putBits(std::span<std::uint8_t> image, const Field& f, unsigned value) {
    std::uint8_t& byte = image[static_cast<std::size_t>(f.element)];
    byte = static_cast<std::uint8_t>((byte & ~f.mask()) | ((value << f.bit) & f.mask()));
}

// The values a field stores, in its control's terms: what its builder accepts, and what
// a refusal names beside the control's value.
struct Storable {
    int lowest;
    int highest;
    constexpr bool holds(long long value) const { return value >= lowest && value <= highest; }
};

constexpr Storable storable(Encoding encoding) {
    switch (encoding) {
        case Encoding::Text: return {0, kTextBytes};
        case Encoding::SilenceLevel: return {kLowestSilenceLevel, 0};
        case Encoding::Word: return {0, kLargestWord};
        case Encoding::NoiseLevel:
            return {kNoiseLevelLowest, kNoiseLevelLowest + static_cast<int>(kNoiseLevelCodes.size()) - 1};
        default: return {0, kLargestByte};
    }
}

// A pair's choice. The option of a clear bit is tested first; with neither selected the
// field keeps what the image held (in an own element that is the 0 it was cleared to).
enum class Choice : std::uint8_t { Set, Clear, Neither };

Choice choice(const Form& form, const Field& f) {
    if (form.opt(f.other).value()) return Choice::Clear;
    if (form.opt(f.control).value()) return Choice::Set;
    return Choice::Neither;
}

// Each builder writes its field into the image and answers false for a value the field
// cannot hold.

bool buildByte(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const int value = form.sld(f.control).value();
    if (!storable(f.encoding).holds(value)) return false;
    image[static_cast<std::size_t>(f.element)] = static_cast<std::uint8_t>(value);
    return true;
}

bool buildOption(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const Choice c = choice(form, f);
    if (c != Choice::Neither) putBits(image, f, c == Choice::Set ? 1u : 0u);
    return true;
}

bool buildCheck(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    // A greyed box counts as not ticked.
    putBits(image, f, form.chk(f.control).value() == 1 ? 1u : 0u);
    return true;
}

bool buildCode(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const int listIndex = form.cbo(f.control).listIndex();
    for (std::size_t code = 0; code < f.codes.size(); ++code) {
        if (f.codes[code] == listIndex) {
            putBits(image, f, static_cast<unsigned>(code));
            return true;
        }
    }
    // An item without a code: an own element keeps its 0, a shared one its bits.
    return true;
}

bool buildText(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const std::string& text = form.txt(f.control).text();
    if (!storable(f.encoding).holds(static_cast<long long>(text.size()))) return false;
    for (int i = 0; i < kTextBytes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        image[static_cast<std::size_t>(f.element + i)] =
            at < text.size() ? static_cast<std::uint8_t>(static_cast<unsigned char>(text[at])) : 0;
    }
    return true;
}

bool buildLatch(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    std::uint8_t& byte = image[static_cast<std::size_t>(f.element)];
    if (form.opt(f.control).value()) {
        byte = 0;
    } else if (form.opt(f.other).value()) {
        const int frames = form.sld(f.slider).value();
        if (!storable(f.encoding).holds(frames)) return false;
        byte = static_cast<std::uint8_t>(frames);
    }
    return true;
}

bool buildSilenceLevel(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const int level = form.sld(f.control).value();
    if (!storable(f.encoding).holds(level)) return false;
    const auto at = static_cast<std::size_t>(f.element);
    image[at] = level == 0 ? 0 : kNegativeHighByte;
    image[at + 1] = level == 0 ? 0 : static_cast<std::uint8_t>(SignedToByte(level));
    return true;
}

bool buildWord(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const int value = form.sld(f.control).value();
    if (!storable(f.encoding).holds(value)) return false;
    const auto at = static_cast<std::size_t>(f.element);
    image[at] = static_cast<std::uint8_t>(value / kBytePlaces);
    image[at + 1] = static_cast<std::uint8_t>(value % kBytePlaces);
    return true;
}

bool buildNoiseLevel(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const int level = form.sld(f.control).value();
    if (!storable(f.encoding).holds(level)) return false;
    image[static_cast<std::size_t>(f.element)] =
        static_cast<std::uint8_t>(kNoiseLevelCodes[static_cast<std::size_t>(level - kNoiseLevelLowest)]);
    return true;
}

bool buildColourCode(std::span<std::uint8_t> image, const Form&, const Field& f) {
    putBits(image, f, kColourCodeCustom);
    return true;
}

bool buildColourTriple(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    // A button holding a system colour has no red, green and blue: its low 24 bits stand in.
    const std::uint32_t colour = form.cmd(f.control).backColor() & kMaxColour;
    const auto at = static_cast<std::size_t>(f.element);
    image[at] = GetByte0(colour);
    image[at + 1] = GetByte1(colour);
    image[at + 2] = GetByte2(colour);
    return true;
}

bool buildOptionByte(std::span<std::uint8_t> image, const Form& form, const Field& f) {
    const Choice c = choice(form, f);
    if (c != Choice::Neither) image[static_cast<std::size_t>(f.element)] = c == Choice::Set ? 1 : 0;
    return true;
}

using Builder = bool (*)(std::span<std::uint8_t>, const Form&, const Field&);

// One builder per encoding, in the order of the enumeration.
// A row of an input's block or of kCommon reaches its builder here by its encoding, the
// only way from the tables to the code (formats/image_formats.h follows one field both
// ways).
constexpr std::array<Builder, kEncodings> kBuilders = {
    buildByte,          // Byte
    buildOption,        // Option
    buildCheck,         // Check
    buildCode,          // Code
    buildText,          // Text
    buildLatch,         // Latch
    buildSilenceLevel,  // SilenceLevel
    buildWord,          // Word
    buildNoiseLevel,    // NoiseLevel
    buildColourCode,    // ColourCode
    buildColourTriple,  // ColourTriple
    buildOptionByte,    // OptionByte
    buildOptionByte,    // OptionByteBit0
    buildOption,        // StatusLogEnable
};
// One for every encoding: a missing one would leave the last empty.
static_assert(kBuilders.back() != nullptr);

bool carried(const Field& f, int version) { return version >= f.sinceVersion; }

Refusal buildRefusal(const Form& form, const Field& f, InputBlock input) {
    const Storable range = storable(f.encoding);
    Refusal refusal{.field = f.name, .cardType = CardType::DualInput, .input = input, .lowest = range.lowest,
                    .highest = range.highest};
    if (f.encoding == Encoding::Text) {
        refusal.value = static_cast<long long>(form.txt(f.control).text().size());
        refusal.characters = true;
    } else {
        refusal.slider = f.encoding == Encoding::Latch ? f.slider : f.control;
        refusal.value = form.sld(refusal.slider).value();
    }
    return refusal;
}

// The own elements of `fields` start from 0, so that no bit of the previous image
// survives where no field stands. Shared elements keep the other input's bits, and a
// field that may keep its element keeps it whole.
void clearOwnElements(std::span<std::uint8_t> image, std::span<const Field> fields, int version) {
    for (const Field& f : fields) {
        if (!carried(f, version) || keptWhenUndecided(f.encoding)) continue;
        for (int e = f.element; e <= f.lastElement(); ++e)
            if (!isShared(e)) image[static_cast<std::size_t>(e)] = 0;
    }
}

}  // namespace

Built buildImage(const Form& form, std::span<const std::uint8_t> previous, int version) {
    if (!storable(Encoding::Byte).holds(version))
        return {.result = ImageResult::Refused,
                .refusal = {.field = kVersionField, .cardType = CardType::DualInput, .value = version, .lowest = 0, .highest = kLargestByte}};
    Bytes image(previous.begin(), previous.end());
    image.resize(imageSizeOf(version), 0);
    image[0] = kSetupImageType;
    image[kVersionElement] = static_cast<std::uint8_t>(version);

    const Input shown = shownInput(form);
    const std::span<const Field> block = blockOf(shown);
    clearOwnElements(image, block, version);
    clearOwnElements(image, kCommon, version);
    const InputBlock shownBlock = shown == Input::B ? InputBlock::B : InputBlock::A;
    for (const auto& [fields, input] :
         {std::pair{block, shownBlock}, std::pair{std::span<const Field>(kCommon), InputBlock::Common}}) {
        for (const Field& f : fields) {
            if (!carried(f, version)) continue;
            if (!kBuilders[static_cast<std::size_t>(f.encoding)](image, form, f))
                return {.result = ImageResult::Refused, .refusal = buildRefusal(form, f, input)};
        }
    }
    return {.result = ImageResult::Ok, .image = std::move(image)};
}

}  // namespace panelsmith::formats::dual
