/*
 * Chooses a child behavior by looking up a measured value, the distance to the target or the
 * charge time, in a sorted table of thresholds built from numbered parameter pairs. The distance
 * travels in the stream ahead of the child's data, while the charge time is taken from args.
 */
#include "kyngame/SwitchMultipleBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

#include <cmath>
#include <map>
#include <string>

int32_t SwitchMultipleBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"SwitchMultipleBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    std::map<float, int32_t> thresholds;
    for (const auto& [name, value] : parameters)
    {
        int32_t number = 0;
        if (!ReadNumberedName(name, u"behavior", number))
        {
            continue;
        }
        const std::string valueName = "value " + std::to_string(number);
        const float threshold =
            GetRequiredParameter(parameters, std::u16string(valueName.begin(), valueName.end()));
        // A threshold of no number has no place in the order.
        if (!std::isnan(threshold))
        {
            // Rows with equal thresholds share one key, so the later one in parameter order wins.
            thresholds[threshold] = ParameterToInt32(value);
        }
    }
    if (thresholds.empty())
    {
        return 0;
    }
    float measured = 0.0f;
    if (GetParameter(parameters, u"distance_to_target", 0.0f) != 0.0f)
    {
        GameMsgWrapper<GetPosition> caster(args->casterID);
        SendToObject(caster);
        GameMsgWrapper<GetPosition> target(args->targetID);
        SendToObject(target);
        measured = (caster.msg.pos - target.msg.pos).Length();
        if (args->writeStream)
        {
            stream->Write(measured);
        }
        else
        {
            float read = 0.0f;
            stream->Read(read);
            if (std::fabs(measured - read) > kCheatThreshold)
            {
                GetKynLogger().LogF(3, u"SwitchMultiple distance cheat threshold passed:%I64d %f %f",
                                    static_cast<int64_t>(args->casterID), static_cast<double>(measured),
                                    static_cast<double>(read));
            }
            // The value read replaces the local one, because the objects may stand elsewhere on
            // this client and both must choose the same child.
            measured = read;
        }
    }
    else if (GetParameter(parameters, u"charge_time", 0.0f) != 0.0f)
    {
        measured = args->chargeTime;
    }
    // Finds the first threshold not below the value: with 5, 10 and 20, a measured 7 or 10 picks
    // 10, while 25 runs past the end and falls back to 20.
    auto chosen = thresholds.lower_bound(measured);
    // No key compares less than NaN, so without this test it would land on the smallest threshold
    // instead of the largest.
    if (chosen == thresholds.end() || std::isnan(measured))
    {
        chosen = std::prev(thresholds.end());
    }
    return chosen->second != 0 ? CastChild(chosen->second, args, stream) : 0;
}
