#pragma once

#include <string>

namespace panelsmith::window {

/// The program's version as the splash and the About form show it: "1.1.6".
std::string versionText();

/// The splash form frmSplash: shown modally while the program starts; a click, a key
/// or the splash timer closes it.
struct SplashModel {
    bool visible = false;
    std::string makerName = "Ombrix";
    std::string notice = "Broadcast monitoring made visible.";
    std::string productName = "QRL Panelsmith";
    std::string versionCaption = "Version";
};

}  // namespace panelsmith::window
