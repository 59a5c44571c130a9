#include "app/layout.h"

#include "app/card_type.h"
#include "app/program.h"
#include "setup/image_shapes.h"
#include "window/defaults.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::app {

namespace {

using setup::CardType;

// The old-firmware format of the single-input card, whose image is the longer one.
constexpr int kFormat10Version = setup::versionRange(CardType::SingleInput).oldest;
constexpr std::size_t kFormat10ImageSize = *setup::formatSize(CardType::SingleInput, kFormat10Version);

// The image becomes the size of the card type's layout, keeping its contents. A
// format-10 image is never cut for the single-input card: its applier reads it to the end.
void resizeSetup(Bytes& image, CardType cardType) {
    const bool format10 = cardType == CardType::SingleInput && image.size() >= kFormat10ImageSize &&
                          image[setup::kVersionElement] == kFormat10Version;
    image.resize(format10 ? kFormat10ImageSize : setup::layoutSize(cardType));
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
