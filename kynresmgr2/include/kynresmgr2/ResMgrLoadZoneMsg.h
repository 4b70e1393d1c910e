#pragma once

#include "gamemessages/KynZoneID.h"
#include "kyninterface/BaseMessage.h"
#include "platform/engine/NiPoint3.h"

#include <string>

// Asks the resource manager to load a zone, by its id or, when the id is 0, by its file path. The first flag
// says the editor's load asks; with the second clear and no path, a request for the loaded zone is skipped.
class ResMgrLoadZoneMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11002;
    ResMgrLoadZoneMsg() : BaseMessage(kID) {}

    KynZoneID zoneID;
    std::string path = "(invalid)";
    bool flag1 = false;
    bool flag2 = false;
    // Carried for the senders that fill them; the load reads neither.
    void* pointer1 = nullptr;
    void* pointer2 = nullptr;
    uint32_t value = 0;
    // Where the player enters the zone.
    NiPoint3 position;
};
