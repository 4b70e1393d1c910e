// The skinned render component's animation playback: the two slots, the rows of the animation cache, the
// sequence files loaded on demand, the actor manager driven each frame and the completions reported.
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/AnimationCache.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GetAnimationNames.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/HideEquipedWeapon.h"
#include "gamemessages/KFLoaded.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/ResetPrimaryAnimation.h"
#include "gamemessages/ResetSecondaryAnimation.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/UnHideEquipedWeapon.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

namespace
{
// Appended to a row's animation name to find the variant for the upper body alone: a row named
// "wave" is looked up as "wave" and as "wave-upperbody". A model without the second name plays
// just the full-body sequence.
constexpr const char16_t* kUpperBodySuffix = u"-upperbody";

NiActorManager::SequenceID EngineID(int32_t id)
{
    return static_cast<NiActorManager::SequenceID>(id);
}
} // namespace

// Rebuilds the message for each follower, since a wrapper is addressed to one object ID. Just the
// message types in the switch are passed on; for another type the function returns before anything
// is allocated. A field that is not copied below keeps the default of the new message, so a new
// field has to be added here too if followers need it.
void KYNSkinnedRenderComponent::SendToFollowers(GameMessageBase& message)
{
    for (const Follower& follower : mFollowers)
    {
        GameMsgWrapperBase* wrapper = nullptr;
        switch (message.messageID)
        {
        case PlayAnimation::kID:
        {
            const auto& play = static_cast<PlayAnimation&>(message);
            auto* copy = new GameMsgWrapper<PlayAnimation>(follower.objectID);
            // bTriggerOnCompleteMsg is not copied, so the sender's wish for a completion message
            // is not passed on to the follower.
            copy->msg.animationID = play.animationID;
            copy->msg.fPriority = play.fPriority;
            copy->msg.bPlayImmediate = play.bPlayImmediate;
            wrapper = copy;
            break;
        }
        case BlendPrimaryAnimation::kID:
        {
            const auto& blend = static_cast<BlendPrimaryAnimation&>(message);
            auto* copy = new GameMsgWrapper<BlendPrimaryAnimation>(follower.objectID);
            copy->msg.animationID = blend.animationID;
            copy->msg.fPriority = blend.fPriority;
            wrapper = copy;
            break;
        }
        case PreloadAnimation::kID:
        {
            const auto& preload = static_cast<PreloadAnimation&>(message);
            auto* copy = new GameMsgWrapper<PreloadAnimation>(follower.objectID);
            copy->msg.animationID = preload.animationID;
            // The responder's ID goes along unchanged, so a follower that handles the preload
            // answers the same object. The answers are told apart by animObjID.
            copy->msg.respondObjID = preload.respondObjID;
            copy->msg.userData = preload.userData;
            wrapper = copy;
            break;
        }
        case ResetPrimaryAnimation::kID:
            wrapper = new GameMsgWrapper<ResetPrimaryAnimation>(follower.objectID);
            break;
        case ResetSecondaryAnimation::kID:
            wrapper = new GameMsgWrapper<ResetSecondaryAnimation>(follower.objectID);
            break;
        default:
            return;
        }
        // The wrapper is owned for just this pass of the loop and is freed once the message has
        // been sent.
        std::unique_ptr<GameMsgWrapperBase> owned(wrapper);
        SendToGameObjects(&Table(), *owned);
    }
}

