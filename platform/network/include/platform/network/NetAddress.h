#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace PlatformNetwork
{
// An IPv4 address and UDP port of one end of a connection.
struct NetAddress
{
    // The address in network byte order, as the socket layer keeps it.
    uint32_t host = 0;
    uint16_t port = 0;

    // Looks the host name or dotted address up; false when it cannot be resolved.
    static bool Resolve(const char* hostName, uint16_t port, NetAddress& out);
    // Dotted form without the port.
    std::string ToString() const;

    bool operator==(const NetAddress& other) const { return host == other.host && port == other.port; }
    bool operator!=(const NetAddress& other) const { return !(*this == other); }
};

struct NetAddressHash
{
    size_t operator()(const NetAddress& address) const
    {
        return (static_cast<size_t>(address.host) << 16) ^ address.port;
    }
};
} // namespace PlatformNetwork
