// Placeholder until the slider labels land.
#include "window/slider_labels.h"

namespace panelsmith::window {

void BuildLookupTables(app::Program&) {}
void UpdateSliderLabels(app::Program&, int) {}

}  // namespace panelsmith::window
