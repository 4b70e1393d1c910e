#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Hands the running build mode an inventory item: with enter set, build mode starts with it; otherwise build
// mode uses it.
class BBBUseInventoryItemMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 2012;
    BBBUseInventoryItemMsg() : BaseMessage(kID) {}

    KYNOBJID itemID = 0;
    int32_t itemType = 0;
    bool enter = false;
};
