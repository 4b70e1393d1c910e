/*
 * Builds, places and tears down the physics side of a drivable car, and lists the messages it
 * registers for. LoadDataFromTemplate reads the tuning row and asks the resource manager for the
 * physics file. Once that file's rigid body is at hand, CreateAndSetupVehicle makes the controller
 * and the wheels, derives the speeds and wreck limits from the tuning, and creates the vehicle.
 * Startup and Shutdown bracket the time with an owner. mVehicleBase is null before the vehicle is
 * made, after a reload and after a failed creation, so methods that use it test it first.
 */
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"

#include "PhysicsComponentShapes.h"
#include "client/GetCfgDataMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/physics/HavokVehicleTuningTable.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeUtilities.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/physics/hkpRigidBody.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ApplyAngularImpulse.h"
#include "gamemessages/ApplyLinearImpulse.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/CollisionPointAdded.h"
#include "gamemessages/CollisionPointRemoved.h"
#include "gamemessages/Die.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetCurrentSpeed.h"
#include "gamemessages/GetIsSupported.h"
#include "gamemessages/GetPhysicsMotionState.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/NotifyVehicleOfRacingObject.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/Resurrect.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetGravityScale.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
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
#include "kynutil/KynAngles.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>

namespace Shapes = PhysicsComponentShapes;

namespace
{
constexpr const char16_t* kTable = HavokVehicleTuningTable::kTable;

} // namespace

// The messages in the order the component registers them; a member of the class reaches its handlers.
struct KYNHavokVehiclePhysicsComponent::Registrations
{
    // The length is left open here and fixed by the definition below, so code that needs the size
    // of the array has to come after that definition.
    static const MessageRegistration<KYNHavokVehiclePhysicsComponent> rows[];
};

// A row with a member pointer names its handler here, while a nullptr row gives only the message
// prototype. Startup and RegistrationOrder both read this table, so moving or adding a row changes
// both. The leading :: picks the message type where the class has a method of the same name, such
// as Die or Resurrect.
const MessageRegistration<KYNHavokVehiclePhysicsComponent>
    KYNHavokVehiclePhysicsComponent::Registrations::rows[] = {
        {&MessagePrototype<::Teleport>, nullptr},
        {&MessagePrototype<GetPlayerForward>, nullptr},
        {&MessagePrototype<SetRotation>, nullptr},
        {&MessagePrototype<SetPosition>, nullptr},
        {&MessagePrototype<SetLinearVelocity>, nullptr},
        {&MessagePrototype<SetAngularVelocity>, nullptr},
        {&MessagePrototype<ApplyLinearImpulse>, nullptr},
        {&MessagePrototype<ApplyAngularImpulse>, nullptr},
        {&MessagePrototype<::HKXLoaded>, nullptr},
        {&MessagePrototype<::Die>, nullptr},
        {&MessagePrototype<::Resurrect>, nullptr},
        {&MessagePrototype<SetGravityScale>, nullptr},
        {&MessagePrototype<SetPhysicsActiveState>, nullptr},
        {&MessagePrototype<SetCollisionGroup>, &KYNHavokVehiclePhysicsComponent::msgSetCollisionGroup},
        {&MessagePrototype<GetPhysicsMotionState>, nullptr},
        {&MessagePrototype<GetBoundingInfo>, nullptr},
        {&MessagePrototype<GetCollisionGroup>, nullptr},
        {&MessagePrototype<EnterStandbyMode>, &KYNHavokVehiclePhysicsComponent::msgEnterStandbyMode},
        {&MessagePrototype<LeaveStandbyMode>, &KYNHavokVehiclePhysicsComponent::msgLeaveStandbyMode},
        {&MessagePrototype<::ChangePossession>, nullptr},
        {&MessagePrototype<ActivatePhysics>, nullptr},
        {&MessagePrototype<FinishedLoadingScene>, nullptr},
        {&MessagePrototype<GetIsSupported>, nullptr},
        {&MessagePrototype<GetCurrentSpeed>, nullptr},
        {&MessagePrototype<VehicleGetDebugInfo>, &KYNHavokVehiclePhysicsComponent::msgVehicleGetDebugInfo},
        {&MessagePrototype<VehicleImaginationSetMax>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleImaginationSetMax},
        {&MessagePrototype<VehicleImaginationGetMax>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleImaginationGetMax},
        {&MessagePrototype<VehicleImaginationSetCurrent>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleImaginationSetCurrent},
        {&MessagePrototype<VehicleImaginationGetCurrent>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleImaginationGetCurrent},
        {&MessagePrototype<VehicleImaginationRefilTank>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleImaginationRefilTank},
        {&MessagePrototype<VehicleImaginationAdjust>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleImaginationAdjust},
        {&MessagePrototype<VehicleSetPowerslideMethod>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleSetPowerslideMethod},
        {&MessagePrototype<VehicleSetPowerslideLockWheels>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleSetPowerslideLockWheels},
        {&MessagePrototype<VehicleSkillCostGetCurrent>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleSkillCostGetCurrent},
        {&MessagePrototype<VehicleLockInput>, nullptr},
        {&MessagePrototype<VehicleUnlockInput>, nullptr},
        {&MessagePrototype<VehicleGetStateInfo>, nullptr},
        {&MessagePrototype<VehicleGetMaxGameSpeed>, nullptr},
        {&MessagePrototype<VehicleGetMaxGameSpeedWithBoost>, nullptr},
        {&MessagePrototype<::CollisionPointAdded>, nullptr},
        {&MessagePrototype<::CollisionPointRemoved>, nullptr},
        {&MessagePrototype<NotifyVehicleOfRacingObject>, nullptr},
        {&MessagePrototype<VehicleGetSpawnHeight>, nullptr},
        {&MessagePrototype<VehicleCanWreck>, nullptr},
        {&MessagePrototype<AddedtoWorld>, nullptr},
        {&MessagePrototype<VehicleDebugCollisions>, nullptr},
        {&MessagePrototype<VehicleApplyStatChange>,
         &KYNHavokVehiclePhysicsComponent::msgVehicleApplyStatChange},
};

