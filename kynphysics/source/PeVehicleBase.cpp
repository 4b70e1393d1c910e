/*
 * Moves a vehicle as a shape phantom driven by a character proxy, with a ground and an air state
 * that work out its motion. Each step checks the support, lets the current state compute velocity
 * and orientation, moves the proxy, and then stores the new axes and motion values as the start of
 * the next step. CreatePhantom builds the phantom, proxy and state context in that order, and
 * DestroyPhysics takes them down together. Many calls fall back to a default or do nothing while
 * there is no phantom. Positions at the interface lie kRaise below the phantom's own.
 */
#include "kynphysics/PeVehicleBase.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharacterProxy.h"
#include "kynphysics/PeCharacterProxyIntegration.h"
#include "kynphysics/PeOwnerOverlapFilter.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeVehicleAirState.h"
#include "kynphysics/PeVehicleContext.h"
#include "kynphysics/PeVehicleGroundState.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/VehicleStepInput.h"
#include "kynphysics/VehicleStepOutput.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpCharacterStateManager.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpWorld.h"

#include <cmath>

namespace
{
constexpr float kPadding = 0.0005f;
constexpr float kKeepDistance = 0.05f;
constexpr int32_t kUserPlanes = 4;
constexpr int32_t kMaxCastIterations = 2;
constexpr float kVehicleMass = 500.0f;
constexpr float kVehicleStrength = 150.0f;
constexpr float kProbeAbove = 2.0f;
constexpr float kProbeBelow = 3.0f;
// The corners of the box under which the slope is felt, in side, up and forward.
constexpr float kCorners[4][3] = {
    {-2.0f, 0.0f, -3.5f}, {2.0f, 0.0f, -3.5f}, {-2.0f, 0.0f, 3.5f}, {2.0f, 0.0f, 3.5f}};
constexpr float kUpBlendRate = 4.0f;
constexpr float kSideAlignment = 0.99999f;

PeUserData* RecordOf(const hkpShapePhantom* phantom)
{
    return reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(phantom->getUserData()));
}

hkVector4 ToKit(const NiPoint3& p)
{
    return PeUtilities::ConvertNiPoint3ToHkVector4(p);
}

NiPoint3 ToScene(const hkVector4& v)
{
    return PeUtilities::ConvertHkVector4ToNiPoint3(v);
}

// A probe ray through the physics interface; the hit normal, when it hits.
bool Probe(const hkVector4& at, NiPoint3& normal)
{
    PhysicsRaycastMsg ray;
    // The ray starts above the point, so ground that has risen past it is still found. A point at
    // height 10 is probed from 12 down to 7.
    ray.from = ToScene(at + hkVector4(0.0f, kProbeAbove, 0.0f));
    ray.to = ToScene(at - hkVector4(0.0f, kProbeBelow, 0.0f));
    ray.collisionInfo = PeVehicleBase::kProbeCollisionInfo;
    // On a miss the normal is left as the caller had it.
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE))
        return false;
    normal = ray.hitNormal;
    return true;
}
} // namespace

// Just stores the settings; the physics objects come into being in CreatePhantom.
PeVehicleBase::PeVehicleBase(PeWorld* world, int32_t shapeKind, uint32_t collisionFilterInfo,
                             const VehicleMotionParams& motion, KYNOBJID owner)
    : PeContactReporter(owner), m_world(world), m_motion(motion), m_shapeKind(shapeKind),
      m_collisionFilterInfo(collisionFilterInfo), m_owner(owner)
{
}

PeVehicleBase::~PeVehicleBase()
{
    DestroyPhysics();
}

// Bit 30 in the other side's collision info switches contact off, so 0x40000008 is refused and
// 0x00000008 is accepted.
bool PeVehicleBase::ShouldCollideWith(uint32_t collisionInfo, KYNOBJID)
{
    return (collisionInfo & 0x40000000u) == 0;
}

