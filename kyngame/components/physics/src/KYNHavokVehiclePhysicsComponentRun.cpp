/*
 * Steps a vehicle once per frame and carries its input over the network. Run copies the chassis
 * state into the component, then hands over to one of two paths: a locally controlled vehicle asks
 * its driver for input, while a remote one is corrected toward the server's state and replays the
 * last input received. Both paths end in the same effects, audio and wheel updates.
 * WritePhysicsState and ReadPhysicsState must agree field for field, and what the reader stores in
 * the mRemote fields is what UpdateRemoteObject feeds to the controller.
 */
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeUtilities.h"
#include "kynui/UISendMessage.h"
#include "platform/physics/hkpRigidBody.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/VehicleGetMovementInputValues.h"
#include "gamemessages/VehicleSetWheelLockState.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Shapes = PhysicsComponentShapes;

namespace
{
// A gauge value as a whole number, truncated toward zero; a value past the range of one as its nearest end.
int32_t TruncatedGauge(float value)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends here
    // instead of reaching the cast, where it would be undefined behaviour.
    if (!(value > -2147483648.0f))
    {
        return std::numeric_limits<int32_t>::min();
    }
    // The limit is 2 to the power 31, which a float holds exactly; the largest float below it is
    // 2147483520, so whatever passes fits the cast.
    if (!(value < 2147483648.0f))
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}
} // namespace

// Averages the speeds of the last kSpeedWindowMs and derives from that how far a vehicle may stray
// from the server's position. A fast vehicle gets more room than a slow one.
float KYNHavokVehiclePhysicsComponent::UpdateSpeedWindow(float speed, uint32_t timeMs)
{
    mSpeedHistory.push_back({speed, timeMs});
    // Samples are in order of arrival, so only the front needs testing. The subtraction is
    // unsigned and stays right when the millisecond clock wraps; a sample exactly kSpeedWindowMs
    // old is kept.
    while (!mSpeedHistory.empty() && timeMs - mSpeedHistory.front().timeMs > kSpeedWindowMs)
    {
        mSpeedHistory.pop_front();
    }
    float sum = 0.0f;
    for (const SpeedSample& sample : mSpeedHistory)
    {
        sum += sample.speed;
    }
    const float average = mSpeedHistory.empty() ? 0.0f : sum / static_cast<float>(mSpeedHistory.size());
    // An average of 20 gives 20 / 4 + 2 = 7, and a vehicle at rest still gets 2.
    mPositionTolerance = average / 4.0f + 2.0f;
    // The snap distance follows the tolerance but has its own floor, kMinimumSnapDistance.
    SetSnapDistanceValue(mPositionTolerance > kMinimumSnapDistance ? mPositionTolerance
                                                                   : kMinimumSnapDistance);
    return average;
}

// Takes the chassis state first, because everything after it reads the stored position, velocity
// and mSpeed. Without a running vehicle only the base class step happens.
void KYNHavokVehiclePhysicsComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNHavokVehiclePhysicsComponent::Run");
    KYNBasePhysComponent::Run(timeMs, frameTime);
    PeHavokVehicleBase* vehicle = RunningVehicle();
    if (!CanBeInPhysicsWorld() || vehicle == nullptr)
    {
        return;
    }
    const hkpRigidBody& chassis = *vehicle->GetChassis();
    StorePosition(PeUtilities::ConvertHkVector4ToNiPoint3(chassis.getPosition()));
    NiQuaternion rotation = PeUtilities::ConvertHkQuaternionToNiQuaternion(chassis.getRotation());
    rotation.Normalize();
    StoreRotation(rotation);
    const NiPoint3 linear = PeUtilities::ConvertHkVector4ToNiPoint3(chassis.getLinearVelocity());
    SetLinearVelocityValue(linear);
    SetAngularVelocityValue(PeUtilities::ConvertHkVector4ToNiPoint3(chassis.getAngularVelocity()));
    mSpeed = linear.Length();
    mGameSpeed = mSpeed * kGameSpeedFactor;
    // Needs the mSpeed set just above, and must precede UpdateRemoteObject, which passes
    // mPositionTolerance on.
    UpdateSpeedWindow(mSpeed, timeMs);
    // Saved before the next line overwrites it, so that the previous and current values can be
    // compared.
    mPrevSkidFactor = mSkidFactor;
    mSkidFactor = vehicle->getAverageSkidEnergy();
    if (IsLocallyControlled())
    {
        UpdateControlledObject(frameTime);
    }
    else
    {
        UpdateRemoteObject(frameTime);
    }
    updateEffects();
    UpdateAudio(frameTime);
    syncAllWheels(frameTime);
    ClearServerStateReceived();
}