// Handles the messages that need little more than the slots and the cache, and returns false for a
// type it does not know. Messages that followers must mirror are forwarded before the component's
// own state changes.
bool KYNSkinnedRenderComponent::HandleAnimationMessage(GameMessageBase& message)
{
    AnimationCache& cache = AnimationCache::Get();
    switch (message.messageID)
    {
    case PreloadAnimation::kID:
    {
        auto& preload = static_cast<PreloadAnimation&>(message);
        preload.handled = true;
        SendToFollowers(preload);
        const AnimationEntry entry =
            cache.GetAnimation(mAnimationGroupID, preload.animationID, u"", &Table());
        // The row's animationName finds the sequence, while the type that was asked for is what
        // the responder gets back in its answer.
        PreloadNewAnimation(entry.animationName, preload.respondObjID, preload.animationID, preload.userData);
        break;
    }
    case GetAnimationNames::kID:
        // The cache knows the group's types; a group not read yet gives none.
        cache.GetAnimationTypes(mAnimationGroupID, static_cast<GetAnimationNames&>(message).animationNames);
        break;
    case BlendPrimaryAnimation::kID:
    {
        auto& blend = static_cast<BlendPrimaryAnimation&>(message);
        SendToFollowers(blend);
        // The type already in the slot is neither drawn nor loaded again; its priority and speed
        // are renewed. CheckAnimations sets the priority to 0 at the end of a frame, so a sender
        // has to repeat the message to hold the slot against others.
        if (blend.animationID == mPrimary.sequenceName)
        {
            mPrimary.blendValue = blend.fPriority;
            // An offset from normal speed, not a factor: CheckSlotLoops plays at 1 + offset, so 0
            // is normal speed and 0.5 is one and a half times as fast.
            mPrimary.SpeedOffset() = blend.fScale;
        }
        else if (blend.animationID != mPrimary.queuedName && blend.fPriority >= mPrimary.QueuedPriority())
        {
            // A later request of equal priority replaces an earlier one.
            mPrimary.queuedName = blend.animationID;
            mPrimary.QueuedPriority() = blend.fPriority;
        }
        break;
    }
    case SetOffscreenAnimation::kID:
        mAnimateOffscreen = static_cast<SetOffscreenAnimation&>(message).bAnimateOffscreen;
        break;
    case GetCurrentAnimation::kID:
    {
        auto& current = static_cast<GetCurrentAnimation&>(message);
        current.primaryAnimationID =
            mPrimary.queuedName.empty() ? mPrimary.sequenceName : mPrimary.queuedName;
        current.secondaryAnimationID = mSecondary.sequenceName;
        break;
    }
    case ResetPrimaryAnimation::kID:
        SendToFollowers(message);
        ResetSlot(true);
        // The actor manager itself is not told here. With no current sequence recorded,
        // CheckSlotLoops finds nothing to count for the primary until CheckAnimations sets a
        // target again.
        mPrimary.currentSequence = kNoSequence;
        break;
    case GetAnimationTime::kID:
    {
        auto& time = static_cast<GetAnimationTime&>(message);
        const AnimationEntry& entry = cache.GetAnimation(mAnimationGroupID, time.animationID, u"", &Table());
        // Without a row of positive length the time stays as the sender filled it in.
        if (entry.length > 0.0f)
        {
            time.time = entry.length;
        }
        break;
    }
    case ResetSecondaryAnimation::kID:
        SendToFollowers(message);
        ResetSlot(false);
        break;
    default:
        return false;
    }
    return true;
}

void KYNSkinnedRenderComponent::ResetSlot(bool primary)
{
    (primary ? mPrimary : mSecondary).Reset();
}

// Draws a row of the given type from the cache and puts it into the slot. This only chooses and
// requests files; the switch in the actor manager happens in CheckAnimations. With avoidCurrent
// the name of the row now in the slot is given to the cache as the one to avoid.
void KYNSkinnedRenderComponent::SetSlotAnimation(AnimationRequest& slot, const std::u16string& type,
                                                 float priority, bool avoidCurrent, bool immediate)
{
    AnimationCache& cache = AnimationCache::Get();
    const std::u16string avoid = avoidCurrent ? slot.sequenceEntry.animationName : std::u16string();
    AnimationEntry entry = cache.GetAnimation(mAnimationGroupID, type, avoid, &Table());
    // A row without a positive length counts as not found, and "idle" is drawn in its place. The
    // slot still records the requested type as its sequenceName, so a repeat of that request is
    // recognised as already running.
    if (!(entry.length > 0.0f))
    {
        entry = cache.GetAnimation(mAnimationGroupID, u"idle", avoid, &Table());
    }
    // Rows are compared by animation name, not by type, so two types that share a row pass into
    // each other without a restart. Nothing is loaded and no equipment message is sent in this
    // case.
    if (entry.animationName == slot.sequenceEntry.animationName)
    {
        // The same row plays on and keeps counting its loops.
        slot.blendValue = priority;
        slot.sequenceName = type;
        slot.flag = immediate;
        slot.queuedName.clear();
        slot.QueuedPriority() = 0.0f;
        return;
    }
    slot.Set(entry, priority, type, immediate);
    LoadSlotSequences(slot);
}

