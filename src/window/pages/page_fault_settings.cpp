#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kFaultSettingsPage{.page = 7};

}  // namespace panelsmith::window
