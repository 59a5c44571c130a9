#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace panelsmith::platform {

/// The common dialogs. Each returns std::nullopt when the operator cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    /// `filter` is a Qt-style filter ("Configuration files (*.qcx);;All files (*)").
    /// Each dialog starts in `folder`; in the working folder when it is empty or names
    /// no folder that exists.
    virtual std::optional<std::string> openFile(const std::string& filter, const std::string& folder) = 0;
    /// `proposedName` is shown in the name box; a name typed without an extension
    /// gets `defaultSuffix` (without its dot).
    virtual std::optional<std::string> saveFile(const std::string& filter, const std::string& proposedName,
                                                const std::string& defaultSuffix, const std::string& folder) = 0;
};

/// Colour choice seeded with `seed` (red + 256*green + 65536*blue); cancel returns the seed.
class ColourDialog {
public:
    virtual ~ColourDialog() = default;
    virtual std::uint32_t choose(std::uint32_t seed) = 0;
};

/// Starts the operating system's system-information tool; false when there is none.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual bool startSystemInformation() = 0;
};

}  // namespace panelsmith::platform
