#pragma once

#include "kyngame/KYNStatusEffect.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

// The status-effect component's run as behaviours rely on it, until the component itself is built: ended
// effects leave first (end, then deletion when asked), then each other effect is stamped, waits out its
// interval and runs; a run that does not finish uses up one of a positive repeat count.
class StatusEffectRunner
{
public:
    ~StatusEffectRunner()
    {
        for (KYNStatusEffect* effect : mEffects)
        {
            Release(effect);
        }
    }

    // Takes the effect, as AddStatusEffect hands it over.
    void File(KYNStatusEffect* effect)
    {
        mEffects.push_back(effect);
        effect->begin();
    }

    void Update(uint32_t now)
    {
        for (auto it = mEffects.begin(); it != mEffects.end();)
        {
            KYNStatusEffect* effect = *it;
            if (!effect->ended)
            {
                ++it;
                continue;
            }
            it = mEffects.erase(it);
            effect->end(effect->endedEarly);
            Release(effect);
        }
        for (KYNStatusEffect* effect : mEffects)
        {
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

    size_t Count() const { return mEffects.size(); }

private:
    static void Release(KYNStatusEffect* effect)
    {
        if (effect->deleteOnEnd)
        {
            delete effect;
        }
    }

    std::list<KYNStatusEffect*> mEffects;
};
