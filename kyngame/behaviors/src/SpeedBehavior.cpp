#include "kyngame/SpeedBehavior.h"

#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/SetSkillAttackSpeed.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <cmath>
#include <cstdint>

namespace
{

// Halves round up: 2.5 is 3, -2.5 is -2.
int32_t RoundSpeed(float value)
{
    return KYNBehavior::ParameterToInt32(std::floor(value + 0.5f));
}

} // namespace

int32_t SpeedBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"SpeedBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const int32_t attack = RoundSpeed(GetParameter(parameters, u"attack_speed", 0.0f));
    const int32_t run = RoundSpeed(GetParameter(parameters, u"run_speed", 0.0f));
    objectID = GetParameter(parameters, u"affects_caster", 0.0f) != 0.0f ? args->casterID : args->targetID;
    // Uncast takes back only what reached the object: taking back a bonus an immune object never got would
    // eat another buff's.
    attackSpeed = 0;
    runSpeed = 0;
    if (objectID == 0)
    {
        return 0;
    }
    GameMsgWrapper<GetStunImmunity> immunity(objectID);
    SendToObject(immunity);
    if (immunity.msg.bImmuneToSpeed)
    {
        return 0;
    }
    attackSpeed = attack;
    runSpeed = run;
    int32_t result = 0;
    if (attackSpeed != 0)
    {
        SendSpeedModifier<SetSkillAttackSpeed>(objectID, attackSpeed, args->casterID);
        result = 1;
    }
    if (runSpeed != 0)
    {
        SendSpeedModifier<SetSkillRunSpeed>(objectID, runSpeed, args->casterID);
        result = 1;
    }
    return result;
}

void SpeedBehavior::uncast(BehaviorArgs* args)
{
    SkillTrace(args, u"SpeedBehavior Uncast");
    if (objectID == 0)
    {
        return;
    }
    if (attackSpeed != 0)
    {
        // The lowest speed has no opposite in 32 bits; the highest takes it back.
        const int32_t takeBack = attackSpeed == INT32_MIN ? INT32_MAX : -attackSpeed;
        SendSpeedModifier<SetSkillAttackSpeed>(objectID, takeBack);
    }
    SendSpeedModifier<SetSkillRunSpeed>(objectID, kNormalRunSpeed);
}
