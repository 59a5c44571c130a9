#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kBarGraphSettingsPage{.page = 2};

}  // namespace panelsmith::window
