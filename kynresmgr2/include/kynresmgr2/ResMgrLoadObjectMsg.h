#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>

// Asks the resource manager to create a game object of a template, after an optional delay.
class ResMgrLoadObjectMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11004;
    ResMgrLoadObjectMsg() : BaseMessage(kID) {}

    KYNOBJID objectID = 0;
    ZIM templateID = -1;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    NiPoint3 position;
    // x, y, z, w.
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int32_t designID = 0;
    int32_t materialID = 0;
    // Set: the resource manager stamps the request with a value of its own before queueing it.
    bool stampRequest = false;
    uint32_t creationDelayMs = 0;
};