// Applies the locks, asks the driver for input, steps the controller and then reports what
// changed: the wheel lock to the owner and the gauges to the interface.
void KYNHavokVehiclePhysicsComponent::UpdateControlledObject(float dt)
{
    PerfProfileScope scope("UpdateControlledObject");
    PeHavokVehicleBase* vehicle = RunningVehicle();
    if (vehicle == nullptr)
    {
        return;
    }
    vehicle->GetVehicle()->sendCameraMessages = true;
    // Taken before either lock below can be set, so the test near the end sees the net change over
    // the whole step.
    const bool lockedBefore = vehicle->inputLocked;
    if (mSpeed < kSlowSpeed)
    {
        vehicle->setInputLock(true, true);
    }
    if (CheckUpsideDown() && CanWreck())
    {
        Wreck(mSpeed / 2.0f);
    }
    {
        PerfProfileScope input("Update input and actions");
        // Starts true so that a vehicle with locked input, which asks nobody, is still updated. If
        // the driver is asked and does not answer, both the input and the controller update are
        // skipped.
        bool answered = true;
        GameMsgWrapper<VehicleGetMovementInputValues> ask(mDriverID);
        if (!mInputLocked)
        {
            answered = SendToGameObjects(&Table(), ask);
        }
        if (answered)
        {
            const uint32_t now = GetKynFrameTimer().GetTimeMs();
            if (mInputLocked)
            {
                // Locked input counts as no input at all, and mLastInputMs is left alone, so the
                // parking delay keeps running.
                vehicle->setDriverInputDirect(0.0f, 0.0f, false, false, false);
            }
            else
            {
                const VehicleGetMovementInputValues& values = ask.msg;
                const bool idle = values.fInputStateX == 0.0f && values.fInputStateY == 0.0f &&
                                  !values.bPowerslide && !values.bBoost && !values.bReset;
                // With fewer than two wheels in contact the vehicle counts as active, which keeps
                // it from being parked in mid-air while the driver's hands are off.
                if (!idle || !AreWheelsSupported())
                {
                    mLastInputMs = now;
                }
                vehicle->updateDriverInput(dt, values.fInputStateX, values.fInputStateY, values.bPowerslide,
                                           values.bBoost, values.bReset);
            }
            // A lock already in place, such as the slow speed one above, is not replaced, because
            // this one passes false as its second argument.
            if (!vehicle->inputLocked && now - mLastInputMs > kParkingDelayMs)
            {
                vehicle->setInputLock(true, false);
            }
            vehicle->update();
        }
    }
    if (vehicle->inputLocked != lockedBefore && GetOwner() != nullptr)
    {
        VehicleSetWheelLockState lock;
        lock.bLocked = vehicle->inputLocked;
        lock.bExtraFriction = vehicle->lockReachesVehicle;
        GetOwner()->iSendMessage(lock);
    }
    // Only a change of the whole number is sent: going from 41.2 to 41.9 sends nothing, reaching
    // 42 does.
    const int32_t gauge = TruncatedGauge(mGameSpeed);
    if (gauge != mLastGaugeSpeed)
    {
        mLastGaugeSpeed = gauge;
        SendGauge("RaceGage", "mph", gauge);
    }
    if (vehicle->imagination != static_cast<float>(mLastGaugeImagination))
    {
        mLastGaugeImagination = TruncatedGauge(vehicle->imagination);
        // A tank of no size (a row or a script may set one) shows empty.
        const float tank = vehicle->imaginationTankSize;
        // The fill is a share of the tank times kGaugeScale, so 3 out of 6 shows half the scale.
        const double boost =
            tank != 0.0f ? static_cast<double>(mLastGaugeImagination) / tank * kGaugeScale : 0.0;
        // A tank size of NaN passes the test against zero, and the quotient is then NaN too; it is
        // shown as empty.
        SendGauge("RaceBoost", "boost", std::isfinite(boost) ? boost : 0.0);
    }
    SendMovePacket(true);
}

void KYNHavokVehiclePhysicsComponent::SendGauge(const char* service, const char* member, double value) const
{
    UISendMessage gauge;
    gauge.FromServiceName(service);
    gauge.args.GetOrCreateMember(member).SetNumber(value);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &gauge, KYN_MSG_SITE);
}

// Corrects local copies of the stored state, sends the owner the resulting position and rotation,
// then steps the controller with the remote driver's input.
void KYNHavokVehiclePhysicsComponent::UpdateRemoteObject(float dt)
{
    PerfProfileScope scope("UpdateRemoteObject");
    PeHavokVehicleBase* vehicle = RunningVehicle();
    if (vehicle == nullptr)
    {
        return;
    }
    vehicle->GetVehicle()->sendCameraMessages = false;
    NiPoint3 position = GetPosition();
    NiPoint3 velocity = GetLinearVelocity();
    NiPoint3 angular = GetAngularVelocity();
    NiQuaternion rotation = GetRotation();
    CorrectTowardServerState(dt, position, velocity, angular, rotation, mRotationTolerance,
                             mPositionTolerance, false);
    // Comes after the correction and before the messages, so that the height sent is the adjusted
    // one.
    PushPointAboveTerrain(&position, &velocity, position.y);
    if (KYNGameObject* owner = GetOwner())
    {
        SetPosition move;
        move.pos = position;
        move.bIgnoreDirtyFlags = true;
        owner->iSendMessage(move);
        SetRotation turn;
        turn.w = rotation.m_fW;
        turn.x = rotation.m_fX;
        turn.y = rotation.m_fY;
        turn.z = rotation.m_fZ;
        turn.bIgnoreDirtyFlags = true;
        owner->iSendMessage(turn);
    }
    // The input stays in force until another state is read, so a gap between packets holds the
    // last steering. The stream carries no reset button, hence the fixed false.
    vehicle->setDriverInputDirect(mRemoteInputX, mRemoteInputY, mRemotePowerslide, mRemoteBoost, false);
    vehicle->update();
}

