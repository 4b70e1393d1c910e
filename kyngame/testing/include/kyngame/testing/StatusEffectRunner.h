#pragma once

#include "kyngame/KYNStatusEffect.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

// The run of KYNStatusEffectComponent (components/combat, tested there) as behaviours rely on it, without a
// game object, so that behaviour tests need not link the combat components: ended effects leave first
// (end, then deletion when asked), then each other effect is stamped, waits out its interval and runs; a
// run that does not finish uses up one of a positive repeat count. The component's taking every effect
// off and putting it back around a change (apply, unapply) is left out: tests of that go to the component.
class StatusEffectRunner
{
public:
    using Filed = std::pair<int32_t, KYNStatusEffect*>;

    ~StatusEffectRunner()
    {
        for (const Filed& filed : mEffects)
        {
            Release(filed.second);
        }
    }

    // Takes the effect, as AddStatusEffect hands it over.
    void File(KYNStatusEffect* effect, int32_t statusID = -1)
    {
        mEffects.emplace_back(statusID, effect);
        effect->begin();
    }

    // Ends a filed effect at the next update; one that has ended already keeps its marks.
    bool Remove(const KYNStatusEffect* effect, bool early)
    {
        for (const Filed& filed : mEffects)
        {
            if (filed.second == effect)
            {
                if (!effect->ended)
                {
                    filed.second->MarkEnded(early);
                }
                return true;
            }
        }
        return false;
    }

    void Update(uint32_t now)
    {
        for (auto it = mEffects.begin(); it != mEffects.end();)
        {
            KYNStatusEffect* effect = it->second;
            if (!effect->ended)
            {
                ++it;
                continue;
            }
            it = mEffects.erase(it);
            effect->end(effect->endedEarly);
            Release(effect);
        }
        for (const Filed& filed : mEffects)
        {
            KYNStatusEffect* effect = filed.second;
            if (effect->lastRunTime == 0)
            {
                effect->SetLastRunTime(now);
            }
            if (now - effect->lastRunTime < effect->intervalMS)
            {
                continue;
            }
            effect->SetLastRunTime(now);
            const bool finished = effect->run();
            if (!finished && effect->repeatCount > 0)
            {
                --effect->repeatCount;
            }
            if (finished || effect->repeatCount == 0)
            {
                effect->MarkEnded(false);
            }
        }
    }

    // The effects that queries see: filed and not ended.
    std::vector<Filed> Live() const
    {
        std::vector<Filed> live;
        for (const Filed& filed : mEffects)
        {
            if (!filed.second->ended)
            {
                live.push_back(filed);
            }
        }
        return live;
    }

    size_t Count() const { return mEffects.size(); }

private:
    static void Release(KYNStatusEffect* effect)
    {
        if (effect->deleteOnEnd)
        {
            delete effect;
        }
    }

    std::list<Filed> mEffects;
};