// Turns the slot's row into the sequence IDs the slot wants and requests the files not loaded yet.
// The full-body sequence is required; the upper-body one is optional.
void KYNSkinnedRenderComponent::LoadSlotSequences(AnimationRequest& slot)
{
    if (mActorManager == nullptr)
    {
        return;
    }
    const AnimationEntry& entry = slot.sequenceEntry;
    bool loaded = false;
    const int32_t full = FindSequence(entry.animationName, loaded);
    // The slot is emptied before any load or equipment message goes out. CheckAnimations
    // recognises the missing animation by finding neither sequence wanted, and then goes back to
    // the previous type.
    if (full == kNoSequence)
    {
        slot.Reset();
        return;
    }
    const KYNOBJID objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    if (!loaded)
    {
        _RequestSequenceLoad(objectID, mActorManager, full, &Table());
    }
    if (GetOwner() != nullptr)
    {
        // One of the two messages is sent for each newly chosen row, so a row that keeps the
        // equipment visible also undoes the hiding of the row before it.
        if (entry.hideEquipment)
        {
            HideEquipedWeapon hide;
            GetOwner()->iSendMessage(hide);
        }
        else
        {
            UnHideEquipedWeapon show;
            GetOwner()->iSendMessage(show);
        }
    }
    int32_t upper = kNoSequence;
    bool upperLoaded = true;
    if (!entry.ignoreUpperBody)
    {
        upper = FindSequence(entry.animationName + kUpperBodySuffix, upperLoaded);
        if (upper != kNoSequence && !upperLoaded)
        {
            _RequestSequenceLoad(objectID, mActorManager, upper, &Table());
        }
    }
    if (!entry.faceAnimation.empty())
    {
        // Starts the countdown that CountDownFace runs; a negative timer means that no face
        // animation is due.
        slot.FaceTimer() = entry.faceDelay;
    }
    slot.firstWanted = full;
    slot.secondWanted = upper;
    slot.flag1 = !loaded;
    // Both tests are needed: FindSequence also reports a missing variant as not loaded, and
    // without the first test the slot would wait for a file that was never requested.
    slot.flag2 = upper != kNoSequence && !upperLoaded;
}

// Looks first among the sequences the manager can find by name, then in its table of declared
// names. A valid ID with loaded false means that the sequence is known but its file still has to
// be requested. The output is written on each path, so the caller's initial value does not
// survive.
int32_t KYNSkinnedRenderComponent::FindSequence(const std::u16string& name, bool& loaded) const
{
    loaded = false;
    if (mActorManager == nullptr || name.empty())
    {
        return kNoSequence;
    }
    const std::string narrow = WStringToString(name);
    const NiActorManager::SequenceID found = mActorManager->FindSequenceID(narrow);
    if (found != NiActorManager::INVALID_SEQUENCE_ID)
    {
        loaded = true;
        return static_cast<int32_t>(found);
    }
    const int32_t declared = mActorManager->GetSequenceID(narrow.c_str());
    // The name table matches any letter case; a sequence the manager holds already is loaded.
    loaded = declared != kNoSequence && mActorManager->GetSequence(EngineID(declared)) != nullptr;
    return declared;
}

