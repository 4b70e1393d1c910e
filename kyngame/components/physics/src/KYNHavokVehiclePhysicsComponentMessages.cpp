/*
 * Answers the game messages sent to the car, by setting or reading its physics vehicle, its stored
 * speeds and its imagination tank. HKXLoaded is what gives the component its vehicle from a loaded
 * body; until then mVehicleBase is null and the handlers must cope with that. The cases in
 * iSendMessage then mostly report the message as handled and leave its fields alone, while the
 * handlers for the tank, powerslide, skill cost and debug info return false. Tank levels are kept
 * as floats and turned into whole numbers only in the answers. Stat changes are written into
 * mTuning, from which the driving values are derived again.
 */
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyncamera/CameraMsg3024.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3039.h"
#include "kyngame/HavokVehicleStatsDataCache.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeHavokVehicleSteering.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeUtilities.h"
#include "kynutil/KynAngles.h"
#include "platform/physics/hkpRigidBody.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ApplyAngularImpulse.h"
#include "gamemessages/ApplyLinearImpulse.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/CollisionPointAdded.h"
#include "gamemessages/CollisionPointRemoved.h"
#include "gamemessages/Die.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetCurrentSpeed.h"
#include "gamemessages/GetIsSupported.h"
#include "gamemessages/GetPhysicsMotionState.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/NotifyVehicleOfRacingObject.h"
#include "gamemessages/Resurrect.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetGravityScale.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/VehicleApplyStatChange.h"
#include "gamemessages/VehicleCanWreck.h"
#include "gamemessages/VehicleDebugCollisions.h"
#include "gamemessages/VehicleGetDebugInfo.h"
#include "gamemessages/VehicleGetMaxGameSpeed.h"
#include "gamemessages/VehicleGetMaxGameSpeedWithBoost.h"
#include "gamemessages/VehicleGetSpawnHeight.h"
#include "gamemessages/VehicleGetStateInfo.h"
#include "gamemessages/VehicleImaginationAdjust.h"
#include "gamemessages/VehicleImaginationGetCurrent.h"
#include "gamemessages/VehicleImaginationGetMax.h"
#include "gamemessages/VehicleImaginationRefilTank.h"
#include "gamemessages/VehicleImaginationSetCurrent.h"
#include "gamemessages/VehicleImaginationSetMax.h"
#include "gamemessages/VehicleLockInput.h"
#include "gamemessages/VehicleSetPowerslideLockWheels.h"
#include "gamemessages/VehicleSetPowerslideMethod.h"
#include "gamemessages/VehicleSkillCostGetCurrent.h"
#include "gamemessages/VehicleUnlockInput.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>
#include <map>

namespace Shapes = PhysicsComponentShapes;

