#include "kyngame/StatBuffBehavior.h"

#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/SetEntityStruct.h"
#include "gamemessages/SetSkillAttackSpeed.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kyngame/SpeedBehavior.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{

// The run-speed receiver takes a speed, not a change to it (500 is normal), so the buff runs the target at
// normal speed plus its change, and sets normal speed again when it ends, as the speed buff does; sending
// the change and then its negation would leave the target frozen or racing.
int32_t BuffedRunSpeed(float change)
{
    const int64_t speed = int64_t{SpeedBehavior::kNormalRunSpeed} + KYNBehavior::ParameterToInt32(change);
    return static_cast<int32_t>(
        std::clamp<int64_t>(speed, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t StatBuffBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"StatBuffBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 0;
    }
    ModStats(1.0f, args->targetID);
    return 1;
}

void StatBuffBehavior::uncast(BehaviorArgs* args)
{
    ModStats(-1.0f, args->targetID);
}

void StatBuffBehavior::ModStats(float sign, KYNOBJID object)
{
    GameMsgWrapper<GetEntityStruct> current(object);
    SendToObject(current);
    sEntity entity = current.msg.EntityInfo;
    Parameters parameters;
    getParameters(parameters);
    const float armor = GetParameter(parameters, u"armor", 0.0f);
    const float life = GetParameter(parameters, u"life", 0.0f);
    const float imagination = GetParameter(parameters, u"imag", 0.0f);
    const float attackSpeed = GetParameter(parameters, u"attack_speed", 0.0f);
    const float runSpeed = GetParameter(parameters, u"run_speed", 0.0f);
    if (armor != 0.0f)
    {
        entity.maxArmor += armor * sign;
    }
    if (life != 0.0f)
    {
        entity.maxHealth += life * sign;
    }
    if (imagination != 0.0f)
    {
        entity.maxImagination += imagination * sign;
    }
    if (attackSpeed != 0.0f)
    {
        SendSpeedModifier<SetSkillAttackSpeed>(object, ParameterToInt32(attackSpeed * sign));
    }
    if (runSpeed != 0.0f)
    {
        SendSpeedModifier<SetSkillRunSpeed>(object, sign > 0.0f ? BuffedRunSpeed(runSpeed)
                                                                : SpeedBehavior::kNormalRunSpeed);
    }
    GameMsgWrapper<SetEntityStruct> changed(object);
    changed.msg.EntityInfo = entity;
    SendToObject(changed);
}