// Taken from the same rows that Startup registers, so the reported order can't drift from the real
// one.
std::vector<int32_t> KYNHavokVehiclePhysicsComponent::RegistrationOrder()
{
    return RegisteredMessageIDs(Registrations::rows);
}

KYNHavokVehiclePhysicsComponent::KYNHavokVehiclePhysicsComponent(int32_t componentID,
                                                                 const NiPoint3& position, float rotationX,
                                                                 float rotationY, float rotationZ,
                                                                 float rotationW, KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, true, table)
{
    // ReadAudioSettings has no column for slot 0, so a reload never gives it a sound either.
    mTreadEvents[0] = Guid::NULL_GUID;
    SetMinMovePacketIntervalMs(kMovePacketIntervalMs);
    Activate();
}

KYNHavokVehiclePhysicsComponent::~KYNHavokVehiclePhysicsComponent()
{
    // The explicit resets fix the order of release, controller first and loaded physics data
    // second, whatever order the fields are declared in.
    mVehicleBase.reset();
    mLoadedPhysicsData.reset();
}

bool KYNHavokVehiclePhysicsComponent::LoadConfigData(const KynNameValue&)
{
    return true;
}

// Fills the tuning, the file name and the audio settings from the row keyed by the component ID,
// then requests the physics file. The return value says whether a file was asked for, not whether
// a vehicle exists: the controller dropped here comes back only through CreateAndSetupVehicle. A
// negative component ID skips the query and ends up in the same branch as a row that wasn't found.
bool KYNHavokVehiclePhysicsComponent::LoadDataFromTemplate(bool loadTable)
{
    // The controller reads the tuning set, which is read again below.
    mVehicleBase.reset();
    const TMapTableColumns* row = nullptr;
    if (GetComponentID() >= 0)
    {
        KYNMsg5001 ask;
        ask.tableName = kTable;
        ask.key = GetComponentID();
        ask.reload = loadTable;
        // The answer comes back inside the message itself, so ask.row is read straight after the
        // send. It stays a borrowed pointer and is used only within this call.
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE);
        row = ask.row;
    }
    const int32_t templateID = Shapes::OwnerTemplate(GetOwner());
    if (row != nullptr)
    {
        HavokVehicleTuningTable::Read(row, mTuning);
        // Cleared before the read so that a row without a file name can't go on using the name
        // from an earlier load.
        mHkxFilename.clear();
        GetDBValueWString(row, kTable, u"hkxFilename", mHkxFilename);
        ReadAudioSettings(row);
    }
    else
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n", templateID, kTable,
                            GetComponentID());
    }
    // This is the only case that makes the load fail. A missing row alone doesn't, because only a
    // found row clears the name: a component that already had one requests that file again.
    if (mHkxFilename.empty())
    {
        GetKynLogger().LogF(4, u"No HKX filename found for Object ZIM %d, vehicle won't finish loading",
                            templateID);
        return false;
    }
    RequestPhysicsFile();
    return true;
}

