#pragma once

namespace panelsmith::app {

class Program;

/// The page controls' event handlers; each receives the index of the control that
/// raised the event and runs synchronously inside the write or action that raised it.
/// Program writes raise them as the operator's actions do, so the image appliers rely
/// on them to show dependent controls and relabel sliders.
void chkCheckBox_Click(Program& program, int index);
void optOptionButton_Click(Program& program, int index);
void sldSlider_Change(Program& program, int index);
void sldSlider_Scroll(Program& program, int index);
/// Keeps the text boxes free of characters the card cannot show (codes outside 32 to
/// 126), telling the operator "Invalid character" once for each pass that removed one.
void txtTextBox_Change(Program& program, int index);
void cmdCommandButton_Click(Program& program, int index);

}  // namespace panelsmith::app
