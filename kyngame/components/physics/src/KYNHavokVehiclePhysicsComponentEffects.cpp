/*
 * Turns the state of a driven car into sound, particle effects and a seated driver. The boost,
 * powerslide and dust updates compare the present state with flags kept on the component and send
 * start or stop messages only when it changes, while UpdateAudio also sends the engine parameters
 * on each call. Starting an effect there needs the car to be both in scope and possessed; losing
 * either one stops it. ChangePossession and the scope callbacks seat or release the driver and
 * start or stop the looping sounds. Taking a driver or entering scope also resets the stored
 * surfaces and skid factors that the updates compare against.
 */
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeUtilities.h"
#include "platform/physics/hkpRigidBody.h"

#include "gamemessages/AttachObject.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectInScope.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/HideEquipedWeapon.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetKVAudioEmitterParameter.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/UnHideEquipedWeapon.h"
#include "gamemessages/VehicleSetWheelLockState.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <cmath>

namespace
{
// Paired by index with kBoostTypes. The start loop in updateBoostEffects runs to a literal 3, so a
// new entry needs both arrays and that bound changed together.
const char* const kBoostNames[] = {"boost1", "boost2", "boost3"};
const char16_t* const kBoostTypes[] = {u"onBoost", u"onBoost2", u"onBoost3"};
constexpr const char* kPowerslideEffect = "powerslide_smoke";
constexpr const char* kDustEffect = "driving_dust";
constexpr const char16_t* kDriverAnimation = u"idle";
} // namespace

// Surfaces without dust of their own give an empty string, never null, because
// updateDrivingDustEffects reads the first character of the result without a null test.
const char* KYNHavokVehiclePhysicsComponent::GetTireDustEffectType(int32_t surface)
{
    switch (surface)
    {
    case 1:
        return "tiredustConcrete";
    case 2:
        return "tiredustSand";
    case 3:
        return "tiredustWood";
    case 4:
        return "tiredustDirt";
    default:
        return "";
    }
}

float KYNHavokVehiclePhysicsComponent::GetEngineRPM() const
{
    if (mVehicleBase == nullptr || mVehicleBase->GetVehicle() == nullptr)
    {
        return 0.0f;
    }
    return mVehicleBase->GetVehicle()->calcRPM();
}

// The sign carries the direction, so one sound parameter holds both: 3000 rpm in reverse is sent
// as -3000.
float KYNHavokVehiclePhysicsComponent::GetAudioRPM() const
{
    const float rpm = GetEngineRPM();
    return IsReversing() ? -rpm : rpm;
}

float KYNHavokVehiclePhysicsComponent::GetThrottleFactor() const
{
    return mVehicleBase != nullptr ? mVehicleBase->getThrottleFactor() : 0.0f;
}

float KYNHavokVehiclePhysicsComponent::GetSpeedFactor() const
{
    if (mVehicleBase == nullptr)
    {
        return 0.0f;
    }
    // A row or a script may leave the car without a top speed; the sound then hears it standing.
    const float factor = mSpeed / mVehicleBase->GetMaxSpeed();
    // A top speed of zero gives infinity, or NaN when the car also stands still; both become 0
    // here, so neither reaches the sound parameter.
    return std::isfinite(factor) ? factor : 0.0f;
}

// The vehicle's own reverse flag wins. Without it the direction of travel decides, so a car
// rolling backwards also counts as reversing.
bool KYNHavokVehiclePhysicsComponent::IsReversing() const
{
    if (mVehicleBase == nullptr || mVehicleBase->GetVehicle() == nullptr)
    {
        return false;
    }
    if (mVehicleBase->GetVehicle()->m_isReversing)
    {
        return true;
    }
    const hkpRigidBody* chassis = mVehicleBase->GetChassis();
    if (chassis == nullptr)
    {
        return false;
    }
    NiPoint3 velocity = PeUtilities::ConvertHkVector4ToNiPoint3(chassis->getLinearVelocity());
    // A standing car has no direction of travel, and a zero vector can't be scaled to unit length,
    // so it leaves before Unitize.
    if (velocity == NiPoint3::ZERO)
    {
        return false;
    }
    velocity.Unitize();
    // Only the sign matters. Forward (0,0,1) with velocity (0,0,-4) gives -1 and counts as
    // reversing; a purely sideways slide gives 0 and does not.
    return mVehicleBase->getForwardVector().Dot(velocity) < 0.0f;
}

