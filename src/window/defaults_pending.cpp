// Placeholder until the factory-default images land.
#include "window/defaults.h"

namespace panelsmith::window {

void SetDefaultValues(app::Program&) {}

}  // namespace panelsmith::window
