#pragma once

// A serial line that a device server (ser2net, or a vendor's box) offers over the
// network, named as the operator types it: rfc2217://HOST:PORT.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace panelsmith::platform {

/// The scheme that names a port on a device server, with its separator.
inline constexpr std::string_view kNetworkPortScheme = "rfc2217://";

/// Where a device server offers the line.
struct NetworkPortAddress {
    std::string host;  ///< a host name, an IPv4 address or an IPv6 address (without brackets)
    std::uint16_t port = 0;
    friend bool operator==(const NetworkPortAddress&, const NetworkPortAddress&) = default;
};

/// What a device name gives: the address, or why it is none.
struct NetworkPortParse {
    std::optional<NetworkPortAddress> address;
    /// Why the name does not parse, a phrase for the operator ("it has no port number");
    /// empty when it does.
    std::string problem;
};

/// Whether `device` names a port on a device server: it begins with "rfc2217:" (in any
/// case), well formed or not. Such a name is never taken for a path.
bool namesNetworkPort(std::string_view device);

/// The address in `device` ("rfc2217://HOST:PORT", the host an IPv6 address in
/// brackets where it is one, the port 1 to 65535, nothing after it); a problem when
/// it is not such a name.
NetworkPortParse parseNetworkPort(std::string_view device);

/// One line for the operator on a device name that does not parse, naming it:
/// "rfc2217://host is not a device server's address: it has no port number (write
/// rfc2217://HOST:PORT)". Empty when `device` parses or names no network port.
std::string networkPortNameProblem(std::string_view device);

}  // namespace panelsmith::platform