// Surface 0 stands for "no wheels supported" as well as for a ground property of 0.
// AreWheelsSupported has to be false while there is no vehicle base, since the true branch
// dereferences it.
int32_t KYNHavokVehiclePhysicsComponent::GetSurfaceType() const
{
    return AreWheelsSupported() ? mVehicleBase->GetGroundProperty() : 0;
}

bool KYNHavokVehiclePhysicsComponent::IsInScope() const
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return false;
    }
    GetObjectInScope scope;
    owner->iSendMessage(scope);
    return scope.inscope;
}

// Asks the owning object for its possessor instead of reading mDriverID, which is this component's
// own record of the driver set by ChangePossession.
bool KYNHavokVehiclePhysicsComponent::IsPossessed() const
{
    return GetOwner() != nullptr && GetOwner()->GetPossessorID() != 0;
}

// A null Guid means no sound is set for this event: it counts as success and nothing is sent.
// Otherwise the result is what the receiver wrote into the message, not the return value of
// iSendMessage.
bool KYNHavokVehiclePhysicsComponent::PlayAudioEvent(const Guid& event) const
{
    if (event.IsNull())
    {
        return true;
    }
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return false;
    }
    PlayKVAudioEmitter play;
    play.m_KVAudioEventGUID = event.ToString();
    owner->iSendMessage(play);
    return play.m_Result;
}

bool KYNHavokVehiclePhysicsComponent::StopAudioEvent(const Guid& event, bool allowFadeOut) const
{
    if (event.IsNull())
    {
        return true;
    }
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return false;
    }
    StopKVAudioEmitter stop;
    stop.m_KVAudioEventGUID = event.ToString();
    stop.m_AllowNativeFadeOut = allowFadeOut;
    owner->iSendMessage(stop);
    return stop.m_Result;
}

bool KYNHavokVehiclePhysicsComponent::SetAudioParameter(const char* name, float value) const
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return false;
    }
    SetKVAudioEmitterParameter parameter;
    parameter.m_ParameterName = name;
    parameter.m_ParameterValue = value;
    owner->iSendMessage(parameter);
    return parameter.m_Result;
}

// Stops all treads, not just the one stored in mTreadSurfaceType, so it works whatever that field
// holds. One-shot sounds such as the start, hit and landing events are left to end by themselves.
void KYNHavokVehiclePhysicsComponent::StopLoopingAudio() const
{
    StopAudioEvent(mEngineEvent, true);
    for (const Guid& tread : mTreadEvents)
    {
        StopAudioEvent(tread, true);
    }
    StopAudioEvent(mSkidEvent, true);
}

void KYNHavokVehiclePhysicsComponent::updateEffects()
{
    PerfProfileScope scope("updateEffects");
    if (mVehicleBase == nullptr)
    {
        return;
    }
    updateCollideEffects();
    updateBoostEffects();
    updatePowerslideEffects();
    updateDrivingDustEffects();
}

void KYNHavokVehiclePhysicsComponent::updateBoostEffects()
{
    // Scope and possession are part of the condition, so a car that leaves scope or loses its
    // driver in mid-boost takes the stop branch on the next update.
    const bool visible =
        mVehicleBase != nullptr && mVehicleBase->IsBoosting() && IsInScope() && IsPossessed();
    if (!mBoostEffectOn && visible)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            PlayOwnerEffect(kBoostNames[i], kBoostTypes[i]);
        }
        mBoostEffectOn = true;
    }
    else if (mBoostEffectOn && !visible)
    {
        for (const char* name : kBoostNames)
        {
            StopOwnerEffect(name);
        }
        mBoostEffectOn = false;
    }
}

