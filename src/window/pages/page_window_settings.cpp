#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kWindowSettingsPage{.page = 4};

}  // namespace panelsmith::window
