/*
 * Holds an object's transform, velocities and support state and keeps them in step with its
 * owner's messages and with the server. Run advances the clock, refreshes the local-space offset
 * and reports pending changes to the minimap. For sending, the last sent state is extrapolated and
 * a packet becomes due when the live state strays from it; for receiving, the server's state is
 * stored, extrapolated and approached through a corrected velocity. Both directions measure time
 * on the same millisecond clock and use the same gravity and ground queries.
 */
#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynui/UIMsg14123.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AllowLocalSpaceUpdate.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetAngularVelocity.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetGhostReferencePosition.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetLocalSpaceState.h"
#include "gamemessages/GetObjectDirectionVectors.h"
#include "gamemessages/GetPhysicsCollidable.h"
#include "gamemessages/GetPhysicsColorForDebug.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetUpVector.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/MoveObject.h"
#include "gamemessages/ObjectReportWindowClosed.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RequestInfoForPhysDebugger.h"
#include "gamemessages/RotateObject.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetLocalSpaceState.h"
#include "gamemessages/SetPhysicsColorForDebug.h"
#include "gamemessages/SetPhysicsTextAndStateForDebug.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetPositionToLocalPos.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynRandom.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>
#include <cmath>

namespace
{
const NiPoint3 kZero(0.0f, 0.0f, 0.0f);

// The quaternion turned by an angular velocity over t seconds, by the series the server integrates with.
NiQuaternion IntegrateQuaternion(const NiQuaternion& rotation, const NiPoint3& angularVelocity, float t)
{
    // The vector part stays the plain half-angle vector v instead of being scaled to a sine, so w
    // is the matching series for |v| * cot|v| and Normalize brings both to cosine and sine.
    // Example: 2 rad/s over 1 s gives |v| = 1, a = 0.405 and w = 0.642, which is cot(1) to three
    // digits.
    const NiPoint3 v = angularVelocity * (t * 0.5f);
    const float a = 0.4052847f * v.SqrLength();
    const float w = 1.0f - 0.822948f * a - 0.130529f * a * a - 0.044408f * a * a * a;
    NiQuaternion result = NiQuaternion(w, v.x, v.y, v.z) * rotation;
    result.Normalize();
    return result;
}

NiPoint3 ZAxis(const NiQuaternion& q)
{
    NiPoint3 axis;
    QuatGetZAxis(axis, q);
    return axis;
}

NiPoint3 XAxis(const NiQuaternion& q)
{
    NiPoint3 axis;
    QuatGetXAxis(axis, q);
    return axis;
}

NiPoint3 YAxis(const NiQuaternion& q)
{
    NiPoint3 axis;
    QuatGetYAxis(axis, q);
    return axis;
}

// Whole milliseconds of a clock in seconds, truncated; a clock past the 32-bit range wraps as the
// millisecond clocks of the frame loop do.
uint32_t ClockMilliseconds(float clock)
{
    const float ms = clock * 1000.0f;
    // Written as a negated comparison so that a clock that is not a number also gives 0.
    if (!(ms >= 0.0f))
    {
        return 0;
    }
    if (ms >= 4294967296.0f)
    {
        // Casting a float beyond the uint32 range is undefined in C++, so the remainder is taken
        // first.
        return static_cast<uint32_t>(std::fmod(static_cast<double>(ms), 4294967296.0));
    }
    return static_cast<uint32_t>(ms);
}

template <typename Message> bool RegisterPrototype(KYNComponent& component)
{
    // One prototype per message type, shared by all components; it is static because its address
    // is handed to the registration and must stay valid afterwards.
    static const Message prototype;
    component.RegisterMessage(&prototype, nullptr);
    return true;
}
} // namespace

// The rotation arrives as x, y, z, w, while NiQuaternion takes w first.
KYNBasePhysComponent::KYNBasePhysComponent(int32_t componentID, const NiPoint3& position, float rotationX,
                                           float rotationY, float rotationZ, float rotationW,
                                           bool answersTransformMessages, KYNInterfaceTable* table)
    : KYNComponent(componentID), mPosition(position), mRotation(rotationW, rotationX, rotationY, rotationZ),
      mAnswersTransformMessages(answersTransformMessages), mTable(table)
{
    // Both the sent and the server record start as the initial state, so the first comparison or
    // prediction has a real position and rotation to work from.
    mSentStats = GetCurrentStats();
    mServerStats = mSentStats;
    SnapshotSentStats(false);
}

KYNBasePhysComponent::~KYNBasePhysComponent() = default;

KYNInterfaceTable& KYNBasePhysComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// Gathers the live fields into the record form that is sent, compared and extrapolated. A field
// added to PhysFrameStats must be filled here too, or the sent state will carry its default.
PhysFrameStats KYNBasePhysComponent::GetCurrentStats() const
{
    PhysFrameStats stats;
    stats.position = mPosition;
    stats.rotation = mRotation;
    stats.linearVelocity = mLinearVelocity;
    stats.angularVelocity = mAngularVelocity;
    stats.supported = mSupported;
    stats.inLocalSpace = mInLocalSpace;
    stats.localSpaceObjectID = mLocalSpaceObjectID;
    stats.localPosition = mLocalPosition;
    stats.localLinearVelocity = mLocalLinearVelocity;
    return stats;
}

void KYNBasePhysComponent::GetDebuggerColor(int32_t& red, int32_t& green, int32_t& blue, int32_t& alpha) const
{
    red = mDebuggerColor[0];
    green = mDebuggerColor[1];
    blue = mDebuggerColor[2];
    alpha = mDebuggerColor[3];
}

bool KYNBasePhysComponent::LoadDataFromTemplate(bool)
{
    return true;
}

// A missing key leaves the current setting as it is, and so does a world state other than 0, 1 or
// 2. State 0 lets the object into the physics world; 1 and 2 keep it out.
bool KYNBasePhysComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"create_physics"))
    {
        mCreatePhysics = configData.GetBool(u"create_physics");
    }
    if (configData.HasKey(u"objectWorldState"))
    {
        const int32_t state = configData.GetInt32(u"objectWorldState");
        if (state == 0)
        {
            mKeptOutOfWorld = false;
        }
        else if (state == 1 || state == 2)
        {
            mKeptOutOfWorld = true;
        }
    }
    return false;
}

