// Placeholder until configuration files land.
#include "files/file_commands.h"

namespace panelsmith::files {

void OpenFileFromDisk(app::Program&) {}
void SaveFileToDisk(app::Program&) {}

}  // namespace panelsmith::files
