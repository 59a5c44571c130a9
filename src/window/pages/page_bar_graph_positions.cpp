#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kBarGraphPositionsPage{.page = 3};

}  // namespace panelsmith::window
