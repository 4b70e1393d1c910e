// The effect component's create effects ("create", and "pcreate" with its timer), the "Visible" effect, the
// question whether an embedded effect has a type, the replacement of the embedded effects and the two motion
// requests.
#include "kyngame/components/rendering/KYNFXComponent.h"

#include "kyngame/EffectsDataCache.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/components/rendering/PCreateTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"

#include "gamemessages/AttachFlytoScreenPos.h"
#include "gamemessages/AttachMotionFXArc.h"
#include "gamemessages/DelayCreateEffect.h"
#include "gamemessages/GetFXExistEffect.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/LoadEffects.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/VisibilityChanged.h"

#include <algorithm>

namespace
{
// The narrow form is the key in mActiveEffects and the name in both the play and the stop message,
// so all three must use it. The wide form is the effect type.
constexpr const char* kVisibleEffect = "Visible";
constexpr const char16_t* kVisibleType = u"Visible";
} // namespace

void KYNFXComponent::ClearCreateEffects()
{
    // The swap empties the member before the first removal is posted, so a second call right after
    // this one posts nothing.
    std::vector<KYNOBJID> created;
    created.swap(mCreateEffects);
    // Every id goes, 0 included, as it always has: the render side ignores an instance it does not know.
    for (KYNOBJID particleEffectID : created)
    {
        PostRemoveParticle(particleEffectID, false);
    }
}

// Old effects are removed before the owner is asked about a delay, so an owner that answers
// bShouldDelay is left with no create effects until a later call.
void KYNFXComponent::UpdateCreateEffects(bool pCreate)
{
    ClearCreateEffects();
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    DelayCreateEffect delay;
    owner->iSendMessage(delay);
    if (delay.bShouldDelay)
    {
        return;
    }
    std::vector<EffectInstance> instances;
    if (pCreate)
    {
        instances = showEmbeddedEffects(0, u"pcreate", 0.0f, false);
        KYNMsg5019 timer;
        // The timer waits for the shortest duration among the embedded effects: with 4.0 and 2.5
        // the delay is 2.5.
        timer.delay = GetShortestPCreateDuration();
        // The message lends out a raw pointer while the unique_ptr keeps ownership, so a callback
        // that nobody takes is destroyed at the end of this block. It is built with the owner's
        // id, not with a pointer to the owner.
        auto callback = std::make_unique<PCreateTimer>(owner->GetObjectID(), mTable);
        timer.callback = callback.get();
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &timer, KYN_MSG_SITE);
        // The timer manager owns what it took, and says so by clearing the field.
        if (timer.callback == nullptr)
        {
            callback.release();
        }
    }
    else
    {
        instances = showEmbeddedEffects(0, u"create", 0.0f, false);
    }
    for (const EffectInstance& instance : instances)
    {
        mCreateEffects.push_back(instance.particleEffectID);
    }
}

// The starting value is both the cap on longer durations and the result when no embedded effect
// has a pcreate entry.
float KYNFXComponent::GetShortestPCreateDuration()
{
    float shortest = kLargestPCreateDuration;
    for (int32_t effectID : mEmbeddedEffects)
    {
        if (const EffectEntry* info = GetEffectInfo(effectID, u"pcreate"))
        {
            shortest = std::min(shortest, info->pcreateDuration);
        }
    }
    return shortest;
}

// Acts on changes only: a repeated message with the same state matches neither branch. While the
// graphics are not loaded the message is dropped without touching mVisibleEffectOn, so a later one
// can still start the effect.
bool KYNFXComponent::OnVisibilityChanged(GameMessageBase& message)
{
    bool loaded = false;
    if (!QueryGfxLoaded(loaded) || !loaded)
    {
        return true;
    }
    const bool visible = static_cast<VisibilityChanged&>(message).isVisible;
    if (visible && !mVisibleEffectOn)
    {
        PlayVisibleEffect();
        mVisibleEffectOn = true;
    }
    else if (!visible && mVisibleEffectOn)
    {
        StopVisibleEffect();
        mVisibleEffectOn = false;
    }
    return true;
}

void KYNFXComponent::PlayVisibleEffect()
{
    if (mActiveEffects.count(kVisibleEffect) != 0 || GetOwner() == nullptr)
    {
        return;
    }
    PlayFXEffect play;
    play.name = kVisibleEffect;
    play.effectType = kVisibleType;
    play.effectID = -1;
    play.priority = 1.0f;
    play.secondary = 0;
    GetOwner()->iSendMessage(play);
}

void KYNFXComponent::StopVisibleEffect()
{
    if (mActiveEffects.count(kVisibleEffect) == 0 || GetOwner() == nullptr)
    {
        return;
    }
    StopFXEffect stop;
    stop.name = kVisibleEffect;
    GetOwner()->iSendMessage(stop);
}

// outExist is only ever raised, so the sender's own value stands when no embedded effect has an
// entry for the asked type.
bool KYNFXComponent::OnGetFXExistEffect(GameMessageBase& message)
{
    auto& exist = static_cast<GetFXExistEffect&>(message);
    for (int32_t effectID : mEmbeddedEffects)
    {
        if (GetEffectInfo(effectID, exist.effectName) != nullptr)
        {
            exist.outExist = true;
        }
    }
    return true;
}

bool KYNFXComponent::OnLoadEffects(GameMessageBase& message)
{
    mEmbeddedEffects = static_cast<LoadEffects&>(message).effects;
    return true;
}

bool KYNFXComponent::OnAttachFlytoScreenPos(GameMessageBase& message)
{
    const auto& fly = static_cast<AttachFlytoScreenPos&>(message);
    const EffectEntry* info = GetEffectInfo(fly.effectID, fly.effectType);
    if (info == nullptr)
    {
        return true;
    }
    const NiNodePtr node = GetRootNode();
    // A copy of the entry's parameters is extended, so the numbers of this one request do not leak
    // into later uses of the same effect.
    KynNameValue args = info->motionParameters;
    if (fly.bUseInitialScale && node != nullptr)
    {
        args.SetFloat(u"startScale", node->GetScale());
    }
    args.SetFloat(u"posX", fly.screenDestination.x);
    args.SetFloat(u"posY", fly.screenDestination.y);
    args.SetFloat(u"boxExtents", fly.boxExtents);
    PostMotion(*info, node, std::move(args));
    return true;
}

// Takes the same path as OnAttachFlytoScreenPos, including the quiet return when the effect has no
// entry, but never passes a start scale.
bool KYNFXComponent::OnAttachMotionFXArc(GameMessageBase& message)
{
    const auto& arc = static_cast<AttachMotionFXArc&>(message);
    const EffectEntry* info = GetEffectInfo(arc.effectID, arc.effectType);
    if (info == nullptr)
    {
        return true;
    }
    KynNameValue args = info->motionParameters;
    args.SetFloat(u"arcHeight", arc.arcHeight);
    args.SetFloat(u"originX", arc.origin.x);
    args.SetFloat(u"originY", arc.origin.y);
    args.SetFloat(u"originZ", arc.origin.z);
    args.SetFloat(u"destX", arc.destination.x);
    args.SetFloat(u"destY", arc.destination.y);
    args.SetFloat(u"destZ", arc.destination.z);
    PostMotion(*info, GetRootNode(), std::move(args));
    return true;
}
