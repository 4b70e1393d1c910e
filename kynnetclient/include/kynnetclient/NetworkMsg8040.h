#pragma once

#include "kyninterface/BaseMessage.h"

class KynPacketHistory;

// Asks for the network client's history of sent packets.
class NetworkMsg8040 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8040;
    NetworkMsg8040() : BaseMessage(kID) {}

    // The client's own history: read it, never free it.
    const KynPacketHistory* history = nullptr;
};
