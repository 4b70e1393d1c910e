#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

// Asks the game-object interface which object the player controls (the character or what it possesses).
class KYNMsg5006 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 5006;
    KYNMsg5006() : BaseMessage(kID) {}

    // In: 0 for the local player; answer: the controlled object.
    KYNOBJID controlledID = 0;
};
