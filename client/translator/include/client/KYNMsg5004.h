#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

// Asks the game-object interface for the local player's character.
class KYNMsg5004 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 5004;
    KYNMsg5004() : BaseMessage(kID) {}

    // Answer: 0 when there is no local player.
    KYNOBJID localCharacterID = 0;
};
