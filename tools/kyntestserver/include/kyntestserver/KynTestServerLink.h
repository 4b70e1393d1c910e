#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// How the test server's replies leave it: one connection id per connected client of a role.
class KynTestServerLink
{
public:
    virtual ~KynTestServerLink() = default;
    // The bytes begin with the packet header; the link puts the packet-kind byte in front.
    virtual void SendToClient(int32_t role, int32_t connection, const uint8_t* data, uint32_t length) = 0;
    virtual void CloseClient(int32_t role, int32_t connection) = 0;
    // Constructs a replica of an object on the client's world connection; the bytes are its construction
    // data.
    virtual void ConstructGhost(int32_t connection, const uint8_t* construction, uint32_t length) = 0;
    // Sends the object's new replica data wherever its replica was constructed.
    virtual void SerializeGhost(KYNOBJID, const uint8_t*, uint32_t) {}
    // Destroys the object's replica wherever it was constructed.
    virtual void DestroyGhost(KYNOBJID) {}
};
