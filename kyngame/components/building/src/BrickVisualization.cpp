/*
 * Holds the run state, timing and target pose shared by the arc, fade-up and swirl visualizations,
 * which move the bricks of a model being built. The brick list is reached through the helper; this
 * base adds and removes entries, works out where a brick ends up and sends the messages that move,
 * show and sound it. Start stores the poses and creates a focus object but leaves mState alone, so
 * a run begins when SetVisualizationState is given kStateRunning. Without a helper there is no
 * brick list, and messages go through the global interface table.
 */
#include "kyngame/components/building/BrickVisualization.h"

#include "BrickMessages.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kyngame/components/building/RemoveBrickTimer.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/KynFrameTimer.h"

#include <algorithm>

namespace
{
constexpr const char kLaunchSound[] = "{f4b818fa-23e3-4c96-bf1e-f029a82ec1b2}";
constexpr const char kLandingSound[] = "{a63084ee-87d0-4f4b-a6a7-f894b98ed77a}";
constexpr int32_t kLaunchEffects[] = {504, 505};
constexpr int32_t kLandingEffect = 506;
constexpr float kBrickEffectPriority = 0.4f;

void PlaySound(KYNInterfaceTable& table, KYNOBJID object, const char* guid)
{
    BrickMessages::SendTo<PlayKVAudioEmitter>(
        table, object, [guid](PlayKVAudioEmitter& play) { play.m_KVAudioEventGUID = guid; });
}

void PlayEffect(KYNInterfaceTable& table, KYNOBJID object, int32_t effectID)
{
    BrickMessages::SendTo<PlayFXEffect>(table, object,
                                        [effectID](PlayFXEffect& play)
                                        {
                                            play.effectType = u"create";
                                            play.effectID = effectID;
                                            play.priority = kBrickEffectPriority;
                                            play.secondary = 0;
                                        });
}
} // namespace

// mSelf is a shared cell holding this object's address; a delayed removal hands that cell to its
// timer instead of a bare pointer.
BrickVisualization::BrickVisualization(KynQBXMLHelper* helper)
    : mHelper(helper), mSelf(std::make_shared<BrickVisualization*>(this))
{
}

BrickVisualization::~BrickVisualization()
{
    // The derived part is already destroyed here, so calls made inside DespawnAll resolve to this
    // base class's own versions.
    DespawnAll();
}

KYNInterfaceTable& BrickVisualization::Table() const
{
    return mHelper != nullptr ? mHelper->GetTable() : GetKYNInterfaceTable();
}

const BrickInfoList* BrickVisualization::Bricks() const
{
    return mHelper != nullptr ? &mHelper->GetBrickList() : nullptr;
}

BrickInfoList* BrickVisualization::EditBricks() const
{
    return mHelper != nullptr ? &mHelper->EditBrickList() : nullptr;
}

float BrickVisualization::Now()
{
    return GetKynFrameTimer().GetTimeSeconds();
}

void BrickVisualization::Pause()
{
    if (mState == kStateRunning)
    {
        SetVisualizationState(kStatePaused);
        mPauseStamp = Now();
    }
}

void BrickVisualization::Resume()
{
    if (mState == kStatePaused)
    {
        SetVisualizationState(kStateRunning);
        // Moves the start forward by the length of the pause so that elapsed time leaves it out:
        // started at 10, paused at 14 and resumed at 20, the stamp becomes 16 and 4 seconds have
        // still elapsed.
        mStartStamp += Now() - mPauseStamp;
        mPauseStamp = 0.0f;
    }
}

void BrickVisualization::SetVisualizationState(int32_t state)
{
    // Setting the current state again does nothing, so the focus point is worked out on entry to
    // running, including a return from pause, and not on repeated calls.
    if (state == mState)
    {
        return;
    }
    mState = state;
    if (state != kStateRunning)
    {
        return;
    }
    // The focus point lies 3 units from the builder towards the target, measured horizontally, and
    // 1.5 above the builder's height. Builder (0, 0, 0) and target (10, 4, 0) give (3, 1.5, 0). If
    // the builder can't be located, the origin stands in for it.
    NiPoint3 builder = NiPoint3::ZERO;
    GetObjectPosition(mBuilder, builder);
    NiPoint3 toward = mTargetPosition - builder;
    toward.y = 0.0f;
    toward.Unitize();
    toward = toward * 3.0f;
    toward.y = 1.5f;
    mFocusPosition = builder + toward;
}

