#pragma once

#include <string>

namespace panelsmith::app {
class Program;
}

namespace panelsmith::window {

/// The page controls' event handlers; each receives the index of the control that
/// raised the event and runs synchronously inside the write or action that raised it.
void chkCheckBox_Click(app::Program& program, int index);
void optOptionButton_Click(app::Program& program, int index);
void sldSlider_Change(app::Program& program, int index);
void sldSlider_Scroll(app::Program& program, int index);
void txtTextBox_Change(app::Program& program, int index);
void cmdCommandButton_Click(app::Program& program, int index);

}  // namespace panelsmith::window
