#include "kyngame/TauntBehavior.h"

#include "gamemessages/AddThreatRating.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <string_view>

int32_t TauntBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"TauntBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    constexpr std::u16string_view kThreatPrefix = u"threat to add";
    int32_t threat = 0;
    // In name order, so the last such name wins.
    for (const auto& [name, value] : parameters)
    {
        if (std::u16string_view(name).substr(0, kThreatPrefix.size()) == kThreatPrefix)
        {
            threat = ParameterToInt32(value);
        }
    }
    GameMsgWrapper<AddThreatRating> rating(args->targetID);
    rating.msg.newThreatObjID = args->casterID;
    rating.msg.ThreatToAdd = threat;
    // Only the casting client tells the server; a client replaying someone else's cast keeps it local, where
    // this message goes nowhere.
    SendToObject(rating, !args->isCaster);
    PlayHitEffect(*this, args->targetID, args->casterID);
    return 1;
}