namespace
{
// A tank value as a whole number, truncated toward zero; past the range of one, its nearest end.
int32_t Truncated(float value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
    {
        return 0;
    }
    if (value <= -2147483648.0f)
    {
        return std::numeric_limits<int32_t>::min();
    }
    // The largest int32_t, 2147483647, has no exact float and would round up to this value, so the
    // test is made against 2^31 itself with >=. Thus 41.9 gives 41 and 3e9 gives 2147483647.
    if (value >= 2147483648.0f)
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// The same for an unsigned answer: a level below zero shows as none.
uint32_t TruncatedUnsigned(float value)
{
    // Written as a negated test so that NaN, which fails each comparison, also ends as 0.
    if (!(value > 0.0f))
    {
        return 0;
    }
    // 2^32 is exact as a float, while the largest uint32_t is not; from here up the cast would be
    // out of range.
    if (value >= 4294967296.0f)
    {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

// The stat names a build's modules change, by their lower-cased form.
const std::map<std::u16string, std::u16string>& StatNames()
{
    // Built once, on the first call. The keys must stay in lower case, because
    // msgVehicleApplyStatChange lowers the incoming name before it searches; the values are the
    // spelling passed on to the stats cache.
    static const std::map<std::u16string, std::u16string> names = {
        {u"topspeed", u"TopSpeed"}, {u"acceleration", u"Acceleration"}, {u"stability", u"Stability"},
        {u"handling", u"Handling"}, {u"imagination", u"Imagination"},
    };
    return names;
}
} // namespace

bool KYNHavokVehiclePhysicsComponent::HandleTransform(GameMessageBase& message)
{
    // The component stores the value first, and the vehicle is then set from the stored value, so
    // the two agree. Without a vehicle the stored value is all that changes.
    if (!StoreTransformMessage(message) || mVehicleBase == nullptr)
    {
        return true;
    }
    switch (message.messageID)
    {
    case SetPosition::kID:
        mVehicleBase->setNiPosition(GetPosition());
        break;
    case SetRotation::kID:
        mVehicleBase->setNiRotation(GetRotation());
        break;
    case SetLinearVelocity::kID:
        mVehicleBase->setNiLinearVelocity(GetLinearVelocity());
        break;
    // Stands for SetAngularVelocity: iSendMessage passes only the four transform messages to this
    // method. A fifth one would need its own case here.
    default:
        mVehicleBase->setNiAngularVelocity(GetAngularVelocity());
        break;
    }
    return true;
}

void KYNHavokVehiclePhysicsComponent::Teleport(GameMessageBase& message)
{
    KYNGameObject* owner = GetOwner();
    if (mVehicleBase == nullptr || owner == nullptr)
    {
        return;
    }
    // The leading :: picks the message type; inside the class the plain name means this method.
    // The same holds for HKXLoaded, Die, Resurrect and others below.
    const auto& teleport = static_cast<const ::Teleport&>(message);
    // Starts from the car's present height, which remains the answer if the ground query writes
    // nothing.
    float ground = GetPosition().y;
    GetGroundHeight(teleport.pos.x, GetPosition().y, teleport.pos.z, true, true, ground);
    float y = ground;
    // The target height counts only when it lies above the ground, so the car is not put below it.
    // With ground 10 and spawn height 2, a target of 14 ends at 16, while a target of 6, or any
    // target with bIgnoreY, ends at 12.
    if (!teleport.bIgnoreY && teleport.pos.y > ground)
    {
        y = teleport.pos.y;
    }
    // The stop, the move and the turn go through the owner as ordinary messages, so that the
    // object as a whole is told and not just the vehicle body.
    SetLinearVelocity stop;
    owner->iSendMessage(stop);
    SetPosition move;
    move.pos = NiPoint3(teleport.pos.x, y + mSpawnHeight, teleport.pos.z);
    owner->iSendMessage(move);
    if (teleport.bSetRotation)
    {
        SetRotation turn;
        turn.w = teleport.w;
        turn.x = teleport.x;
        turn.y = teleport.y;
        turn.z = teleport.z;
        owner->iSendMessage(turn);
    }
}

bool KYNHavokVehiclePhysicsComponent::HKXLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<::HKXLoaded&>(message);
    // Another file of the object (its boundary) is for the component that asked for it.
    if (loaded.genericID != 0)
    {
        return false;
    }
    // Still counts as handled: the message was meant for this component, and an existing vehicle
    // is left in place.
    if (loaded.objNode == nullptr)
    {
        GetKynLogger().LogF(3, u"Object %lld: HKXLoaded without a body; the racing car keeps what it has",
                            static_cast<long long>(Shapes::OwnerID(GetOwner())));
        return true;
    }
    // A vehicle made from an earlier file keeps reading its body: that goes first.
    mVehicleBase.reset();
    // The component takes over the loaded body here. Clearing the pointer in the message
    // afterwards keeps the sender from holding, and perhaps freeing, the same object.
    mLoadedPhysicsData.reset(loaded.objNode);
    loaded.objNode = nullptr;
    // Physics is announced as ready only after the vehicle was really set up; a failed setup stays
    // quiet.
    if (CreateAndSetupVehicle(mLoadedPhysicsData.get()) && GetOwner() != nullptr)
    {
        Shapes::PostPhysicsReady(Table(), *GetOwner(), false);
    }
    return true;
}

bool KYNHavokVehiclePhysicsComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetPosition::kID:
    case SetRotation::kID:
    case SetLinearVelocity::kID:
    case SetAngularVelocity::kID:
        return HandleTransform(message);
    case ApplyLinearImpulse::kID:
        if (mVehicleBase != nullptr)
        {
            mVehicleBase->applyLinearImpulse(static_cast<ApplyLinearImpulse&>(message).linImpulse);
        }
        return true;
    case ApplyAngularImpulse::kID:
        if (mVehicleBase != nullptr)
        {
            mVehicleBase->applyAngularImpulse(static_cast<ApplyAngularImpulse&>(message).angImpulse);
        }
        return true;
    case GetPlayerForward::kID:
        if (mVehicleBase != nullptr)
        {
            static_cast<GetPlayerForward&>(message).fwd = mVehicleBase->getForwardVector();
        }
        return true;
    case ::Teleport::kID:
        Teleport(message);
        return true;
    case ::HKXLoaded::kID:
        return HKXLoaded(message);
    case ::Die::kID:
        Die();
        return true;
    case ::Resurrect::kID:
        Resurrect();
        return true;
    case SetGravityScale::kID:
    {
        const float scale = static_cast<SetGravityScale&>(message).scale;
        // An equal scale is skipped, so the changed flag is raised only for a real change. Without
        // a vehicle the new scale is not stored either.
        if (mVehicleBase != nullptr && mVehicleBase->GetGravityScale() != scale)
        {
            mVehicleBase->SetGravityScale(scale);
            SetGravityScaleValue(scale);
            SetScaleChanged(true);
        }
        return true;
    }
    case SetPhysicsActiveState::kID:
        mPhysicsActive = static_cast<SetPhysicsActiveState&>(message).isActive;
        return true;
    case FinishedLoadingScene::kID:
        mPhysicsActive = true;
        return true;
    case GetPhysicsMotionState::kID:
        if (mVehicleBase != nullptr)
        {
            static_cast<GetPhysicsMotionState&>(message).motionType = mVehicleBase->getMotionType();
        }
        return true;
    case GetBoundingInfo::kID:
    {
        if (mVehicleBase == nullptr)
        {
            return true;
        }
        auto& bounds = static_cast<GetBoundingInfo&>(message);
        NiPoint3 maximum;
        NiPoint3 minimum;
        mVehicleBase->getChassisBounds(maximum, minimum);
        // Each part is filled in only on request, and the others keep what the sender put there.
        if (bounds.bGetRadius)
        {
            // The distance from the origin of the bounds to the farther of the two corners. A
            // maximum of (3,4,0) and a minimum of (0,-1,0) give lengths 5 and 1, so the radius is
            // 5.
            bounds.radius = std::max(maximum.Length(), minimum.Length());
        }
        if (bounds.bGetHeight)
        {
            bounds.height = maximum.y - minimum.y;
        }
        if (bounds.bGetCorners)
        {
            bounds.botCorner = minimum;
            bounds.topCorner = maximum;
        }
        return true;
    }
    case GetCollisionGroup::kID:
        if (mVehicleBase != nullptr)
        {
            static_cast<GetCollisionGroup&>(message).colGroup = mVehicleBase->getChassisCollisionGroup();
        }
        else
        {
            // Unlike the other getters, this one still answers without a vehicle, with the group
            // stored on the component, and logs that the two may differ.
            GetKynLogger().Log(u"Trying to GetCollisionGroup on HavokVehicleComponent with no VehicleBase, "
                               u"group may not match",
                               2);
            static_cast<GetCollisionGroup&>(message).colGroup = mChassisCollisionGroup;
        }
        return true;
    // An ownerID of 0 releases the car; any other value names the new driver.
    case ::ChangePossession::kID:
        ChangePossession(static_cast<::ChangePossession&>(message).ownerID);
        return true;
    case ActivatePhysics::kID:
        if (static_cast<ActivatePhysics&>(message).bActivate)
        {
            // The body goes into the world before it is activated, and the chassis is woken last,
            // once it is there to be simulated.
            AddToPhysicsWorld();
            Activate();
            if (mVehicleBase != nullptr)
            {
                mVehicleBase->activateChassis();
            }
        }
        else
        {
            RemoveFromPhysicsWorld();
            Deactivate();
        }
        return true;
    case GetIsSupported::kID:
        if (mVehicleBase != nullptr)
        {
            // Two wheels on the ground are enough: a car on two wheels is supported, one touching
            // with a single wheel is not.
            static_cast<GetIsSupported&>(message).isSupported = mVehicleBase->GetWheelsInContact() >= 2;
        }
        return true;
    case GetCurrentSpeed::kID:
        static_cast<GetCurrentSpeed&>(message).fSpeed = mSpeed;
        return true;
    case VehicleLockInput::kID:
        // The component's flag is set in any case; the vehicle itself is locked only when the
        // sender asks for locked wheels as well.
        mInputLocked = true;
        if (static_cast<VehicleLockInput&>(message).bLockWheels && mVehicleBase != nullptr)
        {
            mVehicleBase->setInputLock(true, true);
        }
        return true;
    case VehicleUnlockInput::kID:
        mInputLocked = false;
        return true;
    case VehicleGetStateInfo::kID:
        // Needs a running vehicle. Without one the fields stay as the sender left them, though the
        // message still counts as handled, so a caller can't tell the two cases apart by the
        // return value.
        if (PeHavokVehicleBase* vehicle = RunningVehicle())
        {
            auto& state = static_cast<VehicleGetStateInfo&>(message);
            state.fGameSpeed = mGameSpeed;
            state.uiCurrentImagination = TruncatedUnsigned(vehicle->imagination);
            state.uiMaxImagination = TruncatedUnsigned(vehicle->imaginationTankSize);
        }
        return true;
    case VehicleGetMaxGameSpeed::kID:
        static_cast<VehicleGetMaxGameSpeed&>(message).fSpeed = mMaxGameSpeed;
        return true;
    case VehicleGetMaxGameSpeedWithBoost::kID:
        static_cast<VehicleGetMaxGameSpeedWithBoost&>(message).fSpeed = mMaxGameSpeedWithBoost;
        return true;
    case ::CollisionPointAdded::kID:
        CollisionPointAdded(message);
        return true;
    case ::CollisionPointRemoved::kID:
        CollisionPointRemoved(message);
        return true;
    case NotifyVehicleOfRacingObject::kID:
        mRacingObjectID = static_cast<NotifyVehicleOfRacingObject&>(message).racingObjectID;
        return true;
    case VehicleGetSpawnHeight::kID:
        static_cast<VehicleGetSpawnHeight&>(message).fHeight = mSpawnHeight;
        return true;
    case VehicleCanWreck::kID:
        static_cast<VehicleCanWreck&>(message).bCanWreck = CanWreck();
        return true;
    case AddedtoWorld::kID:
        if (GetOwner() != nullptr)
        {
            SetUpdatable updatable;
            updatable.bUpdatable = true;
            GetOwner()->iSendMessage(updatable);
        }
        return true;
    case VehicleDebugCollisions::kID:
    {
        const auto& debug = static_cast<VehicleDebugCollisions&>(message);
        mDebugCollisions = debug.bTurnOn;
        mDebugMinTolerance = debug.fMinTolerance;
        return true;
    }
    // Messages not listed above go on to the base component, whose return value is passed back.
    default:
        return KYNBasePhysComponent::iSendMessage(message);
    }
}