// Returns true when the request has been sent, not when the sequence is there. False means that no
// manager was given or that the ID has no file name, and then no completion will follow.
bool KYNSkinnedRenderComponent::_RequestSequenceLoad(KYNOBJID objectID, KYNActorManager* manager,
                                                     int32_t sequenceID, KYNInterfaceTable* table)
{
    PerfProfileScope scope("_RequestSequenceLoad");
    std::string file;
    uint32_t fileIndex = 0;
    if (manager == nullptr || !manager->GetSequenceFileName(sequenceID, file, fileIndex))
    {
        return false;
    }
    // The request itself carries the object and the sequence back to the completion.
    ResMgrRequestResourceMsg request;
    request.fileName = file;
    request.requesterID = objectID;
    request.callerValue = sequenceID;
    request.resourceKind = kSequenceAssetKind;
    request.completion = &KYNSkinnedRenderComponent::ResMgr2Callback_OnKFLoaded;
    request.completionContext = table;
    request.genericID = static_cast<int32_t>(fileIndex);
    request.loadAsTexturingProperty = 0;
    request.priority = kSequenceLoadPriority;
    TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    return true;
}

// The completion holds no pointer to a component. It reaches the object through a message to its
// ID, with the interface table as context, and OnKFLoaded does the rest.
void KYNSkinnedRenderComponent::ResMgr2Callback_OnKFLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    // A load that brought no sequence is answered too, so that the object stops waiting for it.
    GameMsgWrapper<KFLoaded> loaded(request->requesterID);
    // An asset of another type gives a null sequence, which OnKFLoaded treats as a failed load.
    loaded.msg.kSequence = NiDynamicCast<NiControllerSequence>(request->animation.data());
    loaded.msg.seqID = static_cast<uint32_t>(request->callerValue);
    SendToGameObjects(static_cast<KYNInterfaceTable*>(request->completionContext), loaded);
}

// Takes in a finished load, successful or not: adds the sequence to the manager, ends the waiting
// of the slots and answers the preloads that waited for this ID.
bool KYNSkinnedRenderComponent::OnKFLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<KFLoaded&>(message);
    if (mActorManager == nullptr)
    {
        return false;
    }
    const int32_t id = static_cast<int32_t>(loaded.seqID);
    bool arrived = false;
    if (loaded.kSequence != nullptr)
    {
        // Two requests for one file may both be answered. When the manager does not add the
        // second, a sequence already held under the ID still counts as arrived.
        arrived = mActorManager->AddSequence(EngineID(id), loaded.kSequence) ||
                  mActorManager->GetSequence(EngineID(id)) != nullptr;
    }
    // Both slots are checked because they may be waiting for the same sequence.
    for (AnimationRequest* slot : {&mPrimary, &mSecondary})
    {
        if (slot->secondWanted == id)
        {
            slot->flag2 = false;
            if (!arrived)
            {
                // As for a model without the upper-body variant.
                slot->secondWanted = kNoSequence;
                slot->exclusive = 0;
            }
        }
        if (slot->firstWanted == id)
        {
            slot->flag1 = false;
            if (!arrived)
            {
                GetKynLogger().LogF(3, u"Object %d could not load animation %s",
                                    GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1,
                                    slot->sequenceEntry.animationName.c_str());
                // The slot is reset after the log line, which still reads the name of the row from
                // it.
                slot->Reset();
            }
        }
    }
    const KYNOBJID self = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    auto [first, last] = mPendingPreloads.equal_range(id);
    std::vector<PendingPreload> answered;
    for (auto it = first; it != last; ++it)
    {
        answered.push_back(std::move(it->second));
    }
    // The waiting entries are moved out and erased before the first answer is sent. A responder
    // may preload again from its handler and change the map, which would disturb a loop still
    // running over it.
    mPendingPreloads.erase(first, last);
    for (const PendingPreload& preload : answered)
    {
        // The answer is also sent after a failed load, so it tells that the waiting is over and
        // not that the animation can be played.
        GameMsgWrapper<AnimationFinishedPreloading> finished(preload.respondObjID);
        finished.msg.animObjID = self;
        finished.msg.animationID = preload.animationID;
        if (preload.userData != nullptr)
        {
            finished.msg.userData = *preload.userData;
        }
        SendToGameObjects(&Table(), finished);
    }
    return true;
}

