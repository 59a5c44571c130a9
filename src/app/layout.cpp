#include "app/layout.h"

#include <optional>

#include "app/current_card.h"
#include "app/program.h"
#include "setup/image_shapes.h"
#include "window/defaults.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

namespace {

using setup::CardType;

// The image becomes the size of the card type's layout, keeping its contents; an image
// that holds a whole image of one of the card type's versions keeps that version's size
// instead. A format-10 image is never cut, as its applier reads it to the end, and an
// old dual-input image is not padded, so that the image held always says its own size.
void resizeSetup(Bytes& image, CardType cardType) {
    std::optional<std::size_t> size;
    if (image.size() > setup::kVersionElement) size = setup::formatSize(cardType, image[setup::kVersionElement]);
    image.resize(size && image.size() >= *size ? *size : setup::layoutSize(cardType));
}

}  // namespace

void ChangeGUIType(Program& program, CardType cardType) {
    if (cardType == CardType::SingleInput || cardType == CardType::DualInput)
        resizeSetup(program.state.transSetup, cardType);
    window::ChangeGUIType(program.form, cardType, program.state.lookupTables);
}

void UpdateSliderLabels(Program& program, int index) {
    window::UpdateSliderLabels(program.form, GetCurrentCardType(program), program.state.lookupTables, index);
}

void SetDefaultValues(Program& program) {
    const std::span<const std::uint8_t> image = window::defaultImage(GetCurrentCardType(program));
    if (!image.empty()) program.state.transSetup.assign(image.begin(), image.end());
}

}  // namespace panelsmith::app