void KYNBasePhysComponent::WritePhysicsState(const PhysFrameStats& stats, BitStream& stream) const
{
    stats.Write(stream);
}

bool KYNBasePhysComponent::ReadPhysicsState(BitStream& stream, PhysFrameStats& stats) const
{
    return stats.Read(stream);
}

// True means the caller must drop the record. A value that is not a number fails each distance
// comparison and would spread through the sums into the position.
bool KYNBasePhysComponent::RefuseNonFinite(const PhysFrameStats& stats) const
{
    if (stats.IsFinite())
    {
        return false;
    }
    GetKynLogger().LogF(3,
                        u"Object %lld: replicated physics state holds a value that is not a number; dropped",
                        static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
    return true;
}

// Asks the game-object interface which object this client controls. Without an owner, or when
// nobody answers, the object counts as not controlled, so server states are then applied to it.
bool KYNBasePhysComponent::IsLocallyControlled() const
{
    if (GetOwner() == nullptr)
    {
        return false;
    }
    KYNMsg5006 controlled;
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE) &&
           controlled.controlledID == GetOwner()->GetObjectID();
}

// Reads a replicated state behind a presence bit. The first update places the object through
// messages to its owner, so that its other components take part; later updates go through
// ApplyServerState, which moves the object only when it is far off.
void KYNBasePhysComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    bool present = false;
    if (!stream.ReadBool(present) || !present)
    {
        return;
    }
    PhysFrameStats stats;
    // The state is read before the owner and control checks, so the stream has moved past it even
    // when the values are then ignored.
    if (!ReadPhysicsState(stream, stats) || RefuseNonFinite(stats) || GetOwner() == nullptr)
    {
        return;
    }
    // This client is authoritative for the object it controls.
    if (IsLocallyControlled())
    {
        return;
    }
    if (!initialUpdate)
    {
        // No look-ahead: the state is stored as it was received and extrapolated later.
        ApplyServerState(stats, 0.0f);
        return;
    }
    KYNGameObject& owner = *GetOwner();
    SetPosition position;
    position.pos = stats.position;
    owner.iSendMessage(position);
    SetRotation rotation;
    rotation.w = stats.rotation.m_fW;
    rotation.x = stats.rotation.m_fX;
    rotation.y = stats.rotation.m_fY;
    rotation.z = stats.rotation.m_fZ;
    owner.iSendMessage(rotation);
    SetLinearVelocity linear;
    linear.linVelocity = stats.linearVelocity;
    owner.iSendMessage(linear);
    SetAngularVelocity angular;
    angular.angVelocity = stats.angularVelocity;
    owner.iSendMessage(angular);
    SetLocalSpaceState local;
    local.bLocalSpaceState = stats.inLocalSpace;
    local.objIDLocalSpace = stats.localSpaceObjectID;
    local.localInitPos = stats.localPosition;
    local.localInitLinVel = stats.localLinearVelocity;
    owner.iSendMessage(local);
    // None of the messages above carries the support state, so it is set directly.
    mSupported = stats.supported;
}

void KYNBasePhysComponent::OnLeaveScope()
{
    // The flag makes a repeated leave harmless and tells Shutdown that the removal has already
    // been done.
    if (!mOutOfScope)
    {
        RemoveFromPhysicsWorld();
    }
    mOutOfScope = true;
}

void KYNBasePhysComponent::OnEnterScope()
{
    // Only undoes an earlier OnLeaveScope; entering without having left adds nothing to the world.
    if (!mOutOfScope)
    {
        return;
    }
    mOutOfScope = false;
    // Being back in scope is not enough: an object that the configuration keeps out must stay out.
    if (CanBeInPhysicsWorld())
    {
        AddToPhysicsWorld();
    }
}

void KYNBasePhysComponent::Startup(KYNGameObject* owner)
{
    // The base class comes first because the steps below work with the owner.
    KYNComponent::Startup(owner);
    // Template data is loaded before the world check, so the check can take it into account.
    LoadDataFromTemplate(false);
    if (!CanBeInPhysicsWorld())
    {
        RemoveFromPhysicsWorld();
    }
    // A component that does not answer transform messages leaves them to another component of the
    // same object; Run then asks the owner for those values instead of using its own fields.
    if (mAnswersTransformMessages)
    {
        RegisterPrototype<::GetPosition>(*this);
        RegisterPrototype<::GetRotation>(*this);
        RegisterPrototype<::GetLinearVelocity>(*this);
        RegisterPrototype<::GetAngularVelocity>(*this);
        RegisterPrototype<GetUpVector>(*this);
        RegisterPrototype<GetObjectDirectionVectors>(*this);
        RegisterPrototype<MoveObject>(*this);
        RegisterPrototype<RotateObject>(*this);
        RegisterPrototype<GetGhostReferencePosition>(*this);
        if (KYNLevel::IsQMActive())
        {
            RegisterPrototype<QMAttributesPush>(*this);
            RegisterPrototype<QMAttributesPull>(*this);
            RegisterPrototype<QMControlsPull>(*this);
        }
        RegisterPrototype<GetPhysicsCollidable>(*this);
        RegisterPrototype<GetPhysicsColorForDebug>(*this);
        RegisterPrototype<SetPhysicsColorForDebug>(*this);
        RegisterPrototype<SetPhysicsTextAndStateForDebug>(*this);
        RegisterPrototype<RequestInfoForPhysDebugger>(*this);
        RegisterPrototype<ObjectReportWindowClosed>(*this);
    }
    // These three are registered in either case, since they do not depend on who answers for the
    // transform.
    RegisterPrototype<GetConfigData>(*this);
    RegisterPrototype<SetPositionToLocalPos>(*this);
    RegisterPrototype<SetRegistrationForUIUpdate>(*this);
}