// Loads the sequences of a row without touching a slot. The responder is answered at once when
// there is nothing to wait for; otherwise the answer is kept until OnKFLoaded sees the full-body
// ID.
void KYNSkinnedRenderComponent::PreloadNewAnimation(const std::u16string& name, KYNOBJID respondObjID,
                                                    const std::u16string& animationID,
                                                    const KynNameValue& userData)
{
    if (mActorManager == nullptr)
    {
        return;
    }
    const KYNOBJID self = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    bool loaded = false;
    const int32_t full = FindSequence(name, loaded);
    bool requested = false;
    if (full != kNoSequence)
    {
        bool upperLoaded = false;
        const int32_t upper = FindSequence(name + kUpperBodySuffix, upperLoaded);
        // The upper-body file is requested as well, but the answer does not wait for it.
        if (upper != kNoSequence && !upperLoaded)
        {
            _RequestSequenceLoad(self, mActorManager, upper, &Table());
        }
        if (!loaded)
        {
            requested = _RequestSequenceLoad(self, mActorManager, full, &Table());
        }
    }
    // Without a responder the loads above still run; there is just nobody to tell.
    if (respondObjID == 0)
    {
        return;
    }
    // Waiting makes sense only when a request really went out. A loaded sequence, an unknown name
    // or a sequence without a file name would bring no completion, so these cases fall through to
    // the immediate answer.
    if (full != kNoSequence && !loaded && requested)
    {
        PendingPreload preload;
        preload.respondObjID = respondObjID;
        preload.animationID = animationID;
        if (userData.Size() > 0)
        {
            preload.userData = std::make_unique<KynNameValue>(userData);
        }
        // Several preloads may wait under one sequence ID, and OnKFLoaded answers them together.
        mPendingPreloads.emplace(full, std::move(preload));
        return;
    }
    GameMsgWrapper<AnimationFinishedPreloading> finished(respondObjID);
    finished.msg.animObjID = self;
    finished.msg.animationID = animationID;
    finished.msg.userData = userData;
    SendToGameObjects(&Table(), finished);
}

// Plays an animation in the secondary slot. The message counts as handled even when the request
// loses to a higher priority.
bool KYNSkinnedRenderComponent::msgPlayAnimation(GameMessageBase& message)
{
    auto& play = static_cast<PlayAnimation&>(message);
    SendToFollowers(play);
    int32_t watched = kNoSequence;
    if (mSecondary.sequenceName == play.animationID)
    {
        NiControllerSequence* sequence =
            mActorManager != nullptr ? mActorManager->GetSequence(EngineID(mSecondary.currentSequence))
                                     : nullptr;
        // For the type already in the slot no row is drawn again. The sequence starts over only if
        // its row allows it and it is active; otherwise the request changes nothing and sets no
        // watch.
        if (mSecondary.sequenceEntry.restartable && sequence != nullptr &&
            sequence->GetState() != NiControllerSequence::INACTIVE)
        {
            RestartSequence(*sequence);
            watched = mSecondary.EffectiveSequence();
        }
    }
    else if (!(mSecondary.blendValue > play.fPriority))
    {
        // Reached at equal priority too: with 1.0 in the slot, a request of 1.0 replaces it and
        // one of 0.9 is dropped. Unlike the primary's, this priority is not cleared from frame to
        // frame.
        SetSlotAnimation(mSecondary, play.animationID, play.fPriority, false, play.bPlayImmediate);
        watched = mSecondary.EffectiveSequence();
    }
    // The watch is keyed by sequence ID, which is known even while the file is loading. A watch
    // already set for the sequence stays, so the completion carries the type of the first request.
    if (play.bTriggerOnCompleteMsg && watched != kNoSequence && mCompletionWatches.count(watched) == 0)
    {
        mCompletionWatches[watched] = play.animationID;
    }
    return true;
}

void KYNSkinnedRenderComponent::RestartSequence(NiControllerSequence& sequence)
{
    // The engine's restart: the time base starts again at the next update.
    sequence.ResetSequence();
}