// Goes through the proxy, so it is null until CreateCharacterProxy has run, even when m_phantom is
// already set.
hkpShapePhantom* PeVehicleBase::GetPhantom() const
{
    return m_proxy != nullptr ? m_proxy->getShapePhantom() : nullptr;
}

hkpShapePhantom* PeVehicleBase::CreatePhantom(KYNOBJID owner, const NiPoint3& position)
{
    // Drops what an earlier call made, so creating twice does not leak the first set.
    DestroyPhysics();
    hkpShape* shape = nullptr;
    if (m_shapeKind == kBox)
        shape = new hkpBoxShape(hkVector4(2.0f, 1.0f, 3.5f), kPadding);
    else if (m_shapeKind == kCylinder)
        shape = new hkpCylinderShape(hkVector4(0.0f, 1.0f, 0.0f), hkVector4(), 1.0f, kPadding);
    else
        shape = new hkpCapsuleShape(hkVector4(0.0f, 2.4f, 0.0f), hkVector4(), 1.0f);
    m_owner = owner;
    hkVector4 at = ToKit(position);
    // Must match the amount GetPosition takes off again, or the vehicle would drift each time its
    // position is read and set.
    at.y += kRaise;
    // The stand-in's caching phantom is the shape phantom that takes overlap listeners.
    auto* phantom = new hkpCachingShapePhantom(shape, hkTransform(hkQuaternion::getIdentity(), at),
                                               m_collisionFilterInfo);
    // This record is owned through the phantom's user data and is deleted in DestroyPhysics.
    phantom->setUserData(reinterpret_cast<uintptr_t>(new PeUserData{PeUserData::kOrdinary, owner, 0}));
    shape->removeReference();
    m_overlapFilter = std::make_unique<PeOwnerOverlapFilter>(owner);
    // The phantom is given a raw pointer, so the filter has to stay alive until it is removed as a
    // listener.
    phantom->addPhantomOverlapListener(m_overlapFilter.get());
    // Keeps the creation reference, which DestroyPhysics releases. The pointer returned below
    // carries no reference of its own.
    m_phantom = phantom;
    if (m_world != nullptr && m_world->getWorld() != nullptr)
        m_world->getWorld()->addPhantom(phantom);
    CreateCharacterProxy();
    CreateStateMachine();
    return phantom;
}

void PeVehicleBase::CreateCharacterProxy()
{
    hkpCharacterProxyCinfo info;
    // Takes the position from the phantom, which must exist by now and is already raised.
    info.m_position = m_phantom->getTransform().translation;
    info.m_position.w = 0.0f;
    info.m_velocity.setZero4();
    info.m_dynamicFriction = 1.0f;
    info.m_staticFriction = 0.0f;
    info.m_up = hkVector4(0.0f, 1.0f, 0.0f);
    info.m_shapePhantom = m_phantom;
    info.m_keepDistance = kKeepDistance;
    info.m_userPlanes = kUserPlanes;
    info.m_characterStrength = kVehicleStrength;
    info.m_characterMass = kVehicleMass;
    // The slope limit is read once, when the proxy is made.
    info.m_maxSlope = m_motion.maxSlope;
    info.m_maxCastIterations = kMaxCastIterations;
    m_proxy = new PeCharacterProxy(info);
}

void PeVehicleBase::CreateStateMachine()
{
    auto* manager = new hkpCharacterStateManager();
    PeVehicleStateBase* ground = new PeVehicleGroundState();
    PeVehicleStateBase* air = new PeVehicleAirState();
    for (PeVehicleStateBase* state : {ground, air})
    {
        // Passes on a movement utility that was set before the states existed.
        state->SetMovementUtil(m_movementUtil);
        manager->registerState(state, state->getType());
        // The manager keeps its own reference to each registered state, so the creation reference
        // is given up here. The manager itself is handed to the context in the same way below.
        state->removeReference();
    }
    m_context = new PeVehicleContext(manager, PeVehicleStateBase::kGround);
    manager->removeReference();
}

