// Placeholder until the image codecs land: no image can be built or applied yet.
#include "app/dispatch.h"

namespace panelsmith::app {

ImageResult CopyTSToGUI(Program&) { return ImageResult::UnsupportedFormat; }
ImageResult CopyGUIToTS(Program&) { return ImageResult::UnsupportedFormat; }
bool ValidateSetupBeforeSend(Program&) { return false; }

}  // namespace panelsmith::app