void KYNHavokVehiclePhysicsComponent::updatePowerslideEffects()
{
    const bool visible =
        mVehicleBase != nullptr && mVehicleBase->IsPowersliding() && IsInScope() && IsPossessed();
    if (mPowerslideEffectOn == visible)
    {
        return;
    }
    // The smoke belongs to the wheel objects, so each wheel gets its own message. The loop ends at
    // the shorter of the wheel list and kWheelCount, which covers a list that is still empty or
    // partly filled.
    for (size_t i = 0; i < mWheelIDs.size() && i < static_cast<size_t>(kWheelCount); ++i)
    {
        if (visible)
        {
            GameMsgWrapper<PlayFXEffect> play(mWheelIDs[i]);
            play.msg.name = kPowerslideEffect;
            play.msg.effectType = u"onPowerslide";
            SendToGameObjects(&Table(), play);
        }
        else
        {
            GameMsgWrapper<StopFXEffect> stop(mWheelIDs[i]);
            stop.msg.name = kPowerslideEffect;
            SendToGameObjects(&Table(), stop);
        }
    }
    mPowerslideEffectOn = visible;
}

void KYNHavokVehiclePhysicsComponent::updateDrivingDustEffects()
{
    const bool moving = mGameSpeed > kDustSpeed && AreWheelsSupported() && IsInScope() && IsPossessed();
    // In the air this is 0, but then moving is false as well, so that 0 only meets the stop branch
    // and is never stored as a dust surface.
    const int32_t surface = GetSurfaceType();
    if (!mDrivingDustOn && moving)
    {
        PlayOwnerEffect("", u"onStartMoving");
        const char* dust = GetTireDustEffectType(surface);
        if (*dust != '\0')
        {
            PlayOwnerEffect(kDustEffect, StringToWString(dust));
        }
        mDustSurfaceType = surface;
        mDrivingDustOn = true;
    }
    else if (mDrivingDustOn && moving)
    {
        // All surfaces share one effect name, so the old dust must stop before the new one starts
        // under it. Going from sand (2) to dirt (4) stops tiredustSand and starts tiredustDirt;
        // going to surface 0 only stops.
        if (surface != mDustSurfaceType)
        {
            StopOwnerEffect(kDustEffect);
            const char* dust = GetTireDustEffectType(surface);
            if (*dust != '\0')
            {
                PlayOwnerEffect(kDustEffect, StringToWString(dust));
            }
            mDustSurfaceType = surface;
        }
    }
    else if (mDrivingDustOn)
    {
        StopOwnerEffect(kDustEffect);
        mDrivingDustOn = false;
    }
}

void KYNHavokVehiclePhysicsComponent::UpdateAudio(float dt)
{
    PerfProfileScope scope("UpdateAudio");
    SetAudioParameter("RPM", GetAudioRPM());
    SetAudioParameter("ThrottleFactor", GetThrottleFactor());
    SetAudioParameter("WheelsSupported", AreWheelsSupported() ? 1.0f : 0.0f);
    const int32_t surface = GetSurfaceType();
    // The new surface is stored only when this branch runs, so a change that happens out of scope
    // or without a possessor is still pending on later calls.
    if (surface != mTreadSurfaceType && IsInScope() && IsPossessed())
    {
        // The range checks guard the index into mTreadEvents. A surface outside the range plays no
        // tread, yet is still stored below, so the change is handled once and not on each call.
        if (mTreadSurfaceType >= 0 && mTreadSurfaceType < kTreadSurfaces)
        {
            StopAudioEvent(mTreadEvents[static_cast<size_t>(mTreadSurfaceType)], true);
        }
        if (surface >= 0 && surface < kTreadSurfaces)
        {
            PlayAudioEvent(mTreadEvents[static_cast<size_t>(surface)]);
        }
        mTreadSurfaceType = surface;
    }
    SetAudioParameter("SpeedFactor", GetSpeedFactor());
    const float skid = GetSkidFactor();
    const float previousSkid = GetPreviousSkidFactor();
    // Acts on the crossing of the threshold, not on the level: a skid that stays above it neither
    // restarts nor stops the sound. The stop branch asks for neither scope nor possession, so a
    // skid sound can end at any time.
    if (skid >= kSkidThreshold && previousSkid < kSkidThreshold)
    {
        if (IsInScope() && IsPossessed())
        {
            PlayAudioEvent(mSkidEvent);
        }
    }
    else if (skid < kSkidThreshold && previousSkid >= kSkidThreshold)
    {
        StopAudioEvent(mSkidEvent, true);
    }
    SetAudioParameter("SkidFactor", skid);
    mLightLandTimer.Tick(dt);
    mHeavyLandTimer.Tick(dt);
    const bool supported = AreWheelsSupported();
    // The timers restart when the wheels lose the ground, so on landing they measure the time in
    // the air. With limits of, say, 0.5 and 1.5 seconds, a 1 second jump plays the light sound and
    // a 2 second jump only the heavy one. The heavy timer must be asked first, or the light sound
    // would win on long jumps too.
    if (supported && !mWasSupported && IsInScope() && IsPossessed())
    {
        if (mHeavyLandTimer.IsExpired())
        {
            PlayAudioEvent(mHeavyLandEvent);
        }
        else if (mLightLandTimer.IsExpired())
        {
            PlayAudioEvent(mLightLandEvent);
        }
    }
    else if (!supported && mWasSupported)
    {
        mLightLandTimer.Restart();
        mHeavyLandTimer.Restart();
    }
    // Stored last, since both branches above need the value of the previous call to see a take-off
    // or a landing.
    mWasSupported = supported;
    mLightHitTimer.Tick(dt);
    mHeavyHitTimer.Tick(dt);
}

