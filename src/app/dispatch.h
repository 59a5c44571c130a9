#pragma once

namespace panelsmith::app {

class Program;

/// What became of an image built or applied. The window is left as it was on anything
/// but Ok.
enum class ImageResult {
    Ok,
    TooShort,           ///< the image is shorter than its format needs
    UnsupportedFormat,  ///< no codec for this card type and version
};

/// Lays the window out for `cardType` when it shows the other card type's layout,
/// keeping the selected page; the dual-input layout has no Audio page and opens on
/// page 1 instead.
void showLayoutOf(Program& program, int cardType);

/// Shows TransSetup in the window with the applier of its card type and version,
/// switching the layout first when it disagrees with the current card type.
ImageResult CopyTSToGUI(Program& program);
/// Builds TransSetup from the window in the version of the current card type.
ImageResult CopyGUIToTS(Program& program);
/// Builds the image again in the version the card takes and checks it; true when it
/// may be sent.
bool ValidateSetupBeforeSend(Program& program);

}  // namespace panelsmith::app