// Going idle changes the state alone: bricks and start stamp stay, and immediate is ignored. A
// real stop despawns the bricks and clears the stamp, which lets the swirl recognise the next run
// as new.
void BrickVisualization::Stop(bool toIdle, bool immediate)
{
    if (toIdle)
    {
        SetVisualizationState(kStateIdle);
        return;
    }
    if (mHelper != nullptr)
    {
        mHelper->Despawn(immediate);
    }
    SetVisualizationState(kStateStopped);
    mStartStamp = 0.0f;
}

void BrickVisualization::AddBrickInfo(KYNOBJID, const NiPoint3&, const NiQuaternion&, float, float, bool) {}

void BrickVisualization::Start(const NiPoint3& start, const NiPoint3& target,
                               const NiQuaternion& startRotation, const NiQuaternion& targetRotation,
                               float duration, KYNOBJID notifyTarget)
{
    mStartPosition = start;
    mTargetPosition = target;
    mStartRotation = startRotation;
    mTargetRotation = targetRotation;
    mDuration = duration;
    mNotifyTarget = notifyTarget;
    mStartStamp = 0.0f;
    // Comes after the assignments because the focus object is placed at mStartPosition. One left
    // from an earlier Start is kept where it is.
    CreateBuildFocusObj();
}

// A brick's final place is computed from these members on demand, so a change made during a run
// redirects bricks still in flight.
void BrickVisualization::SetTarget(const NiPoint3& position, const NiQuaternion& rotation)
{
    mTargetPosition = position;
    mTargetRotation = rotation;
}

void BrickVisualization::CreateBuildFocusObj()
{
    if (mBuildFocusObject != 0)
    {
        return;
    }
    KYNInterfaceTable& table = Table();
    KYNGetNewObjectIDMsg newID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    mBuildFocusObject = newID.newID;
    ResMgrLoadObjectMsg load;
    load.objectID = mBuildFocusObject;
    load.templateID = kBuildFocusTemplate;
    load.position = mStartPosition;
    load.scale = 1.0f;
    load.configData.SetBool(u"markedAsPhantom", true);
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

void BrickVisualization::DeleteObject(KYNOBJID id)
{
    BrickMessages::PostDeleteObject(Table(), id);
}

void BrickVisualization::DespawnAll()
{
    SetVisualizationState(kStateStopped);
    if (mHelper != nullptr)
    {
        mHelper->Despawn(true);
    }
    Stop(false, true);
    DeleteObject(mBuildFocusObject);
    // Zero tells CreateBuildFocusObj that the next Start needs a new focus object.
    mBuildFocusObject = 0;
}

// Takes the record by value so that it can be marked as spawned and moved into the list. Without a
// helper the record is dropped.
void BrickVisualization::AddBrickRecord(BrickInfo brick)
{
    if (BrickInfoList* bricks = EditBricks())
    {
        brick.spawned = true;
        bricks->push_back(std::move(brick));
    }
}

void BrickVisualization::AddSpawnedBrickObject(KYNOBJID brickObject)
{
    BrickInfo brick;
    brick.spawnedObject = brickObject;
    AddBrickRecord(std::move(brick));
}

void BrickVisualization::RemoveBrickFromVisualization(KYNOBJID brickObject, float delay)
{
    // A longer delay hands the removal to a timer and leaves the list untouched for now.
    if (delay > kImmediateRemoveDelay)
    {
        ComponentTimers::Start(delay, std::make_unique<RemoveBrickTimer>(mSelf, brickObject),
                               mHelper != nullptr ? &mHelper->GetTable() : nullptr);
        return;
    }
    BrickInfoList* bricks = EditBricks();
    if (bricks == nullptr)
    {
        return;
    }
    const auto brick =
        std::find_if(bricks->begin(), bricks->end(),
                     [brickObject](const BrickInfo& b) { return b.spawnedObject == brickObject; });
    if (brick != bricks->end())
    {
        bricks->erase(brick);
        DeleteObject(brickObject);
    }
    // Taking out the last brick stops the run. The check also follows when the id wasn't found, so
    // a call on an empty list stops it too.
    if (bricks->empty())
    {
        Stop(false, true);
    }
}

// Rotates the brick's offset by the target rotation before adding the target position; the other
// order would swing the whole model about the world origin. With no rotation, offset (1, 0, 0) and
// target (10, 0, 5) give (11, 0, 5).
NiPoint3 BrickVisualization::PlaceOf(const BrickInfo& brick) const
{
    NiMatrix3 target;
    mTargetRotation.ToRotation(target);
    return target * brick.position + mTargetPosition;
}

NiQuaternion BrickVisualization::FinalRotationOf(const BrickInfo& brick) const
{
    NiMatrix3 target;
    mTargetRotation.ToRotation(target);
    NiMatrix3 own;
    brick.rotation.ToRotation(own);
    NiQuaternion result;
    // The brick's own rotation applies first and the model's second, matching how PlaceOf turns
    // the offset.
    result.FromRotation(target * own);
    return result;
}

// On failure position is left as it was. Callers rely on this by presetting a fallback or keeping
// the last known value.
bool BrickVisualization::GetObjectPosition(KYNOBJID object, NiPoint3& position) const
{
    GameMsgWrapper<GetPosition> ask(object);
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE))
    {
        return false;
    }
    position = ask.msg.pos;
    return true;
}