// Reads the sound events through one table of column and target pairs, then the two hit speeds,
// then the timers. To add a sound, add a pair to the table. The targets are pointers to this
// component's own fields, so the tables are built anew on each call.
void KYNHavokVehiclePhysicsComponent::ReadAudioSettings(const TMapTableColumns* row)
{
    struct EventColumn
    {
        const char16_t* column;
        Guid* event;
    };
    // The index into mTreadEvents is part of the data: the numbers skip 4, so a new column must be
    // given its slot by hand and not by its place in this list.
    const EventColumn events[] = {
        {u"AudioEventStart", &mStartEvent},
        {u"AudioEventEngine", &mEngineEvent},
        {u"AudioEventTreadConcrete", &mTreadEvents[1]},
        {u"AudioEventTreadSand", &mTreadEvents[2]},
        {u"AudioEventTreadWood", &mTreadEvents[3]},
        {u"AudioEventTreadPlastic", &mTreadEvents[5]},
        {u"AudioEventTreadGrass", &mTreadEvents[6]},
        {u"AudioEventTreadGravel", &mTreadEvents[7]},
        {u"AudioEventTreadMud", &mTreadEvents[8]},
        {u"AudioEventTreadWater", &mTreadEvents[9]},
        {u"AudioEventTreadSnow", &mTreadEvents[10]},
        {u"AudioEventTreadIce", &mTreadEvents[11]},
        {u"AudioEventTreadMetal", &mTreadEvents[12]},
        {u"AudioEventTreadLeaves", &mTreadEvents[13]},
        {u"AudioEventSkid", &mSkidEvent},
        {u"AudioEventLightHit", &mLightHitEvent},
        {u"AudioEventHeavyHit", &mHeavyHitEvent},
        {u"AudioEventLightLand", &mLightLandEvent},
        {u"AudioEventHeavyLand", &mHeavyLandEvent},
    };
    for (const EventColumn& column : events)
    {
        // A text that is no GUID leaves no sound, also where an earlier read had one.
        column.event->SetNull();
        std::string text;
        if (GetDBValueString(row, kTable, column.column, text))
        {
            column.event->Parse(text.c_str());
        }
    }
    GetDBValueFloat(row, kTable, u"AudioSpeedThresholdLightHit", mLightHitSpeed);
    GetDBValueFloat(row, kTable, u"AudioSpeedThresholdHeavyHit", mHeavyHitSpeed);
    struct TimerColumn
    {
        const char16_t* column;
        AudioTimer* timer;
    };
    const TimerColumn timers[] = {
        {u"AudioTimeoutLightHit", &mLightHitTimer},
        {u"AudioTimeoutHeavyHit", &mHeavyHitTimer},
        {u"AudioAirtimeForLightLand", &mLightLandTimer},
        {u"AudioAirtimeForHeavyLand", &mHeavyLandTimer},
    };
    for (const TimerColumn& column : timers)
    {
        // Declared inside the loop so that each timer starts from zero and can't inherit the
        // duration read for the one before it.
        float duration = 0.0f;
        GetDBValueFloat(row, kTable, column.column, duration);
        column.timer->SetDuration(duration);
    }
}