// The hit timers, ticked in UpdateAudio, space out repeated sounds during a scrape or a pile-up.
void KYNHavokVehiclePhysicsComponent::PlayCollisionAudio(float closingSpeed)
{
    if (!IsInScope() || !IsPossessed())
    {
        return;
    }
    // A heavy hit within its waiting time stays silent and does not fall back to the light sound.
    // With limits of, say, 5 and 20, a hit at 25 only ever asks the heavy timer, and one at 12
    // only the light timer.
    if (closingSpeed >= mHeavyHitSpeed)
    {
        if (mHeavyHitTimer.IsExpired())
        {
            PlayAudioEvent(mHeavyHitEvent);
            mHeavyHitTimer.Restart();
        }
    }
    else if (closingSpeed >= mLightHitSpeed && mLightHitTimer.IsExpired())
    {
        PlayAudioEvent(mLightHitEvent);
        mLightHitTimer.Restart();
    }
}

void KYNHavokVehiclePhysicsComponent::updateWheelVisibility(bool visible, float fadeTime)
{
    for (KYNOBJID wheel : mWheelIDs)
    {
        GameMsgWrapper<SetVisible> show(wheel);
        show.msg.visible = visible;
        show.msg.fadeTime = fadeTime;
        SendToGameObjects(&Table(), show);
    }
}

void KYNHavokVehiclePhysicsComponent::ChangePossession(KYNOBJID ownerID)
{
    // Kept before the overwrite, because the release branch must still reach the driver who is
    // leaving.
    const KYNOBJID previous = mDriverID;
    mDriverID = ownerID;
    KYNGameObject* owner = GetOwner();
    if (ownerID == 0)
    {
        mUnoccupied = true;
        mInputLocked = true;
        if (mVehicleBase != nullptr)
        {
            mVehicleBase->setInputLock(true, true);
            mVehicleBase->deactivateChassis();
            if (mVehicleBase->GetVehicle() != nullptr && mVehicleBase->GetVehicle()->sendCameraMessages &&
                owner != nullptr)
            {
                VehicleSetWheelLockState lock;
                lock.bLocked = true;
                owner->iSendMessage(lock);
                if (previous != 0)
                {
                    SetControlScheme(previous, mSavedControlScheme);
                }
            }
        }
        detachPlayer(previous);
        StopLoopingAudio();
        return;
    }
    mUnoccupied = false;
    mInputLocked = false;
    // Only for the locally controlled object. The driver's present scheme is read before the
    // driving one is set; in the other order the driving scheme would be saved and later restored
    // on leaving.
    if (owner != nullptr && owner->isControlledObject())
    {
        GameMsgWrapper<GetPlayerControlScheme> ask(ownerID);
        SendToGameObjects(&Table(), ask);
        mSavedControlScheme = ask.msg.iScheme;
        SetControlScheme(ownerID, kDrivingControlScheme);
        mLastGaugeSpeed = mLastGaugeImagination = kNoGauge;
    }
    // Out of scope nothing is attached or played; OnEnterScope catches up from mDriverID, with the
    // engine loop but without the start sound.
    if (IsInScope())
    {
        attachPlayer(mDriverID);
        PlayAudioEvent(mStartEvent);
        PlayAudioEvent(mEngineEvent);
    }
    mSkidFactor = mPrevSkidFactor = 0.0f;
    mDustSurfaceType = mTreadSurfaceType = 0;
}