bool BrickVisualization::GetObjectRotation(KYNOBJID object, NiQuaternion& rotation) const
{
    GameMsgWrapper<GetRotation> ask(object);
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE))
    {
        return false;
    }
    rotation = NiQuaternion(ask.msg.w, ask.msg.x, ask.msg.y, ask.msg.z);
    return true;
}

void BrickVisualization::SendPosition(KYNOBJID object, const NiPoint3& position) const
{
    BrickMessages::SendTo<SetPosition>(Table(), object,
                                       [&position](SetPosition& set) { set.pos = position; });
}

void BrickVisualization::SendRotation(KYNOBJID object, const NiQuaternion& rotation) const
{
    BrickMessages::SendTo<SetRotation>(Table(), object,
                                       [&rotation](SetRotation& set)
                                       {
                                           set.w = rotation.m_fW;
                                           set.x = rotation.m_fX;
                                           set.y = rotation.m_fY;
                                           set.z = rotation.m_fZ;
                                       });
}

void BrickVisualization::SendVelocity(KYNOBJID object, const NiPoint3& velocity) const
{
    BrickMessages::SendTo<SetLinearVelocity>(
        Table(), object, [&velocity](SetLinearVelocity& set) { set.linVelocity = velocity; });
}

void BrickVisualization::SendVisible(KYNOBJID object, bool visible) const
{
    BrickMessages::SendTo<SetVisible>(Table(), object, [visible](SetVisible& set) { set.visible = visible; });
}

void BrickVisualization::SendMotionState(KYNOBJID object, int32_t motionType) const
{
    BrickMessages::SendTo<SetPhysicsMotionState>(
        Table(), object, [motionType](SetPhysicsMotionState& set) { set.motionType = motionType; });
}

void BrickVisualization::PlayLaunchSoundAndEffects(KYNOBJID object) const
{
    PlaySound(Table(), object, kLaunchSound);
    for (const int32_t effect : kLaunchEffects)
    {
        PlayEffect(Table(), object, effect);
    }
}

void BrickVisualization::PlayLandingSoundAndEffect(KYNOBJID object) const
{
    PlaySound(Table(), object, kLandingSound);
    PlayEffect(Table(), object, kLandingEffect);
}
