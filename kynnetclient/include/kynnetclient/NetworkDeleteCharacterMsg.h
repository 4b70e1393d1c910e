#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

// Asks the world server to delete one character.
class NetworkDeleteCharacterMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8007;
    NetworkDeleteCharacterMsg() : BaseMessage(kID) {}

    KYNOBJID characterID = 0;
};