// Remembers the utility for states made later and gives it to the ones already registered.
void PeVehicleBase::SetMovementUtil(const hkpCharacterMovementUtil* utility)
{
    m_movementUtil = utility;
    if (m_context == nullptr)
        return;
    for (const int32_t id : {PeVehicleStateBase::kGround, PeVehicleStateBase::kAir})
    {
        if (auto* state = static_cast<PeVehicleStateBase*>(m_context->getStateManager()->getState(id)))
            state->SetMovementUtil(utility);
    }
}

void PeVehicleBase::DestroyPhysics()
{
    // The context is made last in CreatePhantom, so its presence means that the whole set is there
    // to be taken down.
    if (m_context != nullptr)
    {
        hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
        if (kitWorld != nullptr)
            kitWorld->lock();
        if (hkpShapePhantom* phantom = GetPhantom(); phantom != nullptr)
        {
            // Deleted while the phantom can still be reached, and then cleared so that nothing
            // follows the old pointer.
            delete RecordOf(phantom);
            phantom->setUserData(0);
            if (phantom->getWorld() != nullptr)
            {
                // Contacts are let go before the phantom leaves the world, in the same order as in
                // RemoveFromWorld.
                ReleaseContacts();
                phantom->getWorld()->removePhantom(phantom);
            }
            // Must come before the filter is destroyed at the end, or the phantom would be left
            // with a dangling listener.
            if (m_overlapFilter != nullptr)
                m_phantom->removePhantomOverlapListener(m_overlapFilter.get());
        }
        if (m_proxy != nullptr)
            m_proxy->removeReference();
        if (m_phantom != nullptr)
            m_phantom->removeReference();
        // Nulled after both releases. GetPhantom reads m_proxy, so from here on the other methods
        // see a vehicle without physics.
        m_proxy = nullptr;
        m_phantom = nullptr;
        if (kitWorld != nullptr)
            kitWorld->unlock();
        m_context->removeReference();
        m_context = nullptr;
    }
    m_overlapFilter.reset();
}

// Values other than ground and air are ignored. Without a context the mode is just remembered.
void PeVehicleBase::SetMode(int32_t mode)
{
    if (mode != kModeGround && mode != kModeAir)
        return;
    m_mode = mode;
    if (m_context == nullptr)
        return;
    // The state change needs both arguments, so empty ones are passed and whatever is written to
    // the output is dropped.
    VehicleStepInput input;
    VehicleStepOutput output;
    m_context->ChangeState(mode == kModeGround ? PeVehicleStateBase::kGround : PeVehicleStateBase::kAir,
                           input, output);
}

// A step may change the state by itself, so the context is asked first and the remembered mode
// answers when there is none.
int32_t PeVehicleBase::GetMode() const
{
    if (m_context == nullptr)
        return m_mode;
    switch (m_context->getState())
    {
    case PeVehicleStateBase::kGround:
        return kModeGround;
    case PeVehicleStateBase::kAir:
        return kModeAir;
    default:
        return kModeOther;
    }
}

float PeVehicleBase::GetJumpHeight() const
{
    const hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kitWorld == nullptr || GetMode() != kModeGround)
        return 0.0f;
    const float g = kitWorld->getGravity().length3() * m_motion.gravityFactor * gravityScale;
    // Written as a negated test so that NaN is caught along with zero and negative gravity, before
    // the division.
    if (!(g > 0.0f))
        return 0.0f;
    const float v = PeVehicleGroundState::kTuning.jumpVelocity;
    // The height at which the launch speed is used up, v squared over 2g: a speed of 10 against a
    // gravity of 20 gives 100 / 40 = 2.5.
    return v * v / (2.0f * g);
}

// Caps long frames. A NaN also ends up as kMaxTimestep, because fmin returns its other argument;
// zero and negative values pass through and make stepCharacter return early.
void PeVehicleBase::SetTimestep(float seconds)
{
    m_timestep = std::fmin(seconds, kMaxTimestep);
}

