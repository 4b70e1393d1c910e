#include "kyngame/KnockbackBehavior.h"

#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/Knockback.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <cmath>

namespace
{

constexpr int32_t kKnockbackAttack = 2;
constexpr float kMaxStrength = 300.0f;
constexpr double kPi = 3.14159265358979323846;

NiPoint3 PositionOf(KYNOBJID objectID)
{
    GameMsgWrapper<GetPosition> position(objectID);
    SendToObject(position);
    return position.msg.pos;
}

} // namespace

int32_t KnockbackBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"KnockbackBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    if (GetParameter(parameters, u"ignore_self", 1.0f) != 0.0f && args->casterID == args->targetID)
    {
        return 0;
    }
    GameMsgWrapper<GetStunImmunity> immunity(args->targetID);
    SendToObject(immunity);
    if (immunity.msg.bImmuneToKnockback)
    {
        return 0;
    }
    const float strength = std::fmin(GetRequiredParameter(parameters, u"strength"), kMaxStrength);
    // In double, so that 90 degrees stays just below a right angle and pushes (nearly) straight up; the float
    // product lands just above it, where the tangent turns hugely negative.
    const double angle = static_cast<double>(GetParameter(parameters, u"angle", 0.0f)) * (kPi / 180.0);
    // These two count only by their whole part (0.5 is off), unlike "ignore_self".
    const bool relative = ParameterToInt32(GetParameter(parameters, u"relative", 0.0f)) != 0;
    const bool pushCaster = ParameterToInt32(GetParameter(parameters, u"caster", 0.0f)) != 0;
    const KYNOBJID source = pushCaster ? args->targetID : args->casterID;
    const KYNOBJID victim = pushCaster ? args->casterID : args->targetID;
    // The block is asked of the target, which is the victim whenever the caster is not pushed.
    if (victim != args->casterID && BlocksAttack(args->targetID, kKnockbackAttack))
    {
        return 0;
    }
    NiPoint3 direction;
    if (relative)
    {
        GameMsgWrapper<GetPlayerForward> forward(victim);
        SendToObject(forward);
        direction = -forward.msg.fwd;
    }
    else
    {
        direction = PositionOf(victim) - PositionOf(source);
    }
    direction.y = 0.0f;
    direction.Unitize();
    direction.y += static_cast<float>(std::tan(angle));
    direction.Unitize();
    GameMsgWrapper<Knockback> push(victim);
    push.msg.vector = direction * strength;
    push.msg.Caster = source;
    push.msg.Originator = args->originatorID;
    SendToObject(push);
    PlayHitEffect(*this, victim, source);
    return 1;
}
