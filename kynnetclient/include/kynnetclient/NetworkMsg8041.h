#pragma once

#include "kyninterface/BaseMessage.h"

class KynPacketHistory;

// Asks for the network client's history of received packets.
class NetworkMsg8041 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8041;
    NetworkMsg8041() : BaseMessage(kID) {}

    // The client's own history: read it, never free it.
    const KynPacketHistory* history = nullptr;
};
