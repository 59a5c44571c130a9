#include "window/pages/pages.h"

namespace panelsmith::window {

// Not catalogued yet.
const PageDefinition kAudioPage{.page = 0};

}  // namespace panelsmith::window
