/*
 * Casts an action on the objects found in a box around the caster or the target. cast splits by
 * the stream's direction: Decide searches, filters, sorts and writes the count, then each target
 * id followed by whatever that target's child cast writes; Replay reads the same order back and
 * casts without searching. Both set the target in args anew for each child, and args keeps the
 * last one afterwards.
 */
#include "kyngame/AOEBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PlayFXEffect.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/DistanceSorter.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{

constexpr int32_t kBox = 0;
constexpr float kCastEffectPriority = 1.07f;

} // namespace

int32_t AOEBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"AOEBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    return args->writeStream ? Decide(args, stream, parameters) : Replay(args, stream, parameters);
}

int32_t AOEBehavior::Decide(BehaviorArgs* args, BitStream* stream, const Parameters& parameters)
{
    const float radius = GetRequiredParameter(parameters, u"radius");
    const bool aroundTarget = GetParameter(parameters, u"use_target_position", 0.0f) != 0.0f;
    const bool targetAsCaster = GetParameter(parameters, u"use_target_as_caster", 0.0f) != 0.0f;
    const KYNOBJID centreID = aroundTarget ? args->targetID : args->casterID;
    if (aroundTarget && args->targetID == 0)
    {
        return 0;
    }
    GameMsgWrapper<GetPosition> centre(centreID);
    SendToObject(centre);
    std::set<KYNOBJID> found = ObjectsInArea(centre.msg.pos, radius, kBox);
    // Friend and foe are judged from the real caster, before use_target_as_caster swaps the id
    // below.
    filterTargets(found, parameters, args->casterID);
    std::vector<KYNOBJID> targets(found.begin(), found.end());
    std::sort(targets.begin(), targets.end(), KYNGame::DistanceSorter(centre.msg.pos));
    // With 7 objects left and a maximum of 3, count is 3 and the first 3 in sorted order are used.
    // The maximum is never 0, so a count of 0 means nothing was found.
    const uint32_t count =
        std::min<uint32_t>(MaxTargetsParameter(parameters), static_cast<uint32_t>(targets.size()));
    const int32_t action = ParameterToInt32(GetRequiredParameter(parameters, u"action"));
    // Written even when it is 0, because Replay reads a count first and plays the miss on 0.
    stream->Write(count);
    if (targets.empty())
    {
        if (!args->serializeOnly)
        {
            doMiss(args->casterID);
        }
        return 0;
    }
    const KYNOBJID casterID = args->casterID;
    if (targetAsCaster)
    {
        // Must come before the loop, which overwrites targetID; the children then run with the
        // original target as their caster.
        args->casterID = args->targetID;
    }
    SkillTrace(args, u"AOEBehavior Targets: %d", count);
    int32_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        args->targetID = targets[i];
        stream->Write(targets[i]);
        // With serializeOnly no child runs and each target counts 1, so three targets give 3.
        total += args->serializeOnly ? 1 : CastChild(action, args, stream);
    }
    args->casterID = casterID;
    if (!args->serializeOnly)
    {
        PlayCastEffect(*this, args->casterID, 0);
    }
    return total;
}

int32_t AOEBehavior::Replay(BehaviorArgs* args, BitStream* stream, const Parameters& parameters)
{
    // Around a target that is not there the deciding client writes nothing, so there is nothing to read:
    // reading a count here would take the bits of whatever follows in the stream.
    if (GetParameter(parameters, u"use_target_position", 0.0f) != 0.0f && args->targetID == 0)
    {
        return 0;
    }
    const int32_t action = ParameterToInt32(GetParameter(parameters, u"action", 0.0f));
    uint32_t count = 0;
    stream->Read(count);
    const uint32_t most = MaxTargetsParameter(parameters);
    // A count above the limit is refused before any id is read, so nothing is cast and no effect
    // plays; a count equal to it passes.
    if (count > most)
    {
        GetKynLogger().LogF(
            3, u"AOEBehavior unserialize, serialized size is greater than max targets Size:%d Max:%d", count,
            most);
        return 0;
    }
    if (count == 0)
    {
        doMiss(args->casterID);
        return 0;
    }
    const KYNOBJID casterID = args->casterID;
    if (GetParameter(parameters, u"use_target_as_caster", 0.0f) != 0.0f)
    {
        args->casterID = args->targetID;
    }
    int32_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        KYNOBJID target = 0;
        // A stream that ends early ends the list there: a forged count casts nothing past the end.
        if (!stream->Read(target))
        {
            break;
        }
        args->targetID = target;
        total += CastChild(action, args, stream);
    }
    // The swap is undone before the effect plays, so it shows on the real caster.
    args->casterID = casterID;
    PlayCastEffect(*this, args->casterID, 0);
    return total;
}

void AOEBehavior::doMiss(KYNOBJID caster) const
{
    if (effectID == 0)
    {
        return;
    }
    GameMsgWrapper<PlayFXEffect> miss(caster);
    miss.msg.effectType = u"miss";
    miss.msg.effectID = effectID;
    miss.msg.priority = kCastEffectPriority;
    SendToObject(miss);
}