// Runs once a frame, and the order matters. The primary is settled first because its priority
// decides what the secondary may play; the secondary is switched next, then faces and loops follow
// the result. The primary's priority is cleared last, since the steps before still read it.
void KYNSkinnedRenderComponent::CheckAnimations(uint32_t, float frameTime)
{
    PerfProfileScope scope("CheckAnimations");
    const int32_t templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;

    // The best request of the frame for another type takes the primary slot.
    if (mPrimary.queuedName.empty() || mPrimary.queuedName == mPrimary.sequenceName ||
        mPrimary.QueuedPriority() < mPrimary.blendValue)
    {
        // The queue is emptied in this case as well, so a request that lost does not wait for a
        // later frame.
        mPrimary.queuedName.clear();
        mPrimary.QueuedPriority() = 0.0f;
    }
    else
    {
        const std::u16string previousType = mPrimary.sequenceName;
        const float previousPriority = mPrimary.blendValue;
        // A copy is needed because SetSlotAnimation clears the queued name, and the log line below
        // still uses it.
        const std::u16string wanted = mPrimary.queuedName;
        SetSlotAnimation(mPrimary, wanted, mPrimary.QueuedPriority(), false, false);
        // Without an actor manager neither sequence is ever wanted, so that case must not be taken
        // for a missing animation.
        if (mPrimary.firstWanted == kNoSequence && mPrimary.secondWanted == kNoSequence &&
            mActorManager != nullptr)
        {
            GetKynLogger().LogF(3, u"Object %d missing primary group %s", templateID, wanted.c_str());
            SetSlotAnimation(mPrimary, previousType, previousPriority, false, false);
        }
    }
    if (mActorManager == nullptr)
    {
        mPrimary.blendValue = 0.0f;
        return;
    }
    KYNActorManager& manager = *mActorManager;

    // The primary is the actor manager's target animation.
    if (mPrimary.NeedsChange() && !mPrimary.EffectiveLoading())
    {
        const int32_t effective = mPrimary.EffectiveSequence();
        if (effective != kNoSequence && static_cast<int32_t>(manager.GetCurrentAnimation()) == effective)
        {
            // The wanted sequence is already the current one, so a transition to another target is
            // withdrawn instead of a new target being set.
            if (manager.GetTargetAnimation() != NiActorManager::INVALID_SEQUENCE_ID)
            {
                manager.SetTargetAnimation(NiActorManager::INVALID_SEQUENCE_ID);
            }
            mPrimary.currentSequence = kNoSequence;
        }
        else
        {
            mPrimary.currentSequence =
                manager.SetTargetAnimation(EngineID(effective)) ? effective : kNoSequence;
        }
    }
    if (mPrimary.EffectiveSequence() != kNoSequence &&
        mPrimary.EffectiveSequence() == mSecondary.EffectiveSequence())
    {
        GetKynLogger().LogF(3, u"Object %d trying to play the same animation twice (%d:%s) from primary",
                            templateID, mPrimary.EffectiveSequence(), mSecondary.sequenceName.c_str());
        // One sequence cannot serve as the target and as an extra sequence at once; here the
        // secondary gives way.
        ResetSlot(false);
    }

    // What a busy primary leaves of the secondary.
    const float primaryPriority = mPrimary.blendValue;
    // The highest threshold is tested first, because a priority that clears the secondary also
    // meets the condition of the next branch.
    if (primaryPriority >= kResetSecondaryPriority)
    {
        ResetSlot(false);
    }
    else if (primaryPriority >= kUpperBodyPriority)
    {
        if (mSecondary.firstWanted != kNoSequence || mSecondary.secondWanted != kNoSequence)
        {
            if (mSecondary.sequenceEntry.ignoreUpperBody)
            {
                // A row that ignores the upper-body variant never looked for one, so it goes on
                // with its full-body sequence.
                mSecondary.exclusive = 0;
            }
            else if (mSecondary.secondWanted != kNoSequence)
            {
                mSecondary.exclusive = 1;
            }
            else
            {
                GetKynLogger().LogF(2, u"Object %d could not find upper animation for %s", templateID,
                                    mSecondary.sequenceName.c_str());
                ResetSlot(false);
            }
        }
    }
    else
    {
        mSecondary.exclusive = 0;
    }

    // The secondary plays as an extra sequence over the primary.
    if (mSecondary.NeedsChange())
    {
        const int32_t effective = mSecondary.EffectiveSequence();
        // Checked again because the choice between the full and the upper-body variant above may
        // have changed the secondary's sequence since the first comparison.
        if (effective != kNoSequence && effective == mPrimary.EffectiveSequence())
        {
            GetKynLogger().LogF(3,
                                u"Object %d trying to play the same animation twice (%d:%s) from secondary",
                                templateID, effective, mSecondary.sequenceName.c_str());
            ResetSlot(false);
            return;
        }
        if (!mSecondary.EffectiveLoading())
        {
            NiControllerSequence* old = manager.GetSequence(EngineID(mSecondary.currentSequence));
            // Read before the deactivation and before currentSequence is cleared, as both change
            // what the slot reports.
            const bool wasChosen = mSecondary.IsPlaying();
            const float oldOffset = old != nullptr ? old->GetOffset() : 0.0f;
            // The stand-in engine blends by priority only, so the ease-out of the Part's 0.1 s is not passed.
            if (old == nullptr || manager.DeactivateSequence(EngineID(mSecondary.currentSequence)))
            {
                mSecondary.currentSequence = kNoSequence;
                // A completion handler may have chosen another animation during the deactivation.
                const int32_t next = mSecondary.EffectiveSequence();
                NiControllerSequence* sequence = manager.GetSequence(EngineID(next));
                if (sequence == nullptr)
                {
                    ResetSlot(false);
                }
                else
                {
                    const float length = mSecondary.sequenceEntry.length;
                    // Fits the sequence to the length given by its row. Keys from 0 to 2 s with a
                    // length of 1 s give 2 / 1 - 1 = 1, which CheckSlotLoops turns into double
                    // speed. The test on length keeps a zero out of the division.
                    mSecondary.SpeedOffset() =
                        length > 0.0f
                            ? (sequence->GetEndKeyTime() - sequence->GetBeginKeyTime()) / length - 1.0f
                            : 0.0f;
                    if (manager.ActivateSequence(EngineID(next), 1) != nullptr)
                    {
                        // Recorded only after a successful activation; otherwise the slot still
                        // has no current sequence.
                        mSecondary.currentSequence = next;
                        if (wasChosen)
                        {
                            // Between the full and the upper-body variant the animation keeps its phase.
                            sequence->SetOffset(oldOffset);
                        }
                    }
                }
            }
        }
    }

    // Face animations follow the slot that wins.
    if (mPrimary.blendValue < mSecondary.blendValue)
    {
        // Only the winning slot counts down, so the other slot's face timer stands still
        // meanwhile.
        if (CountDownFace(mSecondary, frameTime))
        {
            PlayFaceAnimation(mSecondary.sequenceEntry.faceAnimation);
            mSecondary.FaceTimer() = -1.0f;
            // The exact comparison works because -1 is assigned, never computed. A primary whose
            // face has already been played is set to 0 and so plays it again once the primary
            // wins, since the secondary's face has replaced it.
            if (mPrimary.FaceTimer() == -1.0f)
            {
                mPrimary.FaceTimer() = 0.0f;
            }
        }
    }
    else if (CountDownFace(mPrimary, frameTime))
    {
        PlayFaceAnimation(mPrimary.sequenceEntry.faceAnimation);
        mPrimary.FaceTimer() = -1.0f;
    }

    // During a transition the manager's current animation is still the old one, so the primary's
    // loops are not counted until its own sequence has taken over.
    if (static_cast<int32_t>(manager.GetCurrentAnimation()) == mPrimary.EffectiveSequence())
    {
        CheckSlotLoops(mPrimary, true);
    }
    CheckSlotLoops(mSecondary, false);

    // The next frame's requests set it again.
    mPrimary.blendValue = 0.0f;
}

