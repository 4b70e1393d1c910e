/*
 * Holds the status effects of one game object and drives them from begin to end. Adding, removing
 * or expiring an effect first unapplies all active ones, then changes the set, then reapplies what
 * is left, so their changes are undone in reverse order. Removal only sets the ended mark; the
 * next Run takes marked entries out, calls end and releases them. Shutdown does all of this at
 * once, as it empties the container itself.
 */
#include "kyngame/components/combat/KYNStatusEffectComponent.h"

#include "kyngame/KYNStatusEffect.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "gamemessages/AddStatusEffect.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetStatusEffectsByID.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/RemoveStatusEffect.h"

#include <vector>

namespace
{
// Startup registers the component from this table, so a new handler needs a row here as well as a
// method.
const MessageRegistration<KYNStatusEffectComponent> kMessages[] = {
    {&MessagePrototype<Die>, &KYNStatusEffectComponent::msgDie},
    {&MessagePrototype<AddStatusEffect>, &KYNStatusEffectComponent::msgAddStatusEffect},
    {&MessagePrototype<RemoveStatusEffect>, &KYNStatusEffectComponent::msgRemoveStatusEffect},
    {&MessagePrototype<GetStatusEffectsByID>, &KYNStatusEffectComponent::msgGetStatusEffectsByID},
    {&MessagePrototype<GetStatusEffectsByType>, &KYNStatusEffectComponent::msgGetStatusEffectsByType},
    {&MessagePrototype<GetAllStatusEffects>, &KYNStatusEffectComponent::msgGetAllStatusEffects},
};
} // namespace

KYNStatusEffectComponent::KYNStatusEffectComponent()
{
    Activate();
}

KYNStatusEffectComponent::KYNStatusEffectComponent(int32_t componentID) : KYNComponent(componentID)
{
    Activate();
}

// Only frees memory: no unapply or end is called here. After Shutdown the container is empty and
// the loop does nothing.
KYNStatusEffectComponent::~KYNStatusEffectComponent()
{
    for (const auto& held : mEffects)
    {
        Release(held.second);
    }
}

// deleteOnEnd decides ownership: when set, the component deletes the effect, otherwise the pointer
// belongs to someone else. Callers must not touch the effect afterwards.
void KYNStatusEffectComponent::Release(KYNStatusEffect* effect)
{
    if (effect->deleteOnEnd)
    {
        delete effect;
    }
}

void KYNStatusEffectComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kMessages);
}

// Walks backwards where ApplyAll walks forwards, so the effect applied last is undone first. Ended
// effects are skipped because they were unapplied before being marked.
void KYNStatusEffectComponent::UnapplyAll()
{
    for (auto it = mEffects.rbegin(); it != mEffects.rend(); ++it)
    {
        if (!it->second->ended)
        {
            it->second->unapply();
        }
    }
}

void KYNStatusEffectComponent::ApplyAll()
{
    for (const auto& held : mEffects)
    {
        if (!held.second->ended)
        {
            held.second->apply();
        }
    }
}

bool KYNStatusEffectComponent::msgAddStatusEffect(GameMessageBase& message)
{
    const auto& add = static_cast<AddStatusEffect&>(message);
    // Nothing to hold; the sender keeps what it did not hand over.
    if (add.effect == nullptr)
    {
        return false;
    }
    // The new effect is inserted between the two passes, so UnapplyAll never meets an effect that
    // has not been applied yet.
    add.effect->begin();
    UnapplyAll();
    mEffects.emplace(add.statusID, add.effect);
    ApplyAll();
    return true;
}

bool KYNStatusEffectComponent::msgRemoveStatusEffect(GameMessageBase& message)
{
    const auto& remove = static_cast<RemoveStatusEffect&>(message);
    for (const auto& held : mEffects)
    {
        if (held.second != remove.effect)
        {
            continue;
        }
        // Unapplying must come before the mark, or UnapplyAll would skip this effect and leave its
        // changes in force. Removing an effect that has already ended changes nothing but still
        // returns true.
        if (!held.second->ended)
        {
            UnapplyAll();
            held.second->MarkEnded(remove.bIsEarlyRemove);
            ApplyAll();
        }
        return true;
    }
    return false;
}

