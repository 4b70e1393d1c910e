/*
 * Casts one step of a numbered sequence of child behaviors and moves to the following step while
 * the record of the previous one is still held. No counter is kept: each cast files a status
 * effect on the caster under the child's ID, and the next cast compares the last run times of
 * those records to see where the chain stands. The writing side puts the chosen step number in the
 * stream ahead of the child's own data, and the reading side prefers that number to its own
 * choice.
 */
#include "kyngame/ChainBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetStatusEffectsByID.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/ChainStatusEffect.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

#include <iterator>
#include <memory>
#include <vector>

// Gives the latest lastRunTime among the effects found for statusID, or false with 0 when there
// are none. An effect whose lastRunTime is still 0 sets the result to kNoInterval.
bool ChainBehavior::GetBehaviorStatusEffectLastRunTime(KYNOBJID objectID, int32_t statusID,
                                                       uint32_t& lastRunTime)
{
    GameMsgWrapper<GetStatusEffectsByID> effects(objectID);
    effects.msg.statusID = statusID;
    SendToObject(effects);
    lastRunTime = 0;
    if (effects.msg.results.empty())
    {
        return false;
    }
    for (const KYNStatusEffect* effect : effects.msg.results)
    {
        if (effect->lastRunTime == 0)
        {
            lastRunTime = KYNStatusEffect::kNoInterval;
        }
        else if (effect->lastRunTime > lastRunTime)
        {
            lastRunTime = effect->lastRunTime;
        }
    }
    return true;
}

// The map's ascending keys give the chain its order, so gaps in the numbering don't matter. If a
// number is read twice, the later value wins.
std::map<int32_t, int32_t> ChainBehavior::Steps(const Parameters& parameters)
{
    std::map<int32_t, int32_t> steps;
    for (const auto& [name, value] : parameters)
    {
        int32_t number = 0;
        if (ReadNumberedName(name, u"behavior", number))
        {
            steps[number] = ParameterToInt32(value);
        }
    }
    return steps;
}

int32_t ChainBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"ChainBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    const std::map<int32_t, int32_t> steps = Steps(parameters);
    if (steps.empty())
    {
        return 0;
    }
    const uint32_t intervalMS = SecondsToMS(GetParameter(parameters, u"chain_delay", 0.5f));

    // The step after the one that ran most recently; the first when the last did, or none ran.
    auto chosen = steps.begin();
    uint32_t reference = 0;
    // The last step's time is the mark the others must reach. With steps 1, 2 and 3 last run at
    // 100, 200 and never, the mark is 0, step 1 selects 2 and step 2 then selects 3. Had step 3
    // run at 300, neither would reach it and the chain would start over at step 1.
    GetBehaviorStatusEffectLastRunTime(args->casterID, steps.rbegin()->second, reference);
    for (auto step = steps.begin(); std::next(step) != steps.end(); ++step)
    {
        uint32_t ranAt = 0;
        if (GetBehaviorStatusEffectLastRunTime(args->casterID, step->second, ranAt) && ranAt >= reference)
        {
            chosen = std::next(step);
            reference = ranAt;
        }
    }

    if (args->writeStream)
    {
        stream->Write(static_cast<uint32_t>(chosen->first));
    }
    else
    {
        uint32_t read = 0;
        stream->Read(read);
        const auto found = steps.find(static_cast<int32_t>(read));
        // An unknown number is only logged, and the local choice stands.
        if (found == steps.end())
        {
            GetKynLogger().LogF(3, u"Chain behavior invalid serialization index: %d",
                                static_cast<int32_t>(read));
        }
        else
        {
            if (found->second != chosen->second)
            {
                SkillTrace(args, u"Serialized ID different from ours: %d %d", found->second, chosen->second);
            }
            chosen = found;
        }
    }
    const int32_t childID = chosen->second;
    const int32_t result = CastChild(childID, args, stream);
    FileStepRecord(args, childID, intervalMS == 0 ? KYNStatusEffect::kNoInterval : intervalMS);
    return result;
}

void ChainBehavior::FileStepRecord(const BehaviorArgs* args, int32_t childID, uint32_t intervalMS) const
{
    // A record that never expires (a "chain_delay" of 0) is kept for as long as the caster's component
    // keeps it: a later AlterChainDelay aimed at that older cast has to find it to give it a window.
    FileStatusEffect(
        args->casterID,
        std::make_unique<ChainStatusEffect>(args->casterID, intervalMS, args->skillInstanceID, behaviorID),
        childID);
}
