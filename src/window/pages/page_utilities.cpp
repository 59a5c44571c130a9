#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kUtilitiesPage{.page = 9};

}  // namespace panelsmith::window