// Asks another object for its position and velocity. The result tells only whether the position
// was answered; both outputs are written regardless, with the message's initial values when there
// was no answer.
bool KYNBasePhysComponent::AskTransform(KYNOBJID objectID, NiPoint3& position, NiPoint3& velocity) const
{
    GameMsgWrapper<::GetPosition> where(objectID);
    const bool answered = SendToGameObjects(&Table(), where);
    GameMsgWrapper<::GetLinearVelocity> speed(objectID);
    SendToGameObjects(&Table(), speed);
    position = where.msg.pos;
    velocity = speed.msg.linVelocity;
    return answered;
}

// Sends one message for position and rotation together and clears the pending flags it has served.
// A removal carries neither change and leaves the flags alone.
void KYNBasePhysComponent::SendMinimapUpdate(bool remove)
{
    UIMsg14123 minimap;
    minimap.objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    minimap.iconState = mMinimapObjectType;
    minimap.remove = remove;
    if (!remove && mMinimapPositionUpdatePending)
    {
        // Only the fact of a move is reported, without coordinates, whereas a rotation change
        // carries the whole quaternion.
        minimap.positionChanged = true;
        mMinimapPositionUpdatePending = false;
    }
    if (!remove && mMinimapRotationUpdatePending)
    {
        minimap.rotationChanged = true;
        minimap.rotationW = mRotation.m_fW;
        minimap.rotationX = mRotation.m_fX;
        minimap.rotationY = mRotation.m_fY;
        minimap.rotationZ = mRotation.m_fZ;
        mMinimapRotationUpdatePending = false;
    }
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &minimap, KYN_MSG_SITE);
}

void KYNBasePhysComponent::Run(uint32_t, float frameTime)
{
    mClock += frameTime;
    // Derived from the running clock each frame instead of adding up truncated frame times, so the
    // lost fractions do not accumulate. Example: 1.2345 s gives 1234 ms.
    mClockMs = ClockMilliseconds(mClock);
    if (GetOwner() == nullptr)
    {
        return;
    }
    if (mInLocalSpace)
    {
        NiPoint3 carrierPosition;
        NiPoint3 carrierVelocity;
        // The offset is a plain difference in world axes; the carrier's rotation plays no part.
        // Example: an object at (12, 0, 5) on a carrier at (10, 0, 5) has the local position (2,
        // 0, 0). msgSetPositionToLocalPos adds the carrier back on.
        AskTransform(mLocalSpaceObjectID, carrierPosition, carrierVelocity);
        mLocalPosition = mPosition - carrierPosition;
        mLocalLinearVelocity = mLinearVelocity - carrierVelocity;
    }
    else if (!mAnswersTransformMessages)
    {
        ::GetPosition where;
        GetOwner()->iSendMessage(where);
        ::GetLinearVelocity speed;
        GetOwner()->iSendMessage(speed);
        // Outside a local space these two fields hold the object's world position and velocity, as
        // the answering component reports them.
        mLocalPosition = where.pos;
        mLocalLinearVelocity = speed.linVelocity;
    }
    // However often the object moved during the frame, the minimap gets at most one message from
    // here.
    if (mMinimapPositionUpdatePending || mMinimapRotationUpdatePending)
    {
        SendMinimapUpdate(false);
    }
    ProcessDebuggerText();
}

uint32_t KYNBasePhysComponent::GetClockMs() const
{
    // A resting component is not run, so the stored milliseconds are stale and are derived from
    // the clock instead.
    return IsResting() ? ClockMilliseconds(GetClock()) : mClockMs;
}

// Refuses to rest while something still needs attention: a local-space offset to refresh,
// transform values to fetch from another component, a waiting minimap update, debugger text or a
// received server state. Anything new that Run must do each frame needs a condition here, or it
// will stop while the component rests.
bool KYNBasePhysComponent::RestWithClock(uint64_t (*wakeCount)(), uint64_t seenCount)
{
    if (GetOwner() == nullptr || mInLocalSpace || !mAnswersTransformMessages ||
        mMinimapPositionUpdatePending || mMinimapRotationUpdatePending || mDebuggerTextEnabled ||
        mServerStateReceived)
    {
        return false;
    }
    return Rest(wakeCount, seenCount, &mClock);
}

// Names the messages that iSendMessage answers purely from the stored transform, without changing
// the component or needing its clock.
bool KYNBasePhysComponent::IsTransformQuery(int32_t messageID)
{
    switch (messageID)
    {
    case ::GetPosition::kID:
    case ::GetRotation::kID:
    case ::GetLinearVelocity::kID:
    case ::GetAngularVelocity::kID:
    case GetUpVector::kID:
    case GetObjectDirectionVectors::kID:
        return true;
    default:
        return false;
    }
}

// Both clocks are set together; with old milliseconds, the ages of the sent and server states
// would come out wrong until the next Run.
void KYNBasePhysComponent::ResumeFromRest(float clock)
{
    mClock = clock;
    mClockMs = ClockMilliseconds(mClock);
}

void KYNBasePhysComponent::Shutdown()
{
    // An object that is out of scope has already been taken out of the world by OnLeaveScope.
    if (!mOutOfScope)
    {
        RemoveFromPhysicsWorld();
    }
    // Sent before the base class shuts down, because the message needs the owner's object ID.
    if (mSendsMinimapPositionUpdates || mSendsMinimapRotationUpdates)
    {
        SendMinimapUpdate(true);
    }
    KYNComponent::Shutdown();
}

void KYNBasePhysComponent::StorePosition(const NiPoint3& position)
{
    // The comparison must come before the assignment. A change is noted only when the minimap has
    // registered for it and this component answers for the transform.
    if (mSendsMinimapPositionUpdates && mAnswersTransformMessages && position != mPosition)
    {
        mMinimapPositionUpdatePending = true;
    }
    mPosition = position;
}

void KYNBasePhysComponent::StoreRotation(const NiQuaternion& rotation)
{
    // Compared component by component, so a quaternion and its negation count as a change although
    // they describe the same rotation.
    if (mSendsMinimapRotationUpdates && mAnswersTransformMessages &&
        (rotation.m_fW != mRotation.m_fW || rotation.m_fX != mRotation.m_fX ||
         rotation.m_fY != mRotation.m_fY || rotation.m_fZ != mRotation.m_fZ))
    {
        mMinimapRotationUpdatePending = true;
    }
    mRotation = rotation;
}