bool KYNHavokVehiclePhysicsComponent::AreWheelsSupported() const
{
    return mVehicleBase != nullptr && mVehicleBase->GetWheelsInContact() >= 2;
}

// The second flag is in the stream only when the first says locked; a writer has to follow the
// same rule. A short stream leaves the lock as it was.
void KYNHavokVehiclePhysicsComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    KYNBasePhysComponent::Unserialize(stream, initialUpdate);
    bool locked = false;
    if (!stream.ReadBool(locked))
    {
        return;
    }
    bool extraFriction = true;
    if (locked && !stream.ReadBool(extraFriction))
    {
        return;
    }
    // Tested only after reading, so the bits are consumed even when there is no vehicle to lock or
    // it is driven locally.
    if (mVehicleBase != nullptr && !IsLocallyControlled())
    {
        mVehicleBase->setInputLock(locked, extraFriction);
    }
}

// Appends steer, throttle, boost and powerslide to the base state, the order in which
// ReadPhysicsState takes them.
void KYNHavokVehiclePhysicsComponent::WritePhysicsState(const PhysFrameStats& stats, BitStream& stream) const
{
    KYNBasePhysComponent::WritePhysicsState(stats, stream);
    // Before the controller exists the input is none, written all the same so that readers stay in step.
    const PeHavokVehicleBase* vehicle = mVehicleBase.get();
    stream.Write(vehicle != nullptr ? vehicle->GetSteerInput() : 0.0f);
    stream.Write(vehicle != nullptr ? vehicle->GetThrottleInput() : 0.0f);
    stream.Write(vehicle != nullptr && vehicle->GetBoostButton());
    stream.Write(vehicle != nullptr && vehicle->GetPowerslideButton());
}

bool KYNHavokVehiclePhysicsComponent::ReadPhysicsState(BitStream& stream, PhysFrameStats& stats) const
{
    if (!KYNBasePhysComponent::ReadPhysicsState(stream, stats))
    {
        return false;
    }
    // Read into locals first, so that a stream that ends early leaves the previous input whole.
    float steer = 0.0f;
    float throttle = 0.0f;
    bool boost = false;
    bool powerslide = false;
    if (!stream.Read(steer) || !stream.Read(throttle) || !stream.ReadBool(boost) ||
        !stream.ReadBool(powerslide))
    {
        return false;
    }
    // An input that is no number would make the kit's step no number: the last good one stays.
    if (std::isfinite(steer) && std::isfinite(throttle))
    {
        mRemoteInputX = steer;
        mRemoteInputY = throttle;
    }
    else
    {
        Shapes::LogNonFinite(GetOwner(), u"driver input");
    }
    // The buttons are taken even when the steer or throttle beside them was refused.
    mRemoteBoost = boost;
    mRemotePowerslide = powerslide;
    return true;
}

// Places each wheel object at the transform the kit computes for the wheel of the same index, so
// mWheelIDs must be in the kit's wheel order. The loop ends at the shorter of the two.
void KYNHavokVehiclePhysicsComponent::syncAllWheels(float)
{
    PerfProfileScope scope("syncAllWheels");
    PeHavokVehicleBase* vehicle = RunningVehicle();
    if (vehicle == nullptr)
    {
        return;
    }
    const PeHavokVehicleInstance& kit = *vehicle->GetVehicle();
    for (size_t i = 0; i < mWheelIDs.size() && i < static_cast<size_t>(kit.getNumWheels()); ++i)
    {
        hkVector4 position;
        hkQuaternion rotation;
        kit.calcCurrentWheelTransform(static_cast<int8_t>(i), position, rotation);
        GameMsgWrapper<SetPosition> move(mWheelIDs[i]);
        move.msg.pos = PeUtilities::ConvertHkVector4ToNiPoint3(position);
        SendToGameObjects(&Table(), move);
        const NiQuaternion turn = PeUtilities::ConvertHkQuaternionToNiQuaternion(rotation);
        GameMsgWrapper<SetRotation> spin(mWheelIDs[i]);
        spin.msg.w = turn.m_fW;
        spin.msg.x = turn.m_fX;
        spin.msg.y = turn.m_fY;
        spin.msg.z = turn.m_fZ;
        SendToGameObjects(&Table(), spin);
    }
}
