#include "platform/serial_devices.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace panelsmith::platform {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

}  // namespace

bool isAdapter(const SerialDevice& device) {
    if (device.vendorId.has_value()) return true;
    const std::string name = std::filesystem::path(device.path).filename().string();
    return startsWith(name, "ttyUSB") || startsWith(name, "ttyACM");
}

std::vector<std::pair<std::string, std::string>> linksByTarget(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> links;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return links;
    for (const auto& entry : entries) {
        std::error_code ignored;
        if (!entry.is_symlink(ignored)) continue;
        const std::filesystem::path target = std::filesystem::canonical(entry.path(), ignored);
        if (ignored) continue;  // the device behind it is gone
        links.emplace_back(target.string(), entry.path().string());
    }
    // The folder's order is the file system's: sorted, the same device always gets the
    // same link when it has several.
    std::ranges::sort(links);
    return links;
}

}  // namespace panelsmith::platform
