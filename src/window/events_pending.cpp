// Placeholder until the control events land.
#include "window/events.h"

namespace panelsmith::window {

void chkCheckBox_Click(app::Program&, int) {}
void optOptionButton_Click(app::Program&, int) {}
void sldSlider_Change(app::Program&, int) {}
void sldSlider_Scroll(app::Program&, int) {}
void txtTextBox_Change(app::Program&, int) {}
void cmdCommandButton_Click(app::Program&, int) {}

}  // namespace panelsmith::window
