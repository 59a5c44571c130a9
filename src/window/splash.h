#pragma once

#include <string>

namespace panelsmith::window {

/// The program's own version, shown by the splash and the About form.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRevision = 6;

/// "1.1.6"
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
