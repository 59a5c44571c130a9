#pragma once

// The settings a command line run sees: the operator's, read but never written, with the
// port of the run standing in for both Com ports.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/port_devices.h"
#include "platform/serial_port.h"
#include "platform/settings.h"

namespace panelsmith::cli {

/// Reads through to the operator's settings and keeps every write in memory, so that a
/// run changes nothing of them (no Comm, Speed, CardType or load) and any number of runs
/// can share them. Once `usePort` has named the run's device, COM1 and COM2 both stand
/// for it and COM1 is the chosen port: the link, which probes both ports before each
/// connection, then opens no other device.
class RunSettings final : public platform::Settings {
public:
    /// `operatorSettings` must outlive this object; it is only read.
    explicit RunSettings(const platform::Settings& operatorSettings) : m_operator(operatorSettings) {}

    std::string read(std::string_view group, std::string_view key, std::string_view fallback) const override;
    void write(std::string_view group, std::string_view key, std::string_view value) override;

    /// The run uses `device` alone, as Com port `comPort` (the one its messages name).
    void usePort(const std::string& device, int comPort = platform::kFirstComPort);

private:
    using Key = std::pair<std::string, std::string>;
    static Key keyOf(std::string_view group, std::string_view key);

    const platform::Settings& m_operator;
    std::map<Key, std::string> m_written;
};

/// The device a run uses: `port` as given (a device path), COM1 or COM2 (any case), or
/// without `port` the Com port chosen under "Comm" (COM1 when none or another value is
/// chosen). A Com port stands for the device the window's Com Port menu shows for it: the
/// settings' "Ports" map, else a device of `listed` chosen as the window chooses
/// without opening any device (`mayOpen` judges whether the user may open a built-in port).
std::string runDevice(const platform::Settings& settings, const std::optional<std::string>& port,
                      std::span<const platform::SerialDevice> listed = {},
                      const platform::MayOpen& mayOpen = platform::userMayOpen);
/// The Com port a run stands for: COM1 or COM2 as `port` names it (any case), without
/// `port` the one chosen under "Comm" (as runDevice reads them), and Com 1 for a device
/// path.
int runComPort(const platform::Settings& settings, const std::optional<std::string>& port);
/// Whether `port` names a device itself (a path, a device server's address) rather than
/// a Com port: the run then needs no listing of the machine's devices.
bool namesDevice(const std::optional<std::string>& port);

}  // namespace panelsmith::cli
