/*
 * Applies a phantom volume's effect to the objects inside it and adjusts the local player's
 * camera. Gravity and friction are sent once when an object is affected and once more to undo
 * them, while push, attract and repulse send a new force to the occupants on each active
 * ProcessPhysicsEffects pass. HandleCameraBehaviorStart either sends fixed pitch limits at once or
 * sets mCameraBehaviorActive, and ProcessCameraBehavior then works until HandleCameraBehaviorEnd
 * clears that flag.
 */
#include "kyngame/components/physics/KYNPhantomPhysComponent.h"

#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraMsg3072.h"
#include "kyncamera/CameraMsg3078.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/ApplyExternalForce.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/OverrideFriction.h"
#include "gamemessages/SetGravityScale.h"
#include "kynutil/KynMath.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSmallestLength = 0.000001f;
constexpr float kAttractThreshold = 1.0f;
constexpr float kRepulseThreshold = 0.1f;

// Drops the height and scales the rest to length 1, so (3, 7, 4) gives (0.6, 0, 0.8). A vector
// that points straight up or down has no flat part and gives zero instead of a division by zero.
NiPoint3 FlatUnit(const NiPoint3& v)
{
    NiPoint3 flat(v.x, 0.0f, v.z);
    const float length = flat.Length();
    return length > kSmallestLength ? flat / length : NiPoint3(0.0f, 0.0f, 0.0f);
}
} // namespace

// Switching the effect also starts or ends it for those already inside, who would otherwise keep
// their old state. A repeated value returns early, so no occupant is started twice, and with
// EFFECT_NONE even the flag stays as it was.
void KYNPhantomPhysComponent::SetEffectActive(bool on)
{
    if (mEffectType == EFFECT_NONE || on == mEffectActive)
    {
        return;
    }
    mEffectActive = on;
    // A copy: an entry or exit action may reach back into the set.
    const std::set<KYNOBJID> inside = mOccupants;
    for (const KYNOBJID id : inside)
    {
        if (on)
        {
            HandleEffectStart(id);
        }
        else
        {
            HandleEffectEnd(id);
        }
    }
}

void KYNPhantomPhysComponent::HandleEffectStart(KYNOBJID objectID)
{
    if (mEffectType == EFFECT_GRAVITY)
    {
        GameMsgWrapper<SetGravityScale> gravity(objectID);
        gravity.msg.scale = mEffectAmount;
        SendToGameObjects(&Table(), gravity);
    }
    else if (mEffectType == EFFECT_FRICTION)
    {
        GameMsgWrapper<OverrideFriction> friction(objectID);
        friction.msg.bEnableOverride = true;
        friction.msg.fFriction = mEffectAmount;
        SendToGameObjects(&Table(), friction);
    }
}

// Chooses its message by the type held now, so mEffectType must be the same as when
// HandleEffectStart ran, or that effect stays in force. Gravity returns to a fixed scale of 1.
void KYNPhantomPhysComponent::HandleEffectEnd(KYNOBJID objectID)
{
    if (mEffectType == EFFECT_GRAVITY)
    {
        GameMsgWrapper<SetGravityScale> gravity(objectID);
        gravity.msg.scale = 1.0f;
        SendToGameObjects(&Table(), gravity);
    }
    else if (mEffectType == EFFECT_FRICTION)
    {
        GameMsgWrapper<OverrideFriction> friction(objectID);
        friction.msg.bEnableOverride = false;
        SendToGameObjects(&Table(), friction);
    }
}

void KYNPhantomPhysComponent::ProcessPhysicsEffects(float)
{
    if (!mEffectActive || mOccupants.empty())
    {
        return;
    }
    PerfProfileScope scope("KYNPhantomPhysComponent::ProcessPhysicsEffects");
    switch (mEffectType)
    {
    case EFFECT_PUSH:
        ProcessPushEffect();
        break;
    case EFFECT_ATTRACT:
        ProcessAttractEffect();
        break;
    case EFFECT_REPULSE:
        ProcessRepulseEffect();
        break;
    default:
        break;
    }
}

// Gives the share of the force for a distance, falling in a straight line from 1 at mMinDistance
// to 0 at mMaxDistance. With limits 2 and 10, a distance of 4 gives 1 - 2 / 8 = 0.75.
float KYNPhantomPhysComponent::DistanceFactor(float distance) const
{
    if (!mDistanceBased)
    {
        return 1.0f;
    }
    // Equal distances leave no band to fade over: full inside the minimum, nothing outside it.
    if (!(mMaxDistance > mMinDistance))
    {
        return distance <= mMinDistance ? 1.0f : 0.0f;
    }
    const float clamped = std::clamp(distance, mMinDistance, mMaxDistance);
    return 1.0f - (clamped - mMinDistance) / (mMaxDistance - mMinDistance);
}

NiPoint3 KYNPhantomPhysComponent::OwnerPosition() const
{
    ::GetPosition where;
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(where);
    }
    return where.pos;
}

NiPoint3 KYNPhantomPhysComponent::OccupantPosition(KYNOBJID objectID) const
{
    GameMsgWrapper<::GetPosition> where(objectID);
    SendToGameObjects(&Table(), where);
    return where.msg.pos;
}

void KYNPhantomPhysComponent::ApplyForce(KYNOBJID objectID, const NiPoint3& force)
{
    GameMsgWrapper<ApplyExternalForce> push(objectID);
    push.msg.niForce = force;
    SendToGameObjects(&Table(), push);
}

