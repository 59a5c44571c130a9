#pragma once

#include "platform/dialogs.h"

namespace panelsmith::platform::qt {

/// The Open and Save dialogs as QFileDialog, modal over the main window and never larger
/// than the screen's free area.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> openFile(const std::string& filter, const std::string& folder) override;
    std::optional<std::string> saveFile(const std::string& filter, const std::string& proposedName,
                                        const std::string& defaultSuffix, const std::string& folder) override;
};

/// The colour choice as QColorDialog, seeded with the colour, modal over the main window;
/// where the screen's free area is smaller than the dialog, its contents scroll.
class QtColourDialog final : public ColourDialog {
public:
    std::uint32_t choose(std::uint32_t seed) override;
};

/// Starts the first system-information program found on the PATH.
class QtLauncher final : public ProgramLauncher {
public:
    bool startSystemInformation() override;
};

}  // namespace panelsmith::platform::qt
