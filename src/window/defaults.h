#pragma once

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// TransSetup becomes the factory-default image of the current card type.
void SetDefaultValues(app::Program& program);

}  // namespace panelsmith::window