// Takes one of the four transform setters into the stored state. True means a new value was stored
// and the caller still has to pass it to its physics body; false covers an unchanged value, a
// refused rotation and any other message.
bool KYNBasePhysComponent::StoreTransformMessage(GameMessageBase& message)
{
    bool ignoreDirtyFlags = true;
    switch (message.messageID)
    {
    case ::SetPosition::kID:
    {
        const auto& move = static_cast<const ::SetPosition&>(message);
        if (move.pos == mPosition)
        {
            return false;
        }
        StorePosition(move.pos);
        ignoreDirtyFlags = move.bIgnoreDirtyFlags;
        break;
    }
    case ::SetRotation::kID:
    {
        const auto& turn = static_cast<const ::SetRotation&>(message);
        NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
        // The equality test comes before the length test, so a repeated rotation returns early
        // without a root or a log line.
        if (rotation == mRotation)
        {
            return false;
        }
        // A quaternion without a length would normalise to no number and turn the body into nowhere.
        const float length = std::sqrt(NiQuaternion::Dot(rotation, rotation));
        if (!std::isfinite(length) || !(length > 0.0f))
        {
            GetKynLogger().LogF(
                3, u"Object %lld: rotation without a length refused",
                static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
            return false;
        }
        rotation.Normalize();
        StoreRotation(rotation);
        ignoreDirtyFlags = turn.bIgnoreDirtyFlags;
        break;
    }
    case ::SetLinearVelocity::kID:
    {
        const auto& speed = static_cast<const ::SetLinearVelocity&>(message);
        if (speed.linVelocity == mLinearVelocity)
        {
            return false;
        }
        mLinearVelocity = speed.linVelocity;
        ignoreDirtyFlags = speed.bIgnoreDirtyFlags;
        break;
    }
    case ::SetAngularVelocity::kID:
    {
        const auto& spin = static_cast<const ::SetAngularVelocity&>(message);
        if (spin.angVelocity == mAngularVelocity)
        {
            return false;
        }
        mAngularVelocity = spin.angVelocity;
        ignoreDirtyFlags = spin.bIgnoreDirtyFlags;
        break;
    }
    default:
        return false;
    }
    // Makes the new state the baseline of CompareCurrentStatsToExpectedStats, so the set value
    // does not itself count as a deviation. Setters that ignore the dirty flags leave the baseline
    // where it was.
    if (!ignoreDirtyFlags)
    {
        SnapshotSentStats(false);
    }
    return true;
}

bool KYNBasePhysComponent::LiftClientMadeObject(float height, bool useGeometry)
{
    const auto id = static_cast<uint64_t>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0);
    // Tests the top 18 bits of the 64-bit ID, which must match exactly, while the 14 bits below
    // them are free. Example: an upper half of 0x04001234 passes and 0x04004000 does not.
    if (((id >> 32) & 0xFFFFC000u) != 0x04000000u)
    {
        return false;
    }
    NiPoint3 position = mPosition;
    float ground = position.y;
    // Only an object below the ground is moved; one on or above it stays. Example: at y = 3 with
    // ground at 5 and a height of 1, the object is put at y = 6.
    if (!GetGroundHeight(position.x, position.y, position.z, useGeometry, false, ground) ||
        !(ground > position.y))
    {
        return false;
    }
    position.y = ground + height;
    StorePosition(position);
    return true;
}

// Leaving a local space keeps the last carrier's ID; only entering one replaces it.
void KYNBasePhysComponent::SetLocalSpaceObject(bool inLocalSpace, KYNOBJID objectID)
{
    if (inLocalSpace)
    {
        mLocalSpaceObjectID = objectID;
    }
    mInLocalSpace = inLocalSpace;
}

// The reverse of what Run does with the offset: the world state is the stored local state plus the
// carrier's present one. Example: a local position of (2, 0, 0) on a carrier now at (20, 0, 5)
// gives (22, 0, 5). Without bForceLocalState the last known carrier is used.
bool KYNBasePhysComponent::msgSetPositionToLocalPos(GameMessageBase& message)
{
    auto& request = static_cast<SetPositionToLocalPos&>(message);
    if (GetOwner() == nullptr)
    {
        return true;
    }
    if (request.bForceLocalState)
    {
        SetLocalSpaceObject(true, request.objIDLocalSpace);
    }
    NiPoint3 carrierPosition;
    NiPoint3 carrierVelocity;
    AskTransform(mLocalSpaceObjectID, carrierPosition, carrierVelocity);
    SetPosition position;
    position.pos = mLocalPosition + carrierPosition;
    // Sent through the owner instead of being stored here, so whichever components handle these
    // setters take them in. The release for further local-space updates follows once position and
    // velocity are both set.
    GetOwner()->iSendMessage(position);
    SetLinearVelocity velocity;
    velocity.linVelocity = mLocalLinearVelocity + carrierVelocity;
    GetOwner()->iSendMessage(velocity);
    AllowLocalSpaceUpdate allow;
    GetOwner()->iSendMessage(allow);
    return true;
}

// Reads and writes the position through the owner, so it also works when another component answers
// for the transform. The offset is added in world axes, whatever way the object faces.
bool KYNBasePhysComponent::msgMoveObject(GameMessageBase& message)
{
    if (GetOwner() == nullptr)
    {
        return false;
    }
    ::GetPosition where;
    GetOwner()->iSendMessage(where);
    SetPosition position;
    position.pos = where.pos + static_cast<MoveObject&>(message).offset;
    GetOwner()->iSendMessage(position);
    return true;
}

