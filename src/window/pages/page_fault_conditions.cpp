#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kFaultConditionsPage{.page = 6};

}  // namespace panelsmith::window