// Seats the driver: physics goes off before the attachment, so the driver's own body doesn't work
// against the car's motion. detachPlayer undoes these steps.
void KYNHavokVehiclePhysicsComponent::attachPlayer(KYNOBJID driverID)
{
    GameMsgWrapper<PlayAnimation> idle(driverID);
    idle.msg.animationID = kDriverAnimation;
    idle.msg.bPlayImmediate = true;
    SendToGameObjects(&Table(), idle);
    GameMsgWrapper<SetPhysicsActiveState> still(driverID);
    still.msg.isActive = false;
    SendToGameObjects(&Table(), still);
    GameMsgWrapper<GetNode> node(driverID);
    // Clears the offset and turn of the driver's node, so that the driver sits exactly on the
    // attach point, not shifted by an earlier pose.
    if (SendToGameObjects(&Table(), node) && node.msg.rnode != nullptr)
    {
        node.msg.rnode->SetTranslate(NiPoint3::ZERO);
        node.msg.rnode->SetRotate(NiMatrix3::IDENTITY);
        node.msg.rnode->Update(0.0f);
    }
    if (GetOwner() != nullptr)
    {
        GameMsgWrapper<AttachObject> attach(GetOwner()->GetObjectID());
        attach.msg.childID = driverID;
        attach.msg.subNodeName = StringToWString(kAttachPoint);
        SendToGameObjects(&Table(), attach);
    }
    GameMsgWrapper<HideEquipedWeapon> hide(driverID);
    SendToGameObjects(&Table(), hide);
}

void KYNHavokVehiclePhysicsComponent::detachPlayer(KYNOBJID driverID)
{
    GameMsgWrapper<DetachObject> detach(driverID);
    SendToGameObjects(&Table(), detach);
    GameMsgWrapper<SetPhysicsActiveState> active(driverID);
    active.msg.isActive = true;
    SendToGameObjects(&Table(), active);
    GameMsgWrapper<SetVisible> show(driverID);
    show.msg.visible = true;
    show.msg.fadeTime = 0.0f;
    SendToGameObjects(&Table(), show);
    GameMsgWrapper<PlayAnimation> idle(driverID);
    idle.msg.animationID = kDriverAnimation;
    idle.msg.bPlayImmediate = true;
    SendToGameObjects(&Table(), idle);
    GameMsgWrapper<UnHideEquipedWeapon> unhide(driverID);
    SendToGameObjects(&Table(), unhide);
}

void KYNHavokVehiclePhysicsComponent::OnEnterScope()
{
    updateWheelVisibility(true, 1.0f);
    mSkidFactor = mPrevSkidFactor = 0.0f;
    mDustSurfaceType = mTreadSurfaceType = 0;
    if (IsPossessed())
    {
        PlayAudioEvent(mEngineEvent);
        attachPlayer(mDriverID);
    }
    KYNBasePhysComponent::OnEnterScope();
}

// The driver is detached but mDriverID is kept, which lets OnEnterScope seat the same driver
// again.
void KYNHavokVehiclePhysicsComponent::OnLeaveScope()
{
    updateWheelVisibility(false, 1.0f);
    StopLoopingAudio();
    if (IsPossessed())
    {
        detachPlayer(mDriverID);
    }
    KYNBasePhysComponent::OnLeaveScope();
}