bool KYNBasePhysComponent::msgRotateObject(GameMessageBase& message)
{
    if (GetOwner() == nullptr)
    {
        return false;
    }
    ::GetRotation current;
    GetOwner()->iSendMessage(current);
    NiMatrix3 currentMatrix;
    NiQuaternion(current.w, current.x, current.y, current.z).ToRotation(currentMatrix);
    const NiPoint3& angles = static_cast<RotateObject&>(message).rotation;
    NiMatrix3 euler;
    euler.FromEulerAnglesXYZ(angles.x, angles.y, angles.z);
    NiQuaternion turned;
    // Matrix products do not commute: the new angles stand to the left of the current rotation,
    // and swapping the two would turn the object about different axes.
    turned.FromRotation(euler * currentMatrix);
    // Takes out the rounding left by the trip through matrices before the rotation is handed on.
    turned.Normalize();
    SetRotation rotation;
    rotation.w = turned.m_fW;
    rotation.x = turned.m_fX;
    rotation.y = turned.m_fY;
    rotation.z = turned.m_fZ;
    GetOwner()->iSendMessage(rotation);
    return true;
}

// Answers queries straight from the stored fields and hands the rest to handlers or, for unknown
// messages, to the base class. The setters for position, rotation and velocity are not among the
// cases; StoreTransformMessage is the place that stores them.
bool KYNBasePhysComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ::GetPosition::kID:
        static_cast<::GetPosition&>(message).pos = mPosition;
        return true;
    case ::GetRotation::kID:
    {
        auto& rotation = static_cast<::GetRotation&>(message);
        rotation.w = mRotation.m_fW;
        rotation.x = mRotation.m_fX;
        rotation.y = mRotation.m_fY;
        rotation.z = mRotation.m_fZ;
        return true;
    }
    case ::GetLinearVelocity::kID:
        static_cast<::GetLinearVelocity&>(message).linVelocity = mLinearVelocity;
        return true;
    case ::GetAngularVelocity::kID:
        static_cast<::GetAngularVelocity&>(message).angVelocity = mAngularVelocity;
        return true;
    case GetUpVector::kID:
        static_cast<GetUpVector&>(message).niUpVector = YAxis(mRotation);
        return true;
    case GetObjectDirectionVectors::kID:
    {
        auto& directions = static_cast<GetObjectDirectionVectors&>(message);
        // Local z is forward, y is up and x is left. Only these three are computed from the
        // rotation; their opposites are negated copies.
        directions.forward = ZAxis(mRotation);
        directions.backward = -directions.forward;
        directions.up = YAxis(mRotation);
        directions.down = -directions.up;
        directions.left = XAxis(mRotation);
        directions.right = -directions.left;
        return true;
    }
    case MoveObject::kID:
        msgMoveObject(message);
        return true;
    case RotateObject::kID:
        msgRotateObject(message);
        return true;
    case GetGhostReferencePosition::kID:
        static_cast<GetGhostReferencePosition&>(message).pos = GetPhysicsPosition();
        return true;
    case QMAttributesPush::kID:
        return msgQMAttributesPush(message);
    case QMAttributesPull::kID:
        return msgQMAttributesPull(message);
    case QMControlsPull::kID:
        return msgQMControlsPull(message);
    case GetPhysicsCollidable::kID:
        static_cast<GetPhysicsCollidable&>(message).collidablePtr =
            const_cast<void*>(static_cast<const void*>(mCollidable));
        return true;
    case GetPhysicsColorForDebug::kID:
    case SetPhysicsColorForDebug::kID:
    case SetPhysicsTextAndStateForDebug::kID:
    case RequestInfoForPhysDebugger::kID:
    case ObjectReportWindowClosed::kID:
        HandleDebuggerColorRequest(message);
        return true;
    case GetConfigData::kID:
    {
        AddTransformConfig(static_cast<GetConfigData&>(message).configData, mPosition, mRotation);
        return true;
    }
    case SetPositionToLocalPos::kID:
        return msgSetPositionToLocalPos(message);
    case SetRegistrationForUIUpdate::kID:
    {
        const auto& registration = static_cast<SetRegistrationForUIUpdate&>(message);
        // Registering also marks an update as pending, so the minimap gets the present state on
        // the next Run without waiting for a move. Unregistering clears a waiting update along
        // with the registration.
        if (registration.eEventType == UIUpdateEventType::POSITION_CHANGE)
        {
            mSendsMinimapPositionUpdates = registration.bRegister;
            mMinimapPositionUpdatePending = registration.bRegister;
            mMinimapObjectType = registration.iMinimapObjType;
        }
        else if (registration.eEventType == UIUpdateEventType::ROTATION_CHANGE)
        {
            mSendsMinimapRotationUpdates = registration.bRegister;
            mMinimapRotationUpdatePending = registration.bRegister;
            mMinimapObjectType = registration.iMinimapObjType;
        }
        return true;
    }
    case SetLocalSpaceState::kID:
    {
        const auto& state = static_cast<SetLocalSpaceState&>(message);
        // The carrier is set along with the offset given by the sender; while the object stays in
        // the local space, the next Run recomputes that offset from the world positions.
        SetLocalSpaceObject(state.bLocalSpaceState, state.objIDLocalSpace);
        mLocalPosition = state.localInitPos;
        mLocalLinearVelocity = state.localInitLinVel;
        return true;
    }
    case GetLocalSpaceState::kID:
    {
        auto& state = static_cast<GetLocalSpaceState&>(message);
        state.bLocalSpaceState = mInLocalSpace;
        state.bLocalSpacePos = mLocalPosition;
        state.bLocalSpaceLinVel = mLocalLinearVelocity;
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

NiPoint3 KYNBasePhysComponent::GetWorldGravity() const
{
    PhysicsGetGravityMsg gravity;
    gravity.worldIndex = 0;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &gravity, KYN_MSG_SITE))
    {
        // Without an answer from the physics interface there is no gravity, and predictions run in
        // a straight line.
        return kZero;
    }
    return gravity.gravity;
}

// Finds the ground near a point in world 0. The output is written only on success, so the caller's
// initial value survives a failed query.
bool KYNBasePhysComponent::GetGroundHeight(float x, float y, float z, bool useGeometry, bool fromHigh,
                                           float& ground) const
{
    PhysicsGetHeightMsg height;
    height.worldIndex = 0;
    height.x = x;
    height.y = y;
    // The message uses y both ways: it carries the starting height in and the ground height out.
    // An answer that is not finite means that no ground was found.
    height.z = z;
    height.useRay = useGeometry;
    height.fromHigh = fromHigh;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE) ||
        !std::isfinite(height.y))
    {
        return false;
    }
    ground = height.y;
    return true;
}