// Puts the folder in front of the name from the table, so "car.hkx" is requested as
// "physics/car.hkx". The request carries the owner's ID and the current position and rotation, at
// scale 1.
void KYNHavokVehiclePhysicsComponent::RequestPhysicsFile()
{
    ResMgrRequestResourceMsg request;
    Shapes::FillPhysicsRequest(request, Shapes::OwnerID(GetOwner()), u"physics/" + mHkxFilename,
                               GetPosition(), GetRotation(), 1.0f);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

// Returns false, leaving no new controller, when there is no rigid body, no physics world for the
// zone or no vehicle from the file. The steps depend on each other: the controller must exist
// before the powerslide settings and the tuning can be put into it, and both are in place before
// createVehicle runs.
bool KYNHavokVehiclePhysicsComponent::CreateAndSetupVehicle(PeRigidBodyBase* data)
{
    if (data == nullptr)
    {
        return false;
    }
    PeWorld* world = Shapes::ZoneWorld(Table());
    if (world == nullptr)
    {
        return false;
    }
    mVehicleBase = std::make_unique<PeHavokVehicleBase>(world, Shapes::OwnerID(GetOwner()));
    // Without force, wheels that already exist in the right number are kept, so building the
    // vehicle again after a reload doesn't replace them.
    CreateAllWheels(kWheelCount, false);

    GetCfgDataMsg config;
    // The defaults go into the message before it is sent, so that both keys have a value when they
    // are read back from it below.
    config.cfgData.SetInt32(u"POWERSLIDE_METHOD", 0);
    config.cfgData.SetBool(u"POWERSLIDE_LOCK_WHEELS", false);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    mVehicleBase->powerslideMethod = config.cfgData.GetInt32(u"POWERSLIDE_METHOD");
    mVehicleBase->powerslideLockWheels = config.cfgData.GetBool(u"POWERSLIDE_LOCK_WHEELS");

    // Has to follow the creation of the controller, because the tuning is passed on only if
    // mVehicleBase is set.
    DeriveFromTuning();
    if (mVehicleBase->createVehicle(PeUtilities::ConvertNiPoint3ToHkVector4(GetPosition()), data) == nullptr)
    {
        // Without a kit vehicle there is nothing to drive: the car stays as it was before the file came.
        GetKynLogger().LogF(3,
                            u"Object %lld: the racing car's vehicle could not be made from its physics file",
                            static_cast<long long>(Shapes::OwnerID(GetOwner())));
        mVehicleBase.reset();
        return false;
    }
    // createVehicle was given the position only, so the rotation is applied as a separate step
    // once the vehicle exists.
    mVehicleBase->setNiRotation(GetRotation());
    const hkpRigidBody* chassis = mVehicleBase->GetChassis();
    SetCollidable(chassis != nullptr ? chassis->getCollidable() : nullptr);
    ApplyDefaultDebuggerColor();
    return true;
}

// Works out the values the component keeps ready from the raw tuning, so it must run again
// whenever mTuning changes. It also works without a controller, in which case only the component's
// own fields are set.
void KYNHavokVehiclePhysicsComponent::DeriveFromTuning()
{
    const float maxSpeed = mTuning.GetFloat(u"fMaxSpeed");
    mSpawnHeight = mTuning.GetFloat(u"fSuspensionLength") + mTuning.GetFloat(u"fWheelRadius");
    SetGravityScaleValue(mTuning.GetFloat(u"fGravityScale"));
    mMaxGameSpeed = maxSpeed * kGameSpeedFactor;
    // The boost figure is a multiple of the normal top speed, so mMaxGameSpeed must be set first.
    // With a game speed of 40 and a boost of 1.5 the result is 60, unless kSpeedCap is lower.
    mMaxGameSpeedWithBoost =
        std::min(mTuning.GetFloat(u"fBoostTopSpeed") * mMaxGameSpeed, HavokVehicleTuningTable::kSpeedCap);
    mChassisCollisionGroup = mTuning.GetInt32(u"iChassisCollisionGroup");
    const float wreckBase = mTuning.GetFloat(u"fWreckSpeedBase");
    // The percentage moves the wreck speed from the base towards the top speed. With a base of 20,
    // a top speed of 100 and 50 percent it is 20 + 80 * 0.5 = 60; 0 percent gives the base itself
    // and 100 percent the top speed.
    mWreckSpeed = wreckBase + (maxSpeed - wreckBase) * (mTuning.GetFloat(u"fWreckSpeedPercent") * 0.01f);
    // Kept as a cosine so that contacts can be tested with plain dot products. A larger angle
    // gives a smaller value: 60 degrees becomes 0.5.
    mWreckCosMinAngle = std::cos(mTuning.GetFloat(u"fWreckMinAngle") * kRadiansPerDegree);
    if (mVehicleBase)
        mVehicleBase->setupVehicleConfig(&mTuning);
}

// Replaces the whole set of wheels: the old ones are deleted, then each new one gets an object ID,
// is loaded under it and is watched until its physics is ready. A negative count is ignored, and
// so is a count that already matches unless force is set. A count of zero just deletes the wheels.
void KYNHavokVehiclePhysicsComponent::CreateAllWheels(int32_t count, bool force)
{
    if (count < 0 || (mWheelIDs.size() == static_cast<size_t>(count) && !force))
    {
        return;
    }
    DeleteAllWheels();
    mWheelIDs.assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i)
    {
        KYNGetNewObjectIDMsg newID;
        newID.kind = 0;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
        // Stored as soon as it is known, so that DeleteAllWheels can find the wheel even if its
        // physics never reports ready.
        mWheelIDs[static_cast<size_t>(i)] = newID.newID;
        ResMgrLoadObjectMsg load;
        load.objectID = newID.newID;
        // Even slots are not all alike by accident of side: slots 0 and 2 take the front template
        // and the others the rear one, so in a set of four the rear wheels are 1 and 3.
        load.templateID = (i == 0 || i == 2) ? kFrontWheelTemplate : kRearWheelTemplate;
        load.flag1 = 0;
        Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
        if (GetOwner() != nullptr)
        {
            GetOwner()->sendNotificationRequest(
                newID.newID, PhysicsComponentReady::kID,
                KYNNotificationDelegate::Make(this,
                                              &KYNHavokVehiclePhysicsComponent::HandleWheelPhysicsReady));
        }
    }
}

