// Fuzzes every codec of the format table: any bytes applied to a window laid out for the
// format's card type and showing its factory defaults. Byte 0 picks the table's row, the
// rest is the image. Properties:
//   - applying never crashes, and a refused image changes no control and no part of
//     the window;
//   - an accepted image builds again in the row's version, and that build, applied and
//     built once more, gives the same bytes (apply-then-build is stable).

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/card_type.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "fakes/program_fixture.h"
#include "fuzz_check.h"
#include "formats/image_formats.h"
#include "window/defaults.h"
#include "window/form.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::fuzz {
namespace {

/// A program whose window is laid out for `cardType` and shows its factory defaults.
struct LaidOutWindow {
    explicit LaidOutWindow(setup::CardType cardType) {
        FUZZ_CHECK(fixture.showDefaults(cardType) == setup::ImageResult::Ok);
        form().onControlChanged = [this](const window::Control&) { ++changes; };
        form().onFormChanged = [this](window::FormPart) { ++changes; };
    }
    window::Form& form() { return fixture.form(); }

    fakes::ProgramFixture fixture;
    long changes = 0;
};

}  // namespace
}  // namespace panelsmith::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace panelsmith;
    using namespace panelsmith::fuzz;
    if (size == 0) return 0;
    const formats::ImageFormat& format = formats::kImageFormats[data[0] % formats::kImageFormats.size()];
    const std::span<const std::uint8_t> image(data + 1, size - 1);

    LaidOutWindow window(format.cardType);
    const setup::Applied applied = format.apply(image, window.form());
    if (applied.result != setup::ImageResult::Ok) {
        FUZZ_CHECK(window.changes == 0);
        return 0;
    }

    const setup::Built first = format.build(window.form(), image, format.version);
    FUZZ_CHECK(first.result == setup::ImageResult::Ok);
    FUZZ_CHECK(first.image.size() == format.size);
    FUZZ_CHECK(format.apply(first.image, window.form()).result == setup::ImageResult::Ok);
    const setup::Built second = format.build(window.form(), first.image, format.version);
    FUZZ_CHECK(second.result == setup::ImageResult::Ok);
    FUZZ_CHECK(second.image == first.image);
    return 0;
}
