#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kVideoAndSidPage{.page = 1};

}  // namespace panelsmith::window
