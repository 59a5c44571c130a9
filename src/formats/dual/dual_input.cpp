/*
 * Decides which input the window shows, and passes building and applying on to buildImage and
 * applyImage under the names the table of image formats uses.
 */
#include "formats/dual/dual_input.h"

#include "window/form.h"

namespace panelsmith::formats::dual {

Input shownInput(const window::Form& form) {
    // Input A's button is tested first, so when both buttons are black, A counts as shown.
    if (form.cmd(kInputAButton).backColor() == window::kBlack) return Input::A;
    if (form.cmd(kInputBButton).backColor() == window::kBlack) return Input::B;
    return Input::None;
}

Built CopyGUIToTSDualInput(const window::Form& form, std::span<const std::uint8_t> previous, int version) {
    return buildImage(form, previous, version);
}

Applied CopyTSToGUIDualInput(std::span<const std::uint8_t> image, window::Form& form) {
    return applyImage(image, form);
}

}  // namespace panelsmith::formats::dual