// Lifts a point that lies less than the clearance above the ground and returns true only if it did
// so. The velocity may be null; otherwise just its downward part is removed, so an object that is
// already rising keeps rising.
bool KYNBasePhysComponent::PushPointAboveTerrain(NiPoint3* point, NiPoint3* velocity, float referenceHeight)
{
    if (point == nullptr)
    {
        return false;
    }
    // Without a physics interface to answer there is no ground to keep above.
    float ground = 0.0f;
    // Searches from the higher of the point and the reference height. A predicted point may have
    // fallen through the floor, and a search from down there could miss the ground it started
    // above.
    if (!GetGroundHeight(point->x, std::max(point->y, referenceHeight), point->z, true, false, ground))
    {
        return false;
    }
    if (!(point->y < ground + kTerrainClearance))
    {
        return false;
    }
    point->y = ground + kTerrainClearance;
    if (velocity != nullptr && velocity->y < 0.0f)
    {
        velocity->y = 0.0f;
    }
    return true;
}

// Sets the state and time from which later deviations are measured. The server's record is used
// only on request and only when it holds a position; otherwise the live state is taken.
void KYNBasePhysComponent::SnapshotSentStats(bool fromServer)
{
    mSentStatsTime = mClockMs;
    if (fromServer && PhysFrameStats::IsPresent(mServerStats.position))
    {
        mSentStats = mServerStats;
    }
    else
    {
        mSentStats = GetCurrentStats();
    }
}

// Decides whether the last sent state still describes the object well enough. It extrapolates that
// state to now, as a receiver would, and compares the result with the live state, cheap tests
// first. When an update is needed, the live state becomes the new baseline at once, and
// SendMovePacket sends exactly that record.
bool KYNBasePhysComponent::CompareCurrentStatsToExpectedStats()
{
    if (mOutOfScope)
    {
        return true;
    }
    // A time of 0 stands for no snapshot since the clock began to run, which makes an update due.
    bool need = mSentStatsTime == 0;
    if (!need)
    {
        // The unsigned difference stays right when the millisecond clock wraps. Example: sent at
        // 4294967000 and now at 200 gives 496 ms.
        const float elapsed = static_cast<float>(mClockMs - mSentStatsTime) / 1000.0f;
        float interval = mLinearVelocity == kZero ? kHeartbeatAtRest : kHeartbeatMoving;
        // A random part from 0 up to the full jitter spreads the heartbeats of many objects over
        // time. It is drawn anew on each call, so the heartbeat falls due on the first call whose
        // draw fits into the elapsed time.
        interval += kHeartbeatJitter *
                    static_cast<float>(static_cast<double>(KynRandom::Get().Draw()) / 4294967296.0);
        need = interval <= elapsed;
        if (!need)
        {
            // A supported object rests on something, so gravity is left out of its prediction.
            const NiPoint3 acceleration = mSentStats.supported ? kZero : GetWorldGravity() * mGravityScale;
            const NiPoint3 sentVelocity = mSentStats.linearVelocity * mVelocityScale;
            // Position plus velocity times time plus half the acceleration times time squared.
            // Example: from y = 10 with a vertical speed of 4 and an acceleration of -10, half a
            // second gives 10 + 2 - 1.25 = 10.75 and a speed of -1.
            NiPoint3 predicted =
                mSentStats.position + sentVelocity * elapsed + acceleration * (0.5f * elapsed * elapsed);
            NiPoint3 predictedVelocity = sentVelocity + acceleration * elapsed;
            PushPointAboveTerrain(&predicted, &predictedVelocity, mSentStats.position.y);
            // Sideways error is measured as a distance in the ground plane and height on its own,
            // each against the same tolerance. Squares are compared to avoid the root.
            const float dx = predicted.x - mPosition.x;
            const float dz = predicted.z - mPosition.z;
            need =
                mSupported != mSentStats.supported || mInLocalSpace != mSentStats.inLocalSpace ||
                dx * dx + dz * dz > kPositionTolerance * kPositionTolerance ||
                std::fabs(predicted.y - mPosition.y) > kPositionTolerance ||
                (predictedVelocity - mLinearVelocity).SqrLength() > kVelocityTolerance * kVelocityTolerance;
            if (!need)
            {
                const NiQuaternion predictedRotation =
                    mSentStats.angularVelocity.SqrLength() > kRestVelocitySquared
                        ? IntegrateQuaternion(mSentStats.rotation, mSentStats.angularVelocity, elapsed)
                        : mSentStats.rotation;
                // The dot product of two unit axes is 1 when they agree and falls as they part.
                // Two axes are enough, because the third follows from them, and the sign of the
                // quaternions does not matter.
                need = ZAxis(predictedRotation).Dot(ZAxis(mRotation)) < kRotationTolerance ||
                       XAxis(predictedRotation).Dot(XAxis(mRotation)) < kRotationTolerance;
            }
        }
    }
    if (need)
    {
        SnapshotSentStats(false);
    }
    return need;
}

// Sends a move packet when one is due and the minimum interval has passed. Forcing skips the
// comparison but not the interval. A packet held back stays pending and goes out on a later call,
// even if the object no longer deviates by then.
bool KYNBasePhysComponent::SendMovePacket(bool force)
{
    if (force)
    {
        mMovePacketPending = true;
        SnapshotSentStats(false);
    }
    else if (CompareCurrentStatsToExpectedStats())
    {
        mMovePacketPending = true;
    }
    if (!mMovePacketPending || mClockMs - mLastMovePacketTime < mMinMovePacketIntervalMs)
    {
        return false;
    }
    mMovePacketPending = false;
    mLastMovePacketTime = mClockMs;
    BitStream packet;
    packet.Write(kWorldConnectionType);
    packet.Write(kMovePacketID);
    packet.Write(static_cast<uint8_t>(0));
    // Writes the sent record and not the live fields, so the receiver starts from the same state
    // that the next comparison extrapolates.
    WritePhysicsState(mSentStats, packet);
    NetworkSendPacketMsg send;
    // Points into the local stream, which lives only until this method returns.
    send.packet = packet.GetData();
    send.length = static_cast<int32_t>(packet.GetNumberOfBytesUsed());
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &send, KYN_MSG_SITE);
    return true;
}