void KYNStatusEffectComponent::EndRemoved()
{
    // Taken out first, so that an effect's end may add or remove others without tripping this loop.
    std::vector<KYNStatusEffect*> removed;
    for (auto it = mEffects.begin(); it != mEffects.end();)
    {
        if (it->second->ended)
        {
            removed.push_back(it->second);
            it = mEffects.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (KYNStatusEffect* effect : removed)
    {
        // The effect is out of mEffects by now, so queries made during its end no longer find it.
        // Release comes last because it may delete the effect.
        effect->end(effect->endedEarly);
        Release(effect);
    }
}

void KYNStatusEffectComponent::Run(uint32_t timeMs, float)
{
    // Clears what was marked since the last pass. Effects that expire in the loop below are only
    // marked, which keeps its iterator valid, and they get their end call on the next Run.
    EndRemoved();
    for (const auto& held : mEffects)
    {
        KYNStatusEffect* effect = held.second;
        if (effect->ended)
        {
            continue;
        }
        // Zero means not yet timed, so the first interval starts at the first Run that sees the
        // effect. With an interval of 500 first seen at 1000, it runs from 1500 on; if that
        // happens at 1520, the next run is due at 2020.
        if (effect->lastRunTime == 0)
        {
            effect->SetLastRunTime(timeMs);
        }
        if (timeMs - effect->lastRunTime < effect->intervalMS)
        {
            continue;
        }
        effect->SetLastRunTime(timeMs);
        const bool finished = effect->run();
        // A count of 3 gives three runs, and a count of 0 still gives one. A negative count is
        // neither lowered nor equal to zero, so such an effect repeats until run reports it
        // finished or it is removed.
        if (!finished && effect->repeatCount > 0)
        {
            --effect->repeatCount;
        }
        if (finished || effect->repeatCount == 0)
        {
            UnapplyAll();
            effect->MarkEnded(false);
            ApplyAll();
        }
    }
}

void KYNStatusEffectComponent::RemoveAll(bool atShutdown)
{
    // Has to precede the marking, since UnapplyAll passes over ended effects. No ApplyAll follows
    // because nothing active remains.
    UnapplyAll();
    for (auto it = mEffects.rbegin(); it != mEffects.rend(); ++it)
    {
        KYNStatusEffect* effect = it->second;
        effect->MarkEnded(true);
        // No later Run can be relied on at shutdown, so effects are ended and released here.
        // Otherwise they stay in the container, marked, for EndRemoved.
        if (atShutdown)
        {
            effect->end(effect->endedEarly);
            Release(effect);
        }
    }
    if (atShutdown)
    {
        // The entries may point to deleted effects by now, so they must go before the destructor
        // walks the container.
        mEffects.clear();
    }
}

bool KYNStatusEffectComponent::msgDie(GameMessageBase&)
{
    RemoveAll(false);
    return true;
}

void KYNStatusEffectComponent::Shutdown()
{
    // Effects end before the base class shuts down.
    RemoveAll(true);
    KYNComponent::Shutdown();
}

bool KYNStatusEffectComponent::msgGetStatusEffectsByID(GameMessageBase& message)
{
    auto& query = static_cast<GetStatusEffectsByID&>(message);
    const auto [first, last] = mEffects.equal_range(query.statusID);
    for (auto it = first; it != last; ++it)
    {
        // Marked effects stay in the container until the next Run, so each query has to filter
        // them out.
        if (!it->second->ended)
        {
            query.results.push_back(it->second);
        }
    }
    return true;
}

bool KYNStatusEffectComponent::msgGetStatusEffectsByType(GameMessageBase& message)
{
    auto& query = static_cast<GetStatusEffectsByType&>(message);
    for (const auto& held : mEffects)
    {
        // Types are compared for equality here, not as bit masks.
        if (!held.second->ended && held.second->effectType == query.lEffectType)
        {
            query.results.insert(held);
        }
    }
    return true;
}

bool KYNStatusEffectComponent::msgGetAllStatusEffects(GameMessageBase& message)
{
    auto& query = static_cast<GetAllStatusEffects&>(message);
    for (const auto& held : mEffects)
    {
        if (!held.second->ended)
        {
            // The results share the component's pointers, which may be deleted once an effect has
            // ended, so they should not be kept across a Run.
            query.results.insert(held);
        }
    }
    return true;
}