// Runs one step and returns true on each path, including the early exit. The order matters:
// support feeds the state, the state's velocity feeds the integration, and the orientation is
// written once the phantom has moved. The fourth argument is not used.
bool PeVehicleBase::stepCharacter(float turn, float climb, float throttle, float, bool jump, bool boost)
{
    PerfProfileScope stepScope("PeVehicleBase::stepCharacter");
    hkpShapePhantom* phantom = GetPhantom();
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    // A step of no time (a paused frame) has no inverse to divide by.
    if (phantom == nullptr || kitWorld == nullptr || m_context == nullptr || !(m_timestep > 0.0f))
        return true;
    // Held until the end of the step. There is no return in between, and one added there would
    // have to unlock first.
    kitWorld->lock();
    const hkVector4 gravity = kitWorld->getGravity() * (m_motion.gravityFactor * gravityScale);
    // Kept from before the step, to measure the turn at the end.
    const hkQuaternion before = phantom->getTransform().rotation.getQuaternion();

    hkpSurfaceInfo support;
    {
        PerfProfileScope scope("check support");
        // Looks for support against the vehicle's own up axis, not straight down, so a tilted
        // vehicle tests the slope it stands on.
        m_proxy->checkSupport(m_up * -1.0f, support);
        supported = support.m_supportedState == hkpSurfaceInfo::SUPPORTED;
    }

    VehicleStepInput input;
    VehicleStepOutput output;
    {
        PerfProfileScope scope("Setup input");
        input.m_inputLR = turn;
        input.m_inputUD = climb;
        input.m_wantJump = jump;
        input.m_atLadder = false;
        input.m_up = m_up;
        input.m_forward = m_forward;
        input.m_side = m_side;
        input.m_supported = supported;
        input.m_surfaceInfo = support;
        // A one-time request: the surface velocity is cleared in this step's input, and the flag
        // resets itself so that the next step sees it again.
        if (ignoreSurfaceVelocityOnce)
        {
            input.m_surfaceInfo.m_surfaceVelocity.setZero4();
            ignoreSurfaceVelocityOnce = false;
        }
        input.m_stepInfo = hkStepInfo(m_timestep, 1.0f / m_timestep);
        input.m_position = m_proxy->getPosition();
        input.m_velocity = m_proxy->getLinearVelocity();
        input.m_characterGravity = gravity;
        input.m_throttle = throttle;
        input.m_boost = boost;
        input.m_motion = &m_motion;
        // The output has to start from the current values, because the air state updates them in
        // place and they are copied back below.
        output.m_motion = m_motion;
    }
    {
        PerfProfileScope scope("update state");
        m_context->Update(input, output);
    }
    {
        PerfProfileScope scope("integrate");
        // The state's velocity must be on the proxy before it is integrated.
        m_proxy->setLinearVelocity(output.m_velocity);
        PeCharacterProxyIntegration::Integrate(*m_proxy, hkStepInfo(m_timestep, 1.0f / m_timestep), gravity,
                                               GetCastCollector(), GetStartCollector(), !supported);
    }
    // Asked again after the update, which may have switched states. On the ground the orientation
    // is rebuilt from the probed slope; in the air the state's own orientation stands.
    if (m_context->getState() == PeVehicleStateBase::kGround)
    {
        ProbeGroundNormal(output.m_forward, output.m_up, output.m_side);
        hkRotation axes;
        // Columns are side, up and forward, the same order that SetRotation reads back. They must
        // be perpendicular and of unit length, which ProbeGroundNormal sees to.
        axes.col[0] = output.m_side;
        axes.col[1] = output.m_up;
        axes.col[2] = output.m_forward;
        output.m_orientation = axes.getQuaternion();
    }
    m_forward = output.m_forward;
    m_up = output.m_up;
    m_side = output.m_side;
    m_motion = output.m_motion;
    {
        PerfProfileScope scope("Phantom transformation");
        // The translation is read afresh because the integration has moved the phantom; a value
        // saved earlier would undo the move.
        phantom->setTransform(hkTransform(output.m_orientation, phantom->getTransform().translation));
    }
    hkQuaternion turned;
    turned.setInverse(before);
    // New orientation times the inverse of the old one leaves the turn made in this step. A turn
    // of 0.1 radians in 0.05 seconds gives a speed of 2 radians per second.
    turned.setMul(output.m_orientation, turned);
    rotationSpeed = turned.getAngle() / m_timestep;
    kitWorld->unlock();
    return true;
}