// Takes in a state from the server. A large error is corrected at once by setting the transform; a
// smaller one is left for CorrectTowardServerState to close. The record is kept even without an
// owner, and a positive look-ahead moves it forward in time.
void KYNBasePhysComponent::ApplyServerState(const PhysFrameStats& stats, float lookAhead)
{
    mServerStatsTime = mClockMs;
    // The arrival time is kept apart from the state's own time: a committed correction advances
    // the latter, while the age limit in PredictFrameStats must still count from the real arrival.
    mServerStatsArrivalTime = mClockMs;
    mServerStateReceived = true;
    // Saved before the record is overwritten, so that an invalid rotation can be replaced by the
    // last stored one.
    const NiQuaternion previousRotation = mServerStats.rotation;
    const bool validRotation = IsValidQuat(stats.rotation);
    mServerStats = stats;
    if (!validRotation)
    {
        mServerStats.rotation = previousRotation;
    }
    // Cleans out tiny velocities in the stored record only, so predictions do not creep; the
    // message below carries the velocity as received.
    if (mServerStats.linearVelocity.SqrLength() < kRestVelocitySquared)
    {
        mServerStats.linearVelocity = kZero;
    }
    KYNGameObject* owner = GetOwner();
    if (owner != nullptr)
    {
        if ((stats.position - mPosition).SqrLength() > mSnapDistance * mSnapDistance)
        {
            SetPosition position;
            position.pos = stats.position;
            // Keeps a correction by the server from resetting the baseline of the sent state in
            // StoreTransformMessage.
            position.bIgnoreDirtyFlags = true;
            owner->iSendMessage(position);
            // A rotation that is not a unit quaternion would turn the body into nonsense: keep the current
            // one.
            if (validRotation)
            {
                SetRotation rotation;
                rotation.w = stats.rotation.m_fW;
                rotation.x = stats.rotation.m_fX;
                rotation.y = stats.rotation.m_fY;
                rotation.z = stats.rotation.m_fZ;
                rotation.bIgnoreDirtyFlags = true;
                owner->iSendMessage(rotation);
            }
            SetAngularVelocity angular;
            angular.angVelocity = stats.angularVelocity;
            angular.bIgnoreDirtyFlags = true;
            owner->iSendMessage(angular);
        }
        // Sent in either case, because an object within the snap distance should still move at the
        // server's speed.
        SetLinearVelocity linear;
        linear.linVelocity = stats.linearVelocity;
        linear.bIgnoreDirtyFlags = true;
        owner->iSendMessage(linear);
    }
    mSupported = stats.supported;
    mInLocalSpace = stats.inLocalSpace;
    if (mInLocalSpace)
    {
        mLocalSpaceObjectID = stats.localSpaceObjectID;
        mLocalPosition = stats.localPosition;
        mLocalLinearVelocity = stats.localLinearVelocity;
    }
    else
    {
        mLocalSpaceObjectID = 0;
    }
    if (lookAhead > 0.0f)
    {
        // Works in place on the stored record. Only half the look-ahead counts, up to the step
        // limit: 0.1 s moves the state at most 0.05 s.
        PredictFrameStats(mServerStats, mServerStats, 0.0f, lookAhead);
    }
}

// Extrapolates a state under its own velocities and gravity and keeps it above the ground. False
// means that the last server state is too old to extrapolate; the destination is then a plain copy
// of the source.
bool KYNBasePhysComponent::PredictFrameStats(const PhysFrameStats& source, PhysFrameStats& destination,
                                             float startTime, float extraTime)
{
    if (mClockMs - mServerStatsArrivalTime >= kPredictionAgeLimitMs)
    {
        destination = source;
        return false;
    }
    // Source and destination may be one record.
    const PhysFrameStats from = source;
    // The start time counts in full, while the extra time is halved and then capped.
    const float t = startTime + std::min(extraTime * 0.5f, kPredictionStepLimit);
    destination.rotation = from.angularVelocity.SqrLength() > kRestVelocitySquared
                               ? IntegrateQuaternion(from.rotation, from.angularVelocity, t)
                               : from.rotation;
    destination.angularVelocity = from.angularVelocity;
    const NiPoint3 acceleration = from.supported ? kZero : GetWorldGravity() * mGravityScale;
    const NiPoint3 velocity = from.linearVelocity * mVelocityScale;
    destination.position = from.position + velocity * t + acceleration * (0.5f * t * t);
    destination.linearVelocity = velocity + acceleration * t;
    // The predicted state counts as supported only when the point had to be pushed up to the
    // ground. The starting height serves as the reference, so a fall through the floor is noticed.
    destination.supported =
        PushPointAboveTerrain(&destination.position, &destination.linearVelocity, from.position.y);
    return true;
}