// mEffectDirection is used at its own length, so it sets the strength as well as the direction;
// mEffectAmount plays no part here. Positions are fetched only when distance counts.
void KYNPhantomPhysComponent::ProcessPushEffect()
{
    const NiPoint3 centre = mDistanceBased ? OwnerPosition() : NiPoint3(0.0f, 0.0f, 0.0f);
    for (const KYNOBJID id : mOccupants)
    {
        float factor = 1.0f;
        if (mDistanceBased)
        {
            factor = DistanceFactor((centre - OccupantPosition(id)).Length());
        }
        ApplyForce(id, mEffectDirection * factor);
    }
}

void KYNPhantomPhysComponent::ProcessRadialEffect(bool attract, float threshold)
{
    const NiPoint3 centre = OwnerPosition();
    for (const KYNOBJID id : mOccupants)
    {
        const NiPoint3 v = attract ? centre - OccupantPosition(id) : OccupantPosition(id) - centre;
        float d = v.Length();
        NiPoint3 unit(0.0f, 0.0f, 0.0f);
        if (d > kSmallestLength)
        {
            unit = v / d;
        }
        else
        {
            d = 0.0f;
        }
        float factor = 1.0f;
        // In distance mode e is at least mMinDistance, and the threshold is tested against e, not
        // d. Attracting with limits 2 and 10, an occupant at 0.5 gets e = 2, passes the threshold
        // of 1 and feels the full force; without distance mode it would get none.
        float e = d;
        if (mDistanceBased)
        {
            // std::max keeps the bounds in order, as std::clamp is undefined when the low one is
            // above the high one.
            e = std::clamp(d, mMinDistance, std::max(mMinDistance, mMaxDistance));
            factor = DistanceFactor(d);
        }
        if (e > threshold)
        {
            ApplyForce(id, unit * (mEffectAmount * factor));
        }
    }
}

void KYNPhantomPhysComponent::ProcessAttractEffect()
{
    ProcessRadialEffect(true, kAttractThreshold);
}

void KYNPhantomPhysComponent::ProcessRepulseEffect()
{
    ProcessRadialEffect(false, kRepulseThreshold);
}

KYNOBJID KYNPhantomPhysComponent::LocalPlayer() const
{
    KYNMsg5004 player;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    return player.localCharacterID;
}

int32_t KYNPhantomPhysComponent::GameplayCamera() const
{
    CameraMsg3032 camera;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE);
    return camera.index;
}

// A directional camera only raises the flag here, because its values depend on the view and must
// be worked out again on each ProcessCameraBehavior pass. Plain pitch limits are fixed, so they
// are sent once.
void KYNPhantomPhysComponent::HandleCameraBehaviorStart(KYNOBJID objectID)
{
    if (objectID != LocalPlayer())
    {
        return;
    }
    if (mCameraDirectional)
    {
        if (mCameraPitch || mCameraYaw)
        {
            mCameraBehaviorActive = true;
        }
        return;
    }
    if (mCameraPitch)
    {
        CameraMsg3072 limits;
        limits.cameraIndex = GameplayCamera();
        limits.valueA = mPitchAngleUp;
        limits.valueB = mPitchAngleDown;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &limits, KYN_MSG_SITE);
    }
}

void KYNPhantomPhysComponent::HandleCameraBehaviorEnd(KYNOBJID objectID)
{
    if (objectID != LocalPlayer())
    {
        return;
    }
    if (mCameraPitch)
    {
        CameraMsg3072 reset;
        reset.cameraIndex = GameplayCamera();
        reset.reset = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &reset, KYN_MSG_SITE);
    }
    mCameraBehaviorActive = false;
}

void KYNPhantomPhysComponent::ProcessCameraBehavior()
{
    if (!mCameraBehaviorActive)
    {
        return;
    }
    PerfProfileScope scope("KYNPhantomPhysComponent::ProcessCameraBehavior");
    NiPoint3 axis;
    QuatGetZAxis(axis, GetRotation());
    const NiPoint3 heading = FlatUnit(axis);
    const int32_t camera = GameplayCamera();
    if (mCameraPitch)
    {
        CameraMsg3025 view;
        view.cameraIndex = camera;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &view, KYN_MSG_SITE);
        const float d = heading.Dot(FlatUnit(view.forward));
        // Looking against the axis turns it round, so that the sign of axis.y tells whether it
        // rises or falls along the view. With axis (0, 0.6, 0.8) and a view along (0, 0, -1), d is
        // -1, axis.y becomes -0.6 and useA is false.
        if (!(d > 0.0f))
        {
            axis = -axis;
        }
        CameraMsg3072 limits;
        limits.cameraIndex = camera;
        limits.valueA = mPitchAngleUp;
        limits.valueB = mPitchAngleDown;
        limits.blend = d;
        limits.useA = axis.y > 0.0f;
        limits.blendToCentre = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &limits, KYN_MSG_SITE);
    }
    if (mCameraYaw)
    {
        GameMsgWrapper<GetPlayerForward> forward(LocalPlayer());
        SendToGameObjects(&Table(), forward);
        CameraMsg3078 yaw;
        yaw.cameraIndex = camera;
        // heading was taken before the flip above, and fabs makes facing along or against it count
        // the same: (0, 0, 1) with a forward of (0.6, 0, -0.8) gives 0.8.
        yaw.factor = std::fabs(heading.Dot(forward.msg.fwd));
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &yaw, KYN_MSG_SITE);
    }
}
