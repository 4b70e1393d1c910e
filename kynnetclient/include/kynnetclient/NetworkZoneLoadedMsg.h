#pragma once

#include "gamemessages/KynZoneID.h"
#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Tells the network client which zone the level started loading and the revision of its file.
class NetworkZoneLoadedMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8036;
    NetworkZoneLoadedMsg() : BaseMessage(kID) {}

    KynZoneID zoneID;
    int32_t revision = 0;
    bool flag = false;
};
