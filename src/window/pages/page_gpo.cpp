#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kGpoPage{.page = 5};

}  // namespace panelsmith::window