// Adjusts the caller's velocity and rotation so that the object closes in on the extrapolated
// server state. The position is never changed here; the returned velocity has to carry the object
// there over dt. True means that at least one output was changed and must be applied, and nothing
// happens while no server position is known.
bool KYNBasePhysComponent::CorrectTowardServerState(float dt, const NiPoint3& currentPosition,
                                                    NiPoint3& velocity, NiPoint3& angularVelocity,
                                                    NiQuaternion& rotation, float rotationTolerance,
                                                    float positionTolerance, bool commit)
{
    if (!PhysFrameStats::IsPresent(mServerStats.position))
    {
        return false;
    }
    bool changed = false;
    // Saved now because the steps below overwrite the whole velocity.
    const float keptVerticalVelocity = velocity.y;
    const float age = static_cast<float>(mClockMs - mServerStatsTime) / 1000.0f;
    // Starts as a full copy, so the fields that the prediction does not write, such as the
    // local-space ones, survive a commit.
    PhysFrameStats target = mServerStats;
    if (!PredictFrameStats(mServerStats, target, age, 0.0f))
    {
        // With a state too old to extrapolate, the object stops its own motion; the code below can
        // still bring it to the last known position.
        velocity = kZero;
        angularVelocity = kZero;
        changed = true;
    }
    if (commit)
    {
        // Record and time move forward together, so the next call extrapolates only the time since
        // this one and does not count any of it twice.
        mServerStats = target;
        mServerStatsTime = mClockMs;
    }
    const NiPoint3 difference = target.position - currentPosition;
    const float distanceSquared = difference.SqrLength();
    if (distanceSquared > positionTolerance * positionTolerance)
    {
        // A frame of no time cannot be given a velocity that covers a distance.
        if (dt > kSmallestNormalFloat)
        {
            const float distance = std::sqrt(distanceSquared);
            // The basic step covers the distance at three times its length per second, so it
            // shrinks as the gap closes.
            const float k = 3.0f * dt;
            NiPoint3 step = difference * k;
            const float s = distance * k;
            float stepLength = s;
            // A minimum step keeps the approach from slowing down endlessly near the target.
            if (stepLength < 0.01f)
            {
                step = step * (0.01f / stepLength);
                stepLength = 0.01f;
            }
            // The speed-up f grows with the distance, from about 1.67 close by to 10 at this
            // reach, and stays there beyond it. Example: with a reach of 10, a distance of 5 and
            // dt = 0.02, the step is 5 * 0.06 = 0.3, f is 1 / 0.35 = 2.86, and the object covers
            // about 0.86 in this frame.
            const float reach = mSnapDistance - 0.6f - 0.1f;
            const float m = std::min(distance, reach);
            const float f = 1.0f / (0.6f - 0.5f * m / reach);
            // A step that would overshoot becomes exactly the remaining difference.
            if (stepLength * f > distance)
            {
                step = difference;
            }
            else
            {
                step = step * f;
            }
            // The step runs along the difference, so this only trims rounding that would carry one
            // axis past its target.
            for (int axis = 0; axis < 3; ++axis)
            {
                if (std::fabs(step[axis]) > std::fabs(difference[axis]))
                {
                    step[axis] = difference[axis];
                }
            }
            velocity = step / dt;
            changed = true;
        }
    }
    else if (velocity.x * velocity.x + velocity.z * velocity.z > kRestVelocitySquared)
    {
        // Close enough to the target, so any remaining sideways motion is stopped; otherwise the
        // object would drift out of the tolerance again.
        velocity = kZero;
        changed = true;
    }
    if (!mSupported)
    {
        // In the air the vertical speed belongs to the fall or jump, and the correction must not
        // replace it.
        velocity.y = keptVerticalVelocity;
    }
    const float zDot = ZAxis(rotation).Dot(ZAxis(target.rotation));
    const float xDot = XAxis(rotation).Dot(XAxis(target.rotation));
    if (zDot < 1.0f - rotationTolerance || xDot < 1.0f - rotationTolerance)
    {
        // The rate runs from about 5 per second for a small error to 15 for an axis pointing the
        // opposite way. Example: a quarter turn about the up axis makes both dots 0 and the rate
        // 10, so dt = 0.02 covers a fifth of the turn.
        const float rate = (1.0f - std::min(xDot, zDot)) * 5.0f + 5.0f;
        const float u = rate * dt;
        if (NiQuaternion::Dot(rotation, target.rotation) < 0.0f)
        {
            // A quaternion and its negation are the same rotation; flipping the sign makes the
            // blend take the shorter way round.
            rotation = -rotation;
        }
        // A long frame could push the fraction past 1 and the blend beyond the target, so the
        // target is taken directly.
        rotation = u >= 1.0f ? target.rotation : NiQuaternion::Slerp(u, rotation, target.rotation);
        // The object's own spin would otherwise add to the turn made here.
        angularVelocity = kZero;
        changed = true;
    }
    return changed;
}

// Answers the messages about an object's volume, collision group and activation for components
// that own a shape. The shape itself stays with the caller, reached through the two callbacks;
// false means that the message is none of these and is still to be handled.
bool KYNBasePhysComponent::AnswerVolumeMessage(GameMessageBase& message, int32_t componentType, float radius,
                                               float height, int32_t& collisionGroup,
                                               const std::function<bool(float box[6])>& corners,
                                               const std::function<void(uint32_t group)>& applyGroup)
{
    switch (message.messageID)
    {
    case GetBoundingInfo::kID:
    {
        auto& bounds = static_cast<GetBoundingInfo&>(message);
        float box[6] = {};
        // With no box available the message keeps its initial values but still counts as answered.
        if (!corners(box))
        {
            return true;
        }
        if (bounds.bGetRadius)
        {
            bounds.radius = radius;
        }
        if (bounds.bGetHeight)
        {
            bounds.height = height;
        }
        if (bounds.bGetCorners)
        {
            // The first three values of the box are the top corner, the last three the bottom one.
            bounds.topCorner = NiPoint3(box[0], box[1], box[2]);
            bounds.botCorner = NiPoint3(box[3], box[4], box[5]);
        }
        return true;
    }
    case SetCollisionGroup::kID:
    {
        const int32_t group = static_cast<SetCollisionGroup&>(message).colGroup;
        if (group != collisionGroup)
        {
            // The callback runs before the stored group changes, and it is skipped altogether when
            // the group stays the same.
            applyGroup(static_cast<uint32_t>(group));
            collisionGroup = group;
        }
        return true;
    }
    case ::GetCollisionGroup::kID:
        static_cast<::GetCollisionGroup&>(message).colGroup = collisionGroup;
        return true;
    case ActivatePhysics::kID:
    {
        const bool activate = static_cast<ActivatePhysics&>(message).bActivate;
        SetPhysicsActiveValue(activate);
        if (activate)
        {
            AddToPhysicsWorld();
        }
        else
        {
            RemoveFromPhysicsWorld();
        }
        return true;
    }
    case HasComponentType::kID:
    {
        auto& has = static_cast<HasComponentType&>(message);
        if (has.iComponent == componentType)
        {
            // Only ever set to true, so an answer already given by another component of the object
            // is not taken back.
            has.bHasComponent = true;
        }
        return true;
    }
    default:
        return false;
    }
}
