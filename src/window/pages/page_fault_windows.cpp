#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kFaultWindowsPage{.page = 8};

}  // namespace panelsmith::window
