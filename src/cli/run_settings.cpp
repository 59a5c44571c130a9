/*
 * A command-line run's settings and its choice of port. RunSettings lays an in-memory map of
 * writes over the operator's settings, keyed case-insensitively, and reads check that map first.
 * usePort points every Com port's "Ports" entry at one device and sets "Comm". The free functions
 * resolve the run's port argument: a COM name or, without one, the "Comm" setting picks a port
 * number, and runDevice turns that number into a device through the settings' mapping or through
 * chooseComDevices.
 */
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
    // Each byte goes through unsigned char, because std::tolower on a negative char is undefined.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    // `last` cannot come before `first`, since at least one non-blank character exists here.
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

RunSettings::Key RunSettings::keyOf(std::string_view group, std::string_view key) {
    // Keys are read back whatever their case, as the operator's store does.
    return {lower(group), lower(key)};
}

std::string RunSettings::read(std::string_view group, std::string_view key, std::string_view fallback) const {
    // A value this run wrote hides the operator's; the fallback applies only when neither holds
    // the key.
    if (const auto it = m_written.find(keyOf(group, key)); it != m_written.end()) return it->second;
    return m_operator.read(group, key, fallback);
}

void RunSettings::write(std::string_view group, std::string_view key, std::string_view value) {
    m_written[keyOf(group, key)] = std::string(value);
}

void RunSettings::usePort(const std::string& device, int comPort) {
    // Every port in the range names the same device, so whichever port the link probes opens that
    // device.
    for (int port = platform::kFirstComPort; port <= platform::kLastComPort; ++port)
        write(platform::kPortsGroup, "COM" + std::to_string(port), device);
    write(platform::kFileGroup, kCommKey, std::to_string(comPort));
}

namespace {

// The Com port a name stands for (COM1, com2); none for any other name.
std::optional<int> comPortNamed(const std::string& port) {
    const std::string name = lower(port);
    for (int n = platform::kFirstComPort; n <= platform::kLastComPort; ++n)
        if (name == "com" + std::to_string(n)) return n;
    return std::nullopt;
}

// The Com port `port` names, or the settings choose without one; none for a device path.
std::optional<int> namedComPort(const platform::Settings& settings, const std::optional<std::string>& port) {
    // With a port given, a name that is not a COM port yields none, which callers read as a device
    // path.
    if (port) return comPortNamed(*port);
    int number = platform::kFirstComPort;
    const std::string chosen = trimmed(settings.read(platform::kFileGroup, kCommKey, ""));
    for (int n = platform::kFirstComPort; n <= platform::kLastComPort; ++n)
        if (chosen == std::to_string(n)) number = n;
    return number;
}

}  // namespace

int runComPort(const platform::Settings& settings, const std::optional<std::string>& port) {
    return namedComPort(settings, port).value_or(platform::kFirstComPort);
}

bool namesDevice(const std::optional<std::string>& port) { return port && !comPortNamed(*port); }

std::string runDevice(const platform::Settings& settings, const std::optional<std::string>& port,
                      std::span<const platform::SerialDevice> listed, const platform::MayOpen& mayOpen) {
    const std::optional<int> comPort = namedComPort(settings, port);
    // `comPort` is empty only when `port` was given and is no COM name, so `port` holds a value
    // here.
    if (!comPort) return *port;
    const int number = *comPort;
    // An empty mapping falls through to choosing among the listed devices.
    if (std::string mapped = platform::mappedComDevice(settings, number); !mapped.empty()) return mapped;
    const std::vector<std::string> chosen = platform::chooseComDevices(settings, listed, mayOpen);
    // The result is indexed by the port's offset from the first Com port, so the second Com port
    // reads the second entry.
    return chosen[static_cast<std::size_t>(number - platform::kFirstComPort)];
}

}  // namespace panelsmith::cli
