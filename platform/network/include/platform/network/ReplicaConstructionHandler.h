#pragma once

#include <cstdint>

class BitStream;

namespace PlatformNetwork
{
class NetConnection;
class NetReplicaManager;
class Replica;

// Makes the local replica of an object that the far end constructed.
class ReplicaConstructionHandler
{
public:
    virtual ~ReplicaConstructionHandler() = default;
    // The stream stands at the construction data; timestamp is 0 when the sender sent none. Null refuses the
    // construction; a replica returned is not owned by the manager (it deletes itself on destruction).
    virtual Replica* ReceiveConstruction(BitStream& in, uint32_t timestamp, NetConnection* sender,
                                         NetReplicaManager& manager) = 0;
};
} // namespace PlatformNetwork
