#include "cli/run_settings.h"

#include <algorithm>
#include <cctype>

#include "platform/port_devices.h"
#include "platform/serial_port.h"

namespace panelsmith::cli {

namespace {

constexpr std::string_view kCommKey = "Comm";

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

RunSettings::Key RunSettings::keyOf(std::string_view group, std::string_view key) {
    // Keys are read back whatever their case, as the operator's store does.
    return {lower(group), lower(key)};
}

std::string RunSettings::read(std::string_view group, std::string_view key, std::string_view fallback) const {
    if (const auto it = m_written.find(keyOf(group, key)); it != m_written.end()) return it->second;
    return m_operator.read(group, key, fallback);
}

void RunSettings::write(std::string_view group, std::string_view key, std::string_view value) {
    m_written[keyOf(group, key)] = std::string(value);
}

void RunSettings::usePort(const std::string& device) {
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port)
        write(platform::kPortsGroup, "COM" + std::to_string(port), device);
    write(platform::kFileGroup, kCommKey, std::to_string(platform::kFirstComPort));
}

std::string runDevice(const platform::Settings& settings, const std::optional<std::string>& port,
                      std::span<const platform::SerialDevice> listed, const platform::MayOpen& mayOpen) {
    int number = platform::kFirstComPort;
    if (port) {
        const std::string name = lower(*port);
        const auto named = [&](int n) { return name == "com" + std::to_string(n); };
        while (number <= platform::kLastComPort && !named(number)) ++number;
        if (number > platform::kLastComPort) return *port;
    } else {
        const std::string chosen = trimmed(settings.read(platform::kFileGroup, kCommKey, ""));
        for (int n = platform::kFirstComPort; n <= platform::kLastComPort; ++n)
            if (chosen == std::to_string(n)) number = n;
    }
    const std::string mapped = platform::mappedComDevice(settings, number);
    if (!mapped.empty() || listed.empty()) return platform::comPortDevice(settings, number);
    const std::vector<std::string> chosen = platform::chooseComDevices(settings, listed, mayOpen);
    return chosen[static_cast<std::size_t>(number - platform::kFirstComPort)];
}

}  // namespace panelsmith::cli
