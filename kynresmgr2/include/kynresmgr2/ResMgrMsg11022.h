#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

// Cancels the delayed creation of one object of the current zone while it still waits.
class ResMgrMsg11022 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11022;
    ResMgrMsg11022() : BaseMessage(kID) {}

    // 0 is the empty id, which is refused.
    KYNOBJID objectID = 0;
};
