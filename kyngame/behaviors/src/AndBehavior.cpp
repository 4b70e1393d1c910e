#include "kyngame/AndBehavior.h"

#include "kyngame/SkillBehaviorUtils.h"

#include <string_view>

int32_t AndBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    Parameters parameters;
    getParameters(parameters);
    SkillTrace(args, u"AndBehavior--> %d", behaviorID);
    constexpr std::u16string_view kPrefix = u"behavior";
    int32_t total = 0;
    // The map's order of wide names is the order every client casts in.
    for (const auto& [name, value] : parameters)
    {
        if (name.compare(0, kPrefix.size(), kPrefix) != 0)
        {
            continue;
        }
        const int32_t child = ParameterToInt32(value);
        SkillTrace(args, u"AndBehavior Casting %d ", child);
        total += CastChild(child, args, stream);
    }
    return total;
}