bool KYNHavokVehiclePhysicsComponent::msgSetCollisionGroup(GameMessageBase& message)
{
    if (mVehicleBase != nullptr)
    {
        mVehicleBase->updateChassisCollisionGroup(static_cast<SetCollisionGroup&>(message).colGroup);
    }
    return true;
}

// Puts the chassis to rest; msgLeaveStandbyMode wakes it again. Both report success without a
// vehicle, as there is nothing to rest or wake.
bool KYNHavokVehiclePhysicsComponent::msgEnterStandbyMode(GameMessageBase&)
{
    if (mVehicleBase != nullptr)
    {
        mVehicleBase->deactivateChassis();
    }
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgLeaveStandbyMode(GameMessageBase&)
{
    if (mVehicleBase != nullptr)
    {
        mVehicleBase->activateChassis();
    }
    return true;
}

// Changes only the size of the tank. A level above a smaller new size stays until a later set or
// adjust without bIgnoreMax, or a refill, brings it within the tank.
bool KYNHavokVehiclePhysicsComponent::msgVehicleImaginationSetMax(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    mVehicleBase->imaginationTankSize =
        static_cast<float>(static_cast<VehicleImaginationSetMax&>(message).iMaxImagination);
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleImaginationGetMax(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    // The fraction is dropped, not rounded: a tank size of 59.9 is reported as 59.
    static_cast<VehicleImaginationGetMax&>(message).iMaxImagination =
        Truncated(mVehicleBase->imaginationTankSize);
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleImaginationSetCurrent(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    const auto& set = static_cast<VehicleImaginationSetCurrent&>(message);
    float level = static_cast<float>(set.iImagination);
    // The upper limit comes first and the floor second, so even a tank size below zero leaves the
    // level at 0. With a tank of 60, a request for 80 gives 60 and one for -5 gives 0. With
    // bIgnoreMax neither limit applies, the lower one included.
    if (!set.bIgnoreMax)
    {
        level = std::min(level, mVehicleBase->imaginationTankSize);
        if (!(level > 0.0f))
        {
            level = 0.0f;
        }
    }
    mVehicleBase->imagination = level;
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleImaginationGetCurrent(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    static_cast<VehicleImaginationGetCurrent&>(message).iImagination = Truncated(mVehicleBase->imagination);
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleImaginationRefilTank(GameMessageBase&)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    // Copies the exact float size, so the level equals the tank with no loss from truncation.
    mVehicleBase->imagination = mVehicleBase->imaginationTankSize;
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleImaginationAdjust(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    const auto& adjust = static_cast<VehicleImaginationAdjust&>(message);
    // Works on the float level, so the fraction that the getters cut off survives an adjustment:
    // 50.5 plus 5 is kept as 55.5.
    float level = mVehicleBase->imagination + static_cast<float>(adjust.iAmount);
    if (!adjust.bIgnoreMax)
    {
        // The same limits as for setting the level: 50 plus 25 in a tank of 60 gives 75 and is cut
        // to 60. The negated test also turns a NaN level into 0.
        level = std::min(level, mVehicleBase->imaginationTankSize);
        if (!(level > 0.0f))
        {
            level = 0.0f;
        }
    }
    mVehicleBase->imagination = level;
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleSetPowerslideMethod(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    mVehicleBase->powerslideMethod = static_cast<VehicleSetPowerslideMethod&>(message).iMethod;
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleSetPowerslideLockWheels(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    mVehicleBase->powerslideLockWheels = static_cast<VehicleSetPowerslideLockWheels&>(message).bLock;
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleSkillCostGetCurrent(GameMessageBase& message)
{
    if (mVehicleBase == nullptr)
    {
        return false;
    }
    static_cast<VehicleSkillCostGetCurrent&>(message).iCost = mVehicleBase->skillCost;
    return true;
}

// Collects a snapshot from three sources: the component's own values, the vehicle with its chassis
// and steering, and the camera. Fields whose source is not available are left untouched.
bool KYNHavokVehiclePhysicsComponent::msgVehicleGetDebugInfo(GameMessageBase& message)
{
    PeHavokVehicleBase* vehicle = RunningVehicle();
    if (vehicle == nullptr)
    {
        return false;
    }
    auto& info = static_cast<VehicleGetDebugInfo&>(message);
    // Both references are formed without a further test, so RunningVehicle may return only a
    // vehicle that has its instance and its chassis.
    const PeHavokVehicleInstance& kit = *vehicle->GetVehicle();
    const hkpRigidBody& chassis = *vehicle->GetChassis();
    info.fCurrentRPM = GetEngineRPM();
    info.iCurrentGear = kit.m_currentGear;
    info.fMaxSpeed = vehicle->GetMaxSpeed();
    info.fGameSpeed = mGameSpeed;
    info.bBoosting = vehicle->IsBoosting();
    info.bPowersliding = vehicle->IsPowersliding();
    info.bAutoReorientPitchActive = vehicle->IsPitchReorientOn();
    info.bAutoReorientRollActive = vehicle->IsRollReorientOn();
    info.bCollisionSpinDamping = vehicle->isCollisionSpinDampingActive();
    info.linearVelocity = GetLinearVelocity();
    info.linVelocityMagnitude = mSpeed;
    info.angularVelocity = PeUtilities::ConvertHkVector4ToNiPoint3(chassis.getAngularVelocity());
    info.forwardVector = vehicle->getForwardVector();
    info.fLastInputX = vehicle->GetSteerInput();
    info.fLastInputY = vehicle->GetThrottleInput();
    info.bBoostInputPressed = vehicle->GetBoostButton();
    info.bPowerslideInputPressed = vehicle->GetPowerslideButton();
    info.uiNumWheelsSupported = vehicle->GetWheelsInContact();
    info.iMaxImagination = Truncated(vehicle->imaginationTankSize);
    info.iCurrentImagination = Truncated(vehicle->imagination);
    info.fSkidFactor = GetSkidFactor();
    // Read through the same methods that UpdateAudio uses, so the numbers shown are those the
    // sound is given, including the negative sign in reverse.
    info.fAudioRPM = GetAudioRPM();
    info.fAudioThrottle = GetThrottleFactor();
    info.bReversing = IsReversing();
    info.iCurrentSurfaceType = vehicle->GetGroundProperty();
    // The angles exist only on this kind of steering; with another kind, or none, the cast gives
    // null and the three fields are skipped. They are kept in radians and reported in degrees, so
    // 0.5 becomes about 28.6.
    if (const auto* steering = dynamic_cast<const PeHavokVehicleSteering*>(kit.m_steering))
    {
        info.fCurSteeringAngle = steering->lastMainAngle * kDegreesPerRadian;
        info.fMaxSteeringAngle = steering->maxSteeringAngle * kDegreesPerRadian;
        info.fMinSteeringAngle = steering->minSteeringAngle * kDegreesPerRadian;
    }
    CameraMsg3028 camera;
    camera.cameraIndex = PeHavokVehicleBase::kVehicleCamera;
    // The first answer supplies the index used by the two requests inside, so without it both are
    // skipped. The camera part is optional: the method returns true whether or not it succeeds.
    if (Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE))
    {
        CameraMsg3024 rotation;
        rotation.cameraIndex = camera.index;
        // Starts as the identity quaternion, so a receiver that accepts the message without
        // writing a rotation yields "not turned" and not an invalid all-zero one.
        rotation.w = 1.0f;
        rotation.x = rotation.y = rotation.z = 0.0f;
        if (Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &rotation, KYN_MSG_SITE))
        {
            info.cameraRotation = NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
        }
        CameraMsg3039 target;
        target.cameraIndex = camera.index;
        if (Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &target, KYN_MSG_SITE))
        {
            // The target is named by the camera's answer and asked for its own rotation; if it
            // does not answer, targetRotation is left as it was.
            GameMsgWrapper<::GetRotation> turn(target.targetId);
            if (SendToGameObjects(&Table(), turn))
            {
                info.targetRotation = NiQuaternion(turn.msg.w, turn.msg.x, turn.msg.y, turn.msg.z);
            }
        }
    }
    return true;
}

bool KYNHavokVehiclePhysicsComponent::msgVehicleApplyStatChange(GameMessageBase& message)
{
    auto& change = static_cast<VehicleApplyStatChange&>(message);
    // Lowers the name inside the message itself, so "TOPSPEED" and "TopSpeed" both match
    // "topspeed" and go on as "TopSpeed". The warning below therefore prints the lowered form.
    for (char16_t& c : change.wsStatName)
    {
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    }
    const auto& names = StatNames();
    const auto mapped = names.find(change.wsStatName);
    if (mapped == names.end())
    {
        GetKynLogger().LogF(3, u"Attempting to VehicleApplyStatChange with invalid stat name: %s",
                            change.wsStatName.c_str());
    }
    else
    {
        // The car drives on with the raised stat: its speeds and controller follow the changed tuning.
        HavokVehicleStatsDataCache::Get().applyModifierStatsToBase({{mapped->second, change.fMultiplier}},
                                                                   mTuning);
        // Has to follow the change to mTuning, since it works from the tuning as it then stands.
        // An unknown name skips both steps but is still reported as handled.
        DeriveFromTuning();
    }
    return true;
}
