/*
 * Tests how names of network serial ports are read through three calls that must agree on one
 * name. namesNetworkPort tells whether a name claims to be a device server's address.
 * parseNetworkPort gives either the host and port or the bare reason it cannot.
 * networkPortNameProblem turns that reason into the operator's message, or gives an empty string
 * when there is nothing to report.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/network_port.h"

namespace panelsmith::platform {
namespace {

TEST(NetworkPortTest, TakesTheAddressesADeviceServerHas) {
    struct Row {
        const char* name;
        const char* host;
        std::uint16_t port;
    };
    const Row rows[] = {
        {"rfc2217://127.0.0.1:4001", "127.0.0.1", 4001},
        {"rfc2217://rack3-ser2net.plant.example:2001", "rack3-ser2net.plant.example", 2001},
        {"rfc2217://server.plant.:2001", "server.plant.", 2001},
        {"RFC2217://Box7:1", "Box7", 1},
        {"rfc2217://[::1]:65535", "::1", 65535},
        {"rfc2217://[fe80::2:3]:7000", "fe80::2:3", 7000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(namesNetworkPort(row.name));
        const NetworkPortParse parse = parseNetworkPort(row.name);
        // ASSERT ends the row before the absent address is dereferenced, and the streamed problem
        // says why parsing failed.
        ASSERT_TRUE(parse.address) << parse.problem;
        EXPECT_EQ(*parse.address, (NetworkPortAddress{row.host, row.port}));
        EXPECT_EQ(networkPortNameProblem(row.name), "");
    }
}

// A name that begins like a device server's address but is none is refused with what is
// wrong, never taken for a path: the operator typed a network port.
TEST(NetworkPortTest, RefusesANameThatIsNoAddressAndSaysWhy) {
    const std::pair<const char*, const char*> rows[] = {
        {"rfc2217:127.0.0.1:4001", "it does not begin with rfc2217://"},
        {"rfc2217://", "it has no host"},
        {"rfc2217://:4001", "it has no host"},
        {"rfc2217://box", "it has no port number"},
        {"rfc2217://box:", "it has no port number"},
        {"rfc2217://box/4001", "it has no port number"},
        {"rfc2217://box:0", "its port must be a number from 1 to 65535"},
        {"rfc2217://box:65536", "its port must be a number from 1 to 65535"},
        {"rfc2217://box:99999999999999999999", "its port must be a number from 1 to 65535"},
        {"rfc2217://box:-1", "its port must be a number from 1 to 65535"},
        {"rfc2217://box:4001/", "nothing may follow the port number"},
        {"rfc2217://box:4001x", "nothing may follow the port number"},
        {"rfc2217://[::1]4001", "nothing may follow the host but :PORT"},
        {"rfc2217://::1:4001", "an IPv6 address goes in brackets: rfc2217://[ADDRESS]:PORT"},
        {"rfc2217://[::1:4001", "its IPv6 address has no closing bracket"},
        {"rfc2217://[box]:4001", "\"box\" in brackets is no IPv6 address"},
        {"rfc2217://user@box:4001", "\"user@box\" is no host name or address"},
        {"rfc2217://-box:4001", "\"-box\" is no host name or address"},
        {"rfc2217://box..plant:4001", "\"box..plant\" is no host name or address"},
        {"rfc2217://box..:4001", "\"box..\" is no host name or address"},
        {"rfc2217://.:4001", "\".\" is no host name or address"},
    };
    for (const auto& [name, problem] : rows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(namesNetworkPort(name));
        const NetworkPortParse parse = parseNetworkPort(name);
        EXPECT_FALSE(parse.address);
        EXPECT_EQ(parse.problem, problem);
        EXPECT_EQ(networkPortNameProblem(name), std::string(name) + " is not a device server's address: " + problem +
                                                    " (write rfc2217://HOST:PORT)");
    }
}

TEST(NetworkPortTest, ALocalDeviceIsNoNetworkPort) {
    // A name counts only when it begins with the scheme, so a bare rfc2217, a relative path that
    // holds it, and the empty name are all local and give no message.
    for (const char* name : {"/dev/ttyUSB0", "COM1", "rfc2217", "./rfc2217://x:1", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(namesNetworkPort(name));
        EXPECT_EQ(networkPortNameProblem(name), "");
    }
}

}  // namespace
}  // namespace panelsmith::platform