// Tilts the three axes towards the ground, using up to five probe rays. It needs a phantom, which
// stepCharacter has checked, and reads the old axes from its arguments before replacing them.
void PeVehicleBase::ProbeGroundNormal(hkVector4& forward, hkVector4& up, hkVector4& side) const
{
    const hkpShapePhantom* phantom = GetPhantom();
    const hkVector4 p = phantom->getTransform().translation;
    // World up is the starting value, so with no ground in reach the vehicle slowly levels out.
    hkVector4 normal(0.0f, 1.0f, 0.0f);
    int32_t hits = 0;
    NiPoint3 hit;
    if (Probe(p, hit))
    {
        normal = ToKit(hit);
        hits = 1;
    }
    for (const auto& corner : kCorners)
    {
        // Offsets follow the vehicle's own axes, so the probes turn and tilt with it: the corner
        // (2, 0, 3.5) is 2 along side and 3.5 along forward.
        const hkVector4 c = side * corner[0] + up * corner[1] + forward * corner[2];
        if (Probe(p + c, hit))
        {
            normal = normal + ToKit(hit);
            ++hits;
        }
    }
    if (hits > 1)
        normal = normal * (1.0f / static_cast<float>(hits));
    // The share of the new normal taken this step: 0.05 seconds gives 0.2, so bumps are smoothed
    // over several steps. The floor of 0.01 keeps very short steps moving, and the cap of 1 stops
    // overshoot.
    const float blend = std::fmin(1.0f, std::fmax(0.01f, m_timestep * kUpBlendRate));
    const hkVector4 currentUp = phantom->getTransform().rotation.col[1];
    // Mixing two directions shortens the result, so it is brought back to unit length before the
    // cross products.
    hkVector4 newUp = (normal * blend + currentUp * (1.0f - blend)).getNormalized3();
    newUp.w = 0.0f;
    // Crossing two nearly parallel vectors gives almost nothing to normalize. When the new up lies
    // along side, within about a quarter of a degree, the axes are rebuilt from forward instead.
    if (std::fabs(newUp.dot3(side)) > kSideAlignment)
    {
        side = newUp.cross(forward).getNormalized3();
        forward = side.cross(newUp);
    }
    else
    {
        // Side is normally kept as the base. Forward is normalized, and side then needs no
        // normalizing, as it comes from two perpendicular unit vectors.
        forward = side.cross(newUp).getNormalized3();
        side = newUp.cross(forward);
    }
    up = newUp;
}

// Without a phantom this gives the same answer as a phantom at the origin would.
NiPoint3 PeVehicleBase::GetPosition() const
{
    const hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr)
        return NiPoint3(0.0f, -kRaise, 0.0f);
    NiPoint3 at = ToScene(phantom->getTransform().translation);
    at.y -= kRaise;
    return at;
}

void PeVehicleBase::SetPosition(const NiPoint3& position)
{
    hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr)
        return;
    // Raised for every kind, as the phantom is made and read back: a box set where it is read would
    // otherwise sink one unit, half into the ground.
    hkVector4 target = ToKit(position);
    target.y += kRaise;
    // Inside a world the move is made by casting with the collectors, and outside it the position
    // is simply set. A phantom from GetPhantom implies a proxy, so m_proxy can be dereferenced
    // here.
    if (phantom->getWorld() != nullptr)
        PeCharacterProxyIntegration::CastMove(*m_proxy, target, GetCastCollector(), GetStartCollector());
    else
        phantom->setPosition(target, 0.0f);
}

