/*
 * Makes a target stink by switching on a skill, playing the hit effect and, if one is given,
 * setting a run speed. Characters and a short list of templates qualify, unless they are immune or
 * already stink. Uncast undoes this through RemoveSkunkStinkBehavior.
 */
#include "kyngame/StinkBehavior.h"

#include "gamemessages/GetZIM.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/RemoveSkunkStinkBehavior.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <algorithm>
#include <array>

bool StinkBehavior::IsStinkableTemplate(int32_t templateID)
{
    constexpr std::array<int32_t, 4> kTemplates = {3553, 2628, 3521, 3522};
    return std::find(kTemplates.begin(), kTemplates.end(), templateID) != kTemplates.end();
}

int32_t StinkBehavior::cast(BehaviorArgs* args, BitStream*)
{
    using Stink = RemoveSkunkStinkBehavior;
    SkillTrace(args, u"StinkBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    runSpeed = ParameterToInt32(GetRequiredParameter(parameters, u"run_speed"));
    const KYNOBJID target = args->targetID;
    const bool character = Stink::IsCharacter(target);
    GameMsgWrapper<GetZIM> templ(target);
    SendToObject(templ);
    if (!character && !IsStinkableTemplate(templ.msg.objtemplate))
    {
        return 0;
    }
    if (Stink::IsSkillOn(target, Stink::kStinkImmunitySkill) || Stink::IsSkillOn(target, Stink::kStinkSkill))
    {
        return 0;
    }
    // Set only past the refusals above. Uncast checks it, so a cast that was refused does not wash
    // off stink from elsewhere.
    applied = true;
    Stink::ToggleSkill(target, Stink::kStinkSkill, true);
    PlayHitEffect(*this, target, 0);
    // Zero means the speed is left alone, not that the target is stopped.
    if (runSpeed != 0)
    {
        SendSpeedModifier<SetSkillRunSpeed>(target, runSpeed);
    }
    return 1;
}

void StinkBehavior::uncast(BehaviorArgs* args)
{
    using Stink = RemoveSkunkStinkBehavior;
    // Only a character is washed at the end: a special object keeps the stink.
    if (applied && Stink::IsCharacter(args->targetID) && Stink::IsSkillOn(args->targetID, Stink::kStinkSkill))
    {
        // Undoes the skill, the effect and the run speed together; the handle matches the name
        // PlayHitEffect played under.
        Stink::RemoveStink(args->targetID, effectHandle);
    }
}
