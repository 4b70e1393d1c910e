#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

// Logs the chosen character into the world.
class NetworkCharacterLoginMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8004;
    NetworkCharacterLoginMsg() : BaseMessage(kID) {}

    KYNOBJID characterID = 0;
};