// Runs once for each wheel: it sets the wheel's motion type and then cancels the request that led
// here. The delegate passed to the cancel is built from the same object and method as the one in
// CreateAllWheels, so the two must be changed together.
bool KYNHavokVehiclePhysicsComponent::HandleWheelPhysicsReady(KYNOBJID wheelID, GameMessageBase&)
{
    GameMsgWrapper<SetPhysicsMotionState> motion(wheelID);
    motion.msg.motionType = kWheelReadyMotionType;
    SendToGameObjects(&Table(), motion);
    if (GetOwner() != nullptr)
    {
        GetOwner()->sendNotificationCancel(
            wheelID, PhysicsComponentReady::kID,
            KYNNotificationDelegate::Make(this, &KYNHavokVehiclePhysicsComponent::HandleWheelPhysicsReady));
    }
    return true;
}

// Clears the list after sending the deletions, so a second call has nothing to delete and an ID is
// never sent twice.
void KYNHavokVehiclePhysicsComponent::DeleteAllWheels()
{
    for (KYNOBJID wheel : mWheelIDs)
    {
        DeleteObjectMsg remove;
        remove.objectID = wheel;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    }
    mWheelIDs.clear();
}

// The base class comes first because the lift and the registration work on a started component.
// The lift is tested before the controller, so the component's own position is raised even if
// there is no vehicle yet to move along with it.
void KYNHavokVehiclePhysicsComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    // A car made here starts on the ground below it, at its spawn height.
    if (LiftClientMadeObject(mSpawnHeight, true) && mVehicleBase != nullptr)
    {
        mVehicleBase->setNiPosition(GetPosition());
    }
    RegisterMessages(*this, Registrations::rows);
}

void KYNHavokVehiclePhysicsComponent::Shutdown()
{
    DeleteAllWheels();
    // Zero means that nobody is driving. Otherwise the driver gets back the control scheme saved
    // earlier and isn't left with the car's controls after the car is gone.
    if (mDriverID != 0)
    {
        SetControlScheme(mDriverID, mSavedControlScheme);
    }
    KYNBasePhysComponent::Shutdown();
}

// Addressed to the driver's object and not to the car, with the camera switched along with the
// scheme.
void KYNHavokVehiclePhysicsComponent::SetControlScheme(KYNOBJID driverID, int32_t scheme) const
{
    GameMsgWrapper<SetPlayerControlScheme> set(driverID);
    set.msg.iScheme = scheme;
    set.msg.bSwitchCam = true;
    SendToGameObjects(&Table(), set);
}

// Does nothing before the vehicle is made or after a failed creation, as does its counterpart
// below.
void KYNHavokVehiclePhysicsComponent::AddToPhysicsWorld()
{
    if (mVehicleBase != nullptr)
    {
        mVehicleBase->addToWorld();
    }
}

void KYNHavokVehiclePhysicsComponent::RemoveFromPhysicsWorld()
{
    if (mVehicleBase != nullptr)
    {
        mVehicleBase->removeFromWorld();
    }
}

// Gives the controller only when it, its vehicle and its chassis all exist, so a caller needs a
// single null check before using any of them. The pointer is borrowed: a reload through
// LoadDataFromTemplate destroys the object, so don't store it.
PeHavokVehicleBase* KYNHavokVehiclePhysicsComponent::RunningVehicle() const
{
    if (mVehicleBase == nullptr || mVehicleBase->GetVehicle() == nullptr ||
        mVehicleBase->GetChassis() == nullptr)
    {
        return nullptr;
    }
    return mVehicleBase.get();
}
