#pragma once

#include "gamemessages/KynZoneID.h"
#include "kyninterface/BaseMessage.h"

#include <string>

// Asks for the file name of a zone from the game data; empty when the zone has no row or no name.
class ResMgrGetZoneFilenameMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11020;
    ResMgrGetZoneFilenameMsg() : BaseMessage(kID) {}

    KynZoneID zoneID;
    // Set: "maps/" in front.
    bool withFolder = false;
    std::string fileName;
};
