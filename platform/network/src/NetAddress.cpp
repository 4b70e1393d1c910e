/*
 * Resolves host names to IPv4 addresses through ENet and prints them in dotted form; out is
 * written only on success.
 */
#include "platform/network/NetAddress.h"

#include <enet/enet.h>

namespace PlatformNetwork
{
bool NetAddress::Resolve(const char* hostName, uint16_t port, NetAddress& out)
{
    if (hostName == nullptr || hostName[0] == '\0')
    {
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, hostName) != 0)
    {
        return false;
    }
    out.host = address.host;
    out.port = port;
    return true;
}

std::string NetAddress::ToString() const
{
    // ENet keeps the host in network byte order, so its bytes in memory are already in printing
    // order.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&host);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}
} // namespace PlatformNetwork
