#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

// Asks the build mode for the object template of a brick design.
class BBBMsg2014 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 2014;
    BBBMsg2014() : BaseMessage(kID) {}

    int32_t designID = 0;
    ZIM templateID = -1;
};
