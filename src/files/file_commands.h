#pragma once

namespace panelsmith::app {
class Program;
}

namespace panelsmith::files {

/// File > Open and the toolbar's "open".
void OpenFileFromDisk(app::Program& program);
/// File > Save, Save As and the toolbar's "save".
void SaveFileToDisk(app::Program& program);

}  // namespace panelsmith::files