NiQuaternion PeVehicleBase::GetRotation() const
{
    const hkpShapePhantom* phantom = GetPhantom();
    return phantom != nullptr ? PeUtilities::ConvertHkRotationToNiQuaternion(phantom->getTransform().rotation)
                              : NiQuaternion();
}

void PeVehicleBase::SetRotation(const NiQuaternion& rotation)
{
    const hkRotation turned = PeUtilities::ConvertNiQuaternionToHkRotation(rotation);
    if (hkpShapePhantom* phantom = GetPhantom(); phantom != nullptr)
        phantom->setTransform(hkTransform(turned, phantom->getTransform().translation));
    // The axes are updated even without a phantom, since the next step reads them and not the
    // phantom's rotation.
    m_side = turned.col[0];
    m_up = turned.col[1];
    m_forward = turned.col[2];
    NiMatrix3 matrix;
    rotation.ToRotation(matrix);
    // The air state builds its orientation from the heading, so it has to follow a rotation set
    // from outside. When entry (0, 1) reaches 1, the other two entries are about zero and hold no
    // usable angle, so 0 is taken.
    m_motion.heading = std::fabs(matrix.GetEntry(0, 1)) >= 1.0f
                           ? 0.0f
                           : std::atan2(matrix.GetEntry(0, 2), matrix.GetEntry(0, 0));
}

NiPoint3 PeVehicleBase::GetLinearVelocity() const
{
    return m_proxy != nullptr ? ToScene(m_proxy->getLinearVelocity()) : NiPoint3::ZERO;
}

void PeVehicleBase::SetLinearVelocity(const NiPoint3& velocity)
{
    if (m_proxy == nullptr)
        return;
    hkVector4 v = ToKit(velocity);
    const float squared = v.lengthSquared3();
    // Comparing squares saves the root for the rare fast case. The direction is kept: a velocity
    // of twice the limit is multiplied by 0.5.
    if (squared > kSpeedLimit * kSpeedLimit)
        v = v * (kSpeedLimit / std::sqrt(squared));
    m_proxy->setLinearVelocity(v);
}

void PeVehicleBase::AddToWorld()
{
    hkpShapePhantom* phantom = GetPhantom();
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    // A phantom that is already in a world is not added a second time.
    if (kitWorld == nullptr || phantom == nullptr || phantom->getWorld() != nullptr)
        return;
    kitWorld->lock();
    kitWorld->addPhantom(phantom);
    kitWorld->unlock();
}

void PeVehicleBase::RemoveFromWorld()
{
    hkpShapePhantom* phantom = GetPhantom();
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kitWorld == nullptr || phantom == nullptr || phantom->getWorld() == nullptr)
        return;
    // Contacts are released while the phantom is still in the world.
    ReleaseContacts();
    kitWorld->lock();
    kitWorld->removePhantom(phantom);
    kitWorld->unlock();
}

void PeVehicleBase::SetCollisionFilterInfo(uint32_t info)
{
    // Stored even without a phantom, so that the next CreatePhantom uses it.
    m_collisionFilterInfo = info;
    hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr || phantom->getCollisionFilterInfo() == info)
        return;
    hkpWorld* kitWorld = phantom->getWorld();
    // Outside a world there are no pairs to renew, so setting the value is enough.
    if (kitWorld == nullptr)
    {
        phantom->setCollisionFilterInfo(info);
        return;
    }
    // Out of the world and back, so the broad phase pairs it anew under the new filter info.
    kitWorld->lock();
    kitWorld->removePhantom(phantom);
    phantom->setCollisionFilterInfo(info);
    kitWorld->addPhantom(phantom);
    kitWorld->unlock();
}
