#pragma once

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// Fills FramesTable and LevelTable; once, at start-up.
void BuildLookupTables(app::Program& program);
/// Rewrites the value label of slider `index` and keeps paired sliders in order.
void UpdateSliderLabels(app::Program& program, int index);

}  // namespace panelsmith::window