// Returns true in the frame in which the delay runs out: 0.05 s at frames of 0.03 s leaves 0.02,
// then -0.01 and true. A delay of 0 is due at the first call. The caller must then set the timer
// to -1 to mark the face as played.
bool KYNSkinnedRenderComponent::CountDownFace(AnimationRequest& slot, float frameTime)
{
    if (slot.FaceTimer() < 0.0f)
    {
        return false;
    }
    slot.FaceTimer() -= frameTime;
    return slot.FaceTimer() <= 0.0f;
}

// Counts the finished passes of the slot's sequence and decides whether it goes on, ends or gives
// way to another row of its type.
void KYNSkinnedRenderComponent::CheckSlotLoops(AnimationRequest& slot, bool primary)
{
    NiControllerSequence* sequence =
        mActorManager != nullptr ? mActorManager->GetSequence(EngineID(slot.currentSequence)) : nullptr;
    if (sequence == nullptr)
    {
        return;
    }
    // Set again at each check, because BlendPrimaryAnimation may change the offset while the
    // sequence plays.
    sequence->SetFrequency(1.0f + slot.SpeedOffset());
    // One pass against the time since the start, both in the sequence's own time.
    const float pass = sequence->GetEndKeyTime() - sequence->GetBeginKeyTime();
    const float played = sequence->GetLastScaledTime();
    if (!(pass > 0.0f) || played < pass)
    {
        return;
    }
    // For a looping sequence the count comes from the elapsed time: 5 s played at 2 s a pass gives
    // 2 passes. A long frame that spans several passes therefore loses none.
    const int32_t passes = static_cast<int32_t>(played / pass);
    const bool looping = sequence->GetCycleType() == NiControllerSequence::LOOP;
    if (looping && passes <= slot.counter)
    {
        return;
    }
    slot.counter = looping ? passes : slot.counter + 1;
    const AnimationEntry& entry = slot.sequenceEntry;
    const bool finished = slot.counter >= entry.maxLoops || slot.counter >= entry.minLoops;
    if (!finished)
    {
        if (!looping)
        {
            // The restart also brings the played time back below one pass; otherwise the next
            // check would count the same pass again.
            RestartSequence(*sequence);
        }
        return;
    }
    if (entry.minLoops < 1)
    {
        // A one-pass animation ends; -1 plays for ever.
        if (entry.minLoops != -1)
        {
            ResetSlot(primary);
        }
        return;
    }
    // From minLoops on, a row is drawn anew after each pass, and the same one may come up again.
    // With 2 and 4 as limits, passes 2 and 3 allow the current row, while pass 4 asks the cache to
    // avoid it.
    SetSlotAnimation(slot, slot.sequenceName, slot.blendValue, slot.counter >= entry.maxLoops, false);
    // If another row was drawn, currentSequence no longer matches what the slot wants and
    // CheckAnimations makes the switch. Only a sequence that stays and does not loop by itself has
    // to be restarted here.
    if ((slot.currentSequence == slot.firstWanted || slot.currentSequence == slot.secondWanted) && !looping)
    {
        RestartSequence(*sequence);
    }
}

// A watched sequence that is deactivated before its end was reported is answered with bPlayed
// false; OnEndOfSequence answers with true.
void KYNSkinnedRenderComponent::OnSequenceDeactivated(int32_t sequenceID)
{
    const auto watch = mCompletionWatches.find(sequenceID);
    if (watch != mCompletionWatches.end())
    {
        SendAnimationComplete(sequenceID, watch->second, false);
    }
}

void KYNSkinnedRenderComponent::OnEndOfSequence(int32_t sequenceID)
{
    const auto watch = mCompletionWatches.find(sequenceID);
    if (watch != mCompletionWatches.end())
    {
        SendAnimationComplete(sequenceID, watch->second, true);
    }
}

void KYNSkinnedRenderComponent::SendAnimationComplete(int32_t sequenceID, const std::u16string& animationID,
                                                      bool played)
{
    AnimationComplete complete;
    // Copied before the erase below, because both callers pass a reference to the string inside
    // the watch entry.
    complete.animationID = animationID;
    complete.bPlayed = played;
    // Forgotten first: whichever event comes second finds no watch, also when a handler plays again.
    mCompletionWatches.erase(sequenceID);
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(complete);
    }
}
