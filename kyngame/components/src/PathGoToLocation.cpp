/*
 * Takes speed and time-out from a GoTo message and lets SetPathingSpeed change the speed
 * afterwards.
 */
#include "kyngame/PathGoToLocation.h"

#include "gamemessages/GoTo.h"
#include "gamemessages/SetPathingSpeed.h"

#include <algorithm>

bool PathGoToLocation::Startup(GameMessageBase& message)
{
    // The cast below is valid only for this ID; any other message is refused with the state
    // unchanged.
    if (message.messageID != GoTo::kID)
    {
        return false;
    }
    auto& goTo = static_cast<GoTo&>(message);
    // Negative speeds become 0, so -2 stops rather than reverses.
    SetSpeedFactor(std::max(goTo.speed, 0.0f));
    SetTimeOut(goTo.timeout);
    SetHasGoal(true);
    return true;
}

bool PathGoToLocation::HandleMessage(GameMessageBase& message)
{
    if (message.messageID == SetPathingSpeed::kID)
    {
        SetSpeedFactor(std::max(static_cast<SetPathingSpeed&>(message).speed, 0.0f));
        return true;
    }
    return PathCommand::HandleMessage(message);
}

int32_t PathGoToLocation::Run(uint32_t, float)
{
    return 0;
}
