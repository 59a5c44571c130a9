#include "platform/network_port.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace panelsmith::platform {

namespace {

constexpr std::string_view kSchemeName = "rfc2217:";
constexpr std::size_t kMaxHostName = 253;
constexpr std::size_t kMaxLabel = 63;
constexpr unsigned long kHighestPort = 65535;
constexpr std::string_view kForm = "rfc2217://HOST:PORT";

bool startsWithNoCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// A host name as DNS has them (letters, digits and hyphens in dot-separated labels), which
// an IPv4 address also is. A fully qualified name may end in the root's dot
// ("server.plant."), which the resolver takes as it is.
bool isHostName(std::string_view host) {
    // Only one final dot is dropped, and only when something comes before it, so "." alone stays
    // and then fails as an empty label.
    if (host.size() > 1 && host.back() == '.') host.remove_suffix(1);
    if (host.empty() || host.size() > kMaxHostName) return false;
    std::size_t start = 0;
    // Each label ends at the next dot or at the end. For "plant.local" the labels are "plant" and
    // "local", after which start becomes 12, past the size of 11. An empty label, from ".." or a
    // leading dot, fails.
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        start = dot + 1;
    }
    return true;
}

bool isIpv6Address(std::string_view host) {
    const std::string text(host);
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

NetworkPortParse problem(std::string text) { return {std::nullopt, std::move(text)}; }

}  // namespace

bool namesNetworkPort(std::string_view device) { return startsWithNoCase(device, kSchemeName); }

NetworkPortParse parseNetworkPort(std::string_view device) {
    if (!namesNetworkPort(device)) return problem("it does not begin with rfc2217://");
    // A name such as "rfc2217:host:1" counts as a network port but lacks the "//", so it gets the
    // same phrase as a name with no scheme at all.
    if (!startsWithNoCase(device, kNetworkPortScheme)) return problem("it does not begin with rfc2217://");
    std::string_view rest = device.substr(kNetworkPortScheme.size());

    NetworkPortAddress address;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return problem("its IPv6 address has no closing bracket");
        const std::string_view host = rest.substr(1, close - 1);
        if (!isIpv6Address(host)) return problem("\"" + std::string(host) + "\" in brackets is no IPv6 address");
        address.host = std::string(host);
        rest = rest.substr(close + 1);
    } else {
        // The host runs up to the first ':' or '/', or to the end of the name.
        const std::size_t hostEnd = std::min(rest.find_first_of(":/"), rest.size());
        const std::string_view host = rest.substr(0, hostEnd);
        rest = rest.substr(hostEnd);
        if (rest.starts_with(':') && rest.find(':', 1) != std::string_view::npos)
            return problem("an IPv6 address goes in brackets: rfc2217://[ADDRESS]:PORT");
        if (host.empty()) return problem("it has no host");
        if (!isHostName(host)) return problem("\"" + std::string(host) + "\" is no host name or address");
        address.host = std::string(host);
    }

    if (rest.empty() || rest.starts_with('/')) return problem("it has no port number");
    if (!rest.starts_with(':')) return problem("nothing may follow the host but :PORT");
    const std::string_view digits = rest.substr(1);
    if (digits.empty()) return problem("it has no port number");
    const std::size_t end =
        std::find_if(digits.begin(), digits.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }) -
        digits.begin();
    // end is 0 when the first character is no digit (":x"). When end is short of the size,
    // something follows the digits (":80x").
    if (end == 0) return problem("its port must be a number from 1 to 65535");
    if (end < digits.size()) return problem("nothing may follow the port number");
    unsigned long port = 0;
    // Stops once the value passes 65535, so a long run of digits cannot overflow. Leading zeros
    // are read as usual, so "0080" gives 80.
    for (char c : digits) {
        port = port * 10 + static_cast<unsigned long>(c - '0');
        if (port > kHighestPort) break;
    }
    // ":0" and any value above 65535 both end here.
    if (port == 0 || port > kHighestPort) return problem("its port must be a number from 1 to 65535");
    address.port = static_cast<std::uint16_t>(port);
    return {std::move(address), {}};
}

std::string networkPortNameProblem(std::string_view device) {
    if (!namesNetworkPort(device)) return {};
    const NetworkPortParse parse = parseNetworkPort(device);
    if (parse.address) return {};
    return std::string(device) + " is not a device server's address: " + parse.problem + " (write " +
           std::string(kForm) + ")";
}

}  // namespace panelsmith::platform
