#pragma once

#include "gamemessages/KynZoneID.h"
#include "kyninterface/BaseMessage.h"
#include "platform/engine/NiPoint3.h"

#include <string>

// Asks the resource manager to load a zone, by its id or, when the id is 0, by its file path.
class ResMgrLoadZoneMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11002;
    ResMgrLoadZoneMsg() : BaseMessage(kID) {}

    KynZoneID zoneID;
    std::string path = "(invalid)";
    bool flag1 = false;
    bool flag2 = false;
    NiPoint3 position;
};
