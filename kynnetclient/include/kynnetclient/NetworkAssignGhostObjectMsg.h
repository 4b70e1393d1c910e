#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

// Hands the replica that waits for an object to that object (the send's result: one was waiting).
class NetworkAssignGhostObjectMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8035;
    NetworkAssignGhostObjectMsg() : BaseMessage(kID) {}

    KYNOBJID objectID = 0;
};
