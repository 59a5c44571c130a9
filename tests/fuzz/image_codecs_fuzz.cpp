// Fuzzes every codec of the format table: any bytes applied to a window laid out for the
// format's card type and showing its factory defaults. Byte 0 picks the table's row, the
// rest is the image. Properties:
//   - applying never crashes, and a refused image changes no control and no part of
//     the window;
//   - an accepted image builds again in the row's version, and that build, applied to
//     the window as it was before the image, shows what the image showed: every
//     control and part alike, but for lists that showed no item (a build stores some
//     item for them). This holds for an image of the row's own format (the one its
//     version byte selects; a codec that takes other versions too may show more of
//     them than the row's version holds) whose build limited no value (one that did
//     says so, and shows the limit);
//   - the window showing the build builds the same bytes again.
//
// Laying a window out costs far more than applying an image, so each card type's window
// is laid out once and a checkpoint takes it back to its defaults after every input.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "fakes/form_checkpoint.h"
#include "fakes/program_fixture.h"
#include "fuzz_check.h"
#include "formats/image_formats.h"
#include "window/form.h"

namespace panelsmith::fuzz {
namespace {

using fakes::ControlState;
using fakes::FormCheckpoint;

/// A program whose window is laid out for one card type, with a checkpoint at its
/// factory defaults.
struct ReusedWindow {
    explicit ReusedWindow(setup::CardType cardType) {
        FUZZ_CHECK(fixture.showDefaults(cardType) == setup::ImageResult::Ok);
        checkpoint.emplace(fixture.form());
    }
    window::Form& form() { return fixture.form(); }
    /// Back to the defaults, and the text-filter boxes the input raised forgotten.
    void reset() {
        checkpoint->restore();
        fixture.platform.messageBox.shown.clear();
    }

    fakes::ProgramFixture fixture;
    std::optional<FormCheckpoint> checkpoint;
};

ReusedWindow& windowFor(setup::CardType cardType) {
    static ReusedWindow singleInput(setup::CardType::SingleInput);
    static ReusedWindow dualInput(setup::CardType::DualInput);
    return cardType == setup::CardType::DualInput ? dualInput : singleInput;
}

/// What an image left the window showing: the controls it changed (every other shows
/// its default) and the form's parts.
struct Shown {
    std::vector<ControlState> changed;
    fakes::FormPartsState parts;
};

Shown shownNow(const window::Form& form, const FormCheckpoint& checkpoint) {
    Shown shown{.parts = checkpoint.partsChanged() ? fakes::formPartsState(form) : checkpoint.picturedParts()};
    for (const auto& [kind, index] : checkpoint.changed()) shown.changed.push_back(fakes::controlState(form, kind, index));
    return shown;
}

void reportDifference(const ControlState& before, const ControlState& after) {
    std::fprintf(stderr, "%s differs: visible %d/%d enabled %d/%d caption '%s'/'%s' value %d/%d range %d..%d/%d..%d "
                         "list %d/%d text '%s'/'%s' colour %u/%u (after the image/after its build)\n",
                 window::controlName(before.kind, before.index).c_str(), before.visible, after.visible, before.enabled,
                 after.enabled, before.caption.c_str(), after.caption.c_str(), before.value, after.value, before.min,
                 before.max, after.min, after.max, before.listIndex, after.listIndex, before.text.c_str(),
                 after.text.c_str(), before.backColor, after.backColor);
}

bool showsTheSame(const ControlState& image, const ControlState& build) {
    // A list that shows no item reads as its first to a builder.
    if (image.kind == window::Kind::Combo && image.listIndex == -1) return true;
    if (image == build) return true;
    reportDifference(image, build);
    return false;
}

/// The window shows what `image` showed: the controls either of them changed (a
/// control only the build changed showed its default after the image), and the form's
/// parts.
bool showsAsBefore(const window::Form& form, const FormCheckpoint& checkpoint, const Shown& image) {
    bool same = true;
    std::array<std::vector<bool>, 8> seen;
    for (const ControlState& state : image.changed) {
        same = showsTheSame(state, fakes::controlState(form, state.kind, state.index)) && same;
        std::vector<bool>& kindSeen = seen[static_cast<std::size_t>(state.kind)];
        if (kindSeen.size() <= static_cast<std::size_t>(state.index)) kindSeen.resize(state.index + 1);
        kindSeen[static_cast<std::size_t>(state.index)] = true;
    }
    for (const auto& [kind, index] : checkpoint.changed()) {
        const std::vector<bool>& kindSeen = seen[static_cast<std::size_t>(kind)];
        if (static_cast<std::size_t>(index) < kindSeen.size() && kindSeen[static_cast<std::size_t>(index)]) continue;
        same = showsTheSame(checkpoint.pictured(kind, index), fakes::controlState(form, kind, index)) && same;
    }
    const fakes::FormPartsState parts =
        checkpoint.partsChanged() ? fakes::formPartsState(form) : checkpoint.picturedParts();
    return same && parts == image.parts;
}

}  // namespace
}  // namespace panelsmith::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace panelsmith;
    using namespace panelsmith::fuzz;
    if (size == 0) return 0;
    const formats::ImageFormat& format = formats::kImageFormats[data[0] % formats::kImageFormats.size()];
    const std::span<const std::uint8_t> image(data + 1, size - 1);

    ReusedWindow& window = windowFor(format.cardType);
    FormCheckpoint& checkpoint = *window.checkpoint;
    const setup::Applied applied = format.apply(image, window.form());
    if (applied.result != setup::ImageResult::Ok) {
        FUZZ_CHECK(checkpoint.untouched());
        return 0;
    }

    const setup::Built built = format.build(window.form(), image, format.version);
    FUZZ_CHECK(built.result == setup::ImageResult::Ok);
    FUZZ_CHECK(built.image.size() == format.size());
    const Shown shown = shownNow(window.form(), checkpoint);
    window.reset();

    FUZZ_CHECK(format.apply(built.image, window.form()).result == setup::ImageResult::Ok);
    const bool ownFormat = image.size() > setup::kVersionElement &&
                           formats::formatFor(format.cardType, image[setup::kVersionElement]) == &format;
    if (ownFormat && !built.valueClamped) FUZZ_CHECK(showsAsBefore(window.form(), checkpoint, shown));
    const setup::Built again = format.build(window.form(), built.image, format.version);
    FUZZ_CHECK(again.result == setup::ImageResult::Ok);
    FUZZ_CHECK(again.image == built.image);
    window.reset();
    return 0;
}
