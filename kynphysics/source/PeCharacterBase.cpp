/*
 * Moves a character through a physics world as a shape phantom wrapped in a character proxy and
 * steered by a state machine. Either create method builds the phantom, and FinishCreation then
 * adds the proxy and the states before the phantom enters the world. A stepCharacter call checks
 * support, fills an input from heading, ladder, platform and gravity, lets the current state
 * answer with a velocity, and integrates the proxy with it over the length last given to
 * setTimestep. Heading, support flag and carried velocity persist between steps. Both create
 * methods tear down the previous character through destroyCharacter.
 */
#include "kynphysics/PeCharacterBase.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetAppliedExternalForce.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetLocalSpaceState.h"
#include "gamemessages/MovementStateChanged.h"
#include "kyngame/KYNGameObject.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharStateAirMovement.h"
#include "kynphysics/PeCharStateClimbing.h"
#include "kynphysics/PeCharStateDoubleJump.h"
#include "kynphysics/PeCharStateInAir.h"
#include "kynphysics/PeCharStateJetPack.h"
#include "kynphysics/PeCharStateJumping.h"
#include "kynphysics/PeCharStateLaunched.h"
#include "kynphysics/PeCharStateOnGround.h"
#include "kynphysics/PeCharacterInput.h"
#include "kynphysics/PeCharacterOutput.h"
#include "kynphysics/PeCharacterProxy.h"
#include "kynphysics/PeCharacterProxyIntegration.h"
#include "kynphysics/PeContactCollector.h"
#include "kynphysics/PeLadderListener.h"
#include "kynphysics/PeOwnerOverlapFilter.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "kynresmgr2/AxisAlignedBox.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/physics/hkAabb.h"
#include "platform/physics/hkMonitorStream.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpCharacterContext.h"
#include "platform/physics/hkpCharacterStateManager.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpMoppCode.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapeType.h"
#include "platform/physics/hkpTransformShape.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Serves both as the shortest timestep setTimestep stores and as the squared distance above which
// a body counts as offset from the origin.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kMaxTimestep = 0.9999f;
// The proxy's values for every character.
constexpr float kKeepDistance = 0.05f;
constexpr int32_t kUserPlanes = 4;
constexpr int32_t kMaxCastIterations = 2;
constexpr float kCharacterMass = 100.0f;
constexpr float kCharacterStrength = 150.0f;
constexpr float kCylinderConvexRadius = 0.0005f;
// A primitive character's phantom stands this far above the position it is made at.
constexpr float kCreationRaise = 1.0f;
constexpr float kDefaultGroundFriction = 1.5f;
// The ladder faces the figure only while its normal is this far from vertical.
constexpr float kFacedLadderNormalY = 0.8f;
constexpr float kMovementStatePriority = 1.0f;

// The states' values the state machine reads from WorldConfig, with their defaults.
struct WorldConfigValues
{
    float groundedTime = 0.6f;
    float groundedSpeed = 5.0f;
    float flightVerticalVelocity = 5.0f;
    float flightAirspeed = 15.0f;
    float flightMaxAirspeed = 15.0f;
};

// Starts from the defaults above and overlays the WorldConfig row; with no row the defaults are
// returned untouched.
WorldConfigValues ReadWorldConfig()
{
    WorldConfigValues values;
    const TMapTableColumns* row = PeUtilities::QueryDataRow(u"WorldConfig", u"id", -1, false);
    if (row == nullptr)
        return values;
    GetDBValueFloat(row, u"WorldConfig", u"characterGroundedTime", values.groundedTime);
    GetDBValueFloat(row, u"WorldConfig", u"characterGroundedSpeed", values.groundedSpeed);
    GetDBValueFloat(row, u"WorldConfig", u"flight_vertical_velocity", values.flightVerticalVelocity);
    GetDBValueFloat(row, u"WorldConfig", u"flight_airspeed", values.flightAirspeed);
    GetDBValueFloat(row, u"WorldConfig", u"flight_max_airspeed", values.flightMaxAirspeed);
    // Time and speed are reset as a pair, since they describe one behaviour: a time of 6 with a
    // speed of 8 becomes 0.6 and 5. Writing the test as a negated range also catches NaN, which
    // fails both comparisons. The flight values get no range check.
    if (!(values.groundedTime >= 1.0e-5f && values.groundedTime <= 5.0f))
    {
        values.groundedTime = 0.6f;
        values.groundedSpeed = 5.0f;
    }
    return values;
}

// Builds a turn about the y axis from half the angle. A quarter turn gives (0, 0.7071, 0, 0.7071),
// which takes the facing (0, 0, 1) to (1, 0, 0), the same convention setRotation uses to recover
// the heading.
hkQuaternion AboutUp(float angle)
{
    return hkQuaternion(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
}

// Drops the vertical part, so that a lift's rise or a jump does not count as carried velocity.
hkVector4 Flat(const NiPoint3& p)
{
    return hkVector4(p.x, 0.0f, p.z);
}

// The phantom's user data holds the address of the PeUserData that the create methods allocate.
// The result is null when there is no phantom or its record has already been freed.
PeUserData* RecordOf(const hkpShapePhantom* phantom)
{
    return phantom != nullptr ? reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(phantom->getUserData()))
                              : nullptr;
}

// The phantom does not own its record, so it has to be deleted by hand while the phantom is still
// alive. Zeroing the user data keeps a stale address from being read and makes a second call
// harmless.
void FreeRecord(hkpShapePhantom* phantom)
{
    if (phantom == nullptr)
        return;
    delete RecordOf(phantom);
    phantom->setUserData(0);
}

} // namespace

// Only stores the settings; nothing exists in the physics world until one of the create methods
// runs.
PeCharacterBase::PeCharacterBase(PeWorld* world, float speed, float jump, float doubleJump, float airSpeed,
                                 float jumpAirSpeed, float playerHeight, float playerRadius, float maxSlope,
                                 int32_t shapeKind, uint32_t collisionFilterInfo, KYNOBJID objectId)
    : PeContactReporter(objectId), m_world(world), m_speed(speed), m_jump(jump), m_doubleJump(doubleJump),
      m_airSpeed(airSpeed), m_jumpAirSpeed(jumpAirSpeed), m_playerHeight(playerHeight),
      m_playerRadius(playerRadius), m_shapeKind(shapeKind), m_collisionFilterInfo(collisionFilterInfo),
      m_maxSlope(maxSlope), m_objectId(objectId), m_carriedVelocity(std::make_unique<hkVector4>())
{
}

// The character goes first and the asset reference last, because the phantom's shapes may live in
// the loaded data that the asset keeps alive.
PeCharacterBase::~PeCharacterBase()
{
    destroyCharacter();
    if (m_physicsAsset != nullptr)
        m_physicsAsset->removeReference();
}

// The proxy holds the phantom, so a non-null result also means that m_proxy is set; several
// methods rely on this and check only the phantom. The pointer is borrowed.
hkpShapePhantom* PeCharacterBase::GetPhantom() const
{
    return m_proxy != nullptr ? m_proxy->getShapePhantom() : nullptr;
}

// Builds a cylinder or capsule character from the stored sizes. The old character is destroyed
// before the world is checked, so a call that returns false leaves none behind.
bool PeCharacterBase::createCharacter(KYNOBJID objectId, const NiPoint3& position, bool addToWorld)
{
    destroyCharacter();
    if (m_world == nullptr || m_world->getWorld() == nullptr)
        return false;
    hkVector4 at = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    at.y += kCreationRaise;
    hkpShape* shape = nullptr;
    if (m_shapeKind == kCylinder)
    {
        // The cylinder's axis starts at the phantom's origin, so its base is at the phantom's
        // position and getPosition needs no offset.
        shape = new hkpCylinderShape(hkVector4(0.0f, m_playerHeight, 0.0f), hkVector4(), m_playerRadius,
                                     kCylinderConvexRadius);
    }
    else
    {
        // A kind other than cylinder is recorded as a capsule, so that getPosition and setPosition
        // apply the radius offset that matches the shape really built.
        m_shapeKind = kCapsule;
        // The axis is shortened by both end caps, which brings the total height to kCapsuleHeight
        // whatever the radius. The lower cap reaches one radius below the phantom's origin; with a
        // radius of 0.5 the feet are 0.5 under it.
        shape = new hkpCapsuleShape(hkVector4(0.0f, kCapsuleHeight - 2.0f * m_playerRadius, 0.0f),
                                    hkVector4(), m_playerRadius);
    }
    m_objectId = objectId;
    // The stand-in's caching phantom is the shape phantom that takes overlap listeners.
    auto* phantom = new hkpCachingShapePhantom(shape, hkTransform(hkQuaternion::getIdentity(), at),
                                               m_collisionFilterInfo);
    // The record is a plain allocation known only through the user data; destroyCharacter frees it
    // through FreeRecord.
    phantom->setUserData(reinterpret_cast<uintptr_t>(new PeUserData{PeUserData::kOrdinary, objectId, 0}));
    // The phantom holds its own reference to the shape, so the creation's reference can go.
    shape->removeReference();
    m_overlapFilter = std::make_unique<PeOwnerOverlapFilter>(objectId);
    // The phantom keeps a bare pointer to the filter, which this object owns, so destroyCharacter
    // must detach it before the filter is released.
    phantom->addPhantomOverlapListener(m_overlapFilter.get());
    FinishCreation(phantom, addToWorld);
    return true;
}

// Builds the phantom from the shapes of a system's bodies and places it exactly at the position,
// without the raise createCharacter applies. An empty system is refused before the old character
// is touched; failures after that point leave no character.
bool PeCharacterBase::createCharacterFromSystem(hkReferencedObject* physicsAsset,
                                                const hkpPhysicsSystem* system, const NiPoint3& position,
                                                const NiQuaternion&, float, bool, bool addToWorld)
{
    if (system == nullptr || system->getRigidBodies().empty())
        return false;
    const hkVector4 at = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    destroyCharacter();
    if (m_world == nullptr || m_world->getWorld() == nullptr)
        return false;
    // One reference to each shape is held by this creation until the phantom and its containers have theirs.
    std::vector<const hkpShape*> shapes;
    for (const hkpRigidBody* body : system->getRigidBodies())
    {
        if (body->getShape() == nullptr)
            continue;
        const hkTransform transform = body->getTransform();
        // The comparison is on the squared length, so a body more than about 0.000345 from the
        // origin is wrapped with its transform. A nearer one shares its shape directly, and the
        // added reference puts both cases on the same footing for the release below.
        if (transform.translation.lengthSquared3() > kEpsilon)
        {
            shapes.push_back(new hkpTransformShape(body->getShape(), transform));
        }
        else
        {
            body->getShape()->addReference();
            shapes.push_back(body->getShape());
        }
    }
    if (shapes.empty())
        return false;
    // Collects the references this creation must drop. Copying the shapes first means that a
    // single list shape, reused below as the list, is already in here and is not released twice.
    std::vector<const hkReferencedObject*> held(shapes.begin(), shapes.end());
    const hkpShape* list = nullptr;
    // Two or more shapes are gathered into a new list, while a single shape that is already a list
    // is used as it is. Any other single shape needs no list and no tree, and goes to the phantom
    // directly.
    if (shapes.size() >= 2)
    {
        list = new hkpListShape(shapes.data(), static_cast<int32_t>(shapes.size()));
        held.push_back(list);
    }
    else if (shapes.front()->getType() == hkpShapeType::LIST)
    {
        list = shapes.front();
    }
    const hkpShape* shape = shapes.front();
    if (list != nullptr)
    {
        // The bounding-volume tree is built over the list's children, so a query tests only those
        // near it and not the whole list.
        hkpMoppCode* code = hkpMoppCode::build(list);
        shape = new hkpMoppBvTreeShape(list, code);
        held.push_back(code);
        held.push_back(shape);
    }
    auto* phantom = new hkpCachingShapePhantom(shape, hkTransform(hkQuaternion::getIdentity(), at),
                                               m_collisionFilterInfo);
    phantom->setUserData(reinterpret_cast<uintptr_t>(new PeUserData{PeUserData::kOrdinary, m_objectId, 0}));
    // By now the phantom references the outer shape, and each container references what it holds,
    // so these releases destroy nothing that is still in use.
    for (const hkReferencedObject* object : held)
        object->removeReference();
    m_overlapFilter = std::make_unique<PeOwnerOverlapFilter>(m_objectId);
    phantom->addPhantomOverlapListener(m_overlapFilter.get());
    // The new asset is referenced before the old one is released. If both are the same object, the
    // other order could drop its last reference in between.
    if (physicsAsset != nullptr)
        physicsAsset->addReference();
    if (m_physicsAsset != nullptr)
        m_physicsAsset->removeReference();
    m_physicsAsset = physicsAsset;
    FinishCreation(phantom, addToWorld);
    return true;
}

// The order matters: the state machine reads the friction of the proxy, and entering the world
// moves the character through the proxy. The creation's reference to the phantom may be dropped
// only once the proxy has taken its own.
void PeCharacterBase::FinishCreation(hkpShapePhantom* phantom, bool addToWorld)
{
    createProxy(phantom);
    createCharStateMachine();
    phantom->removeReference();
    if (addToWorld)
        this->addToWorld();
}

// Can be called with no character or a partly built one, as each piece is checked. Listeners are
// detached while the phantom and proxy still exist, and the phantom leaves the world before the
// proxy's release can destroy it.
void PeCharacterBase::destroyCharacter()
{
    hkpShapePhantom* phantom = GetPhantom();
    if (phantom != nullptr && m_overlapFilter != nullptr)
    {
        if (auto* caching = dynamic_cast<hkpCachingShapePhantom*>(phantom); caching != nullptr)
            caching->removePhantomOverlapListener(m_overlapFilter.get());
    }
    if (m_proxy != nullptr && m_ladderListener != nullptr)
        m_proxy->removeCharacterProxyListener(m_ladderListener);
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    // removeFromWorld takes the same lock again inside this one, so the teardown relies on the
    // world's lock being re-entrant.
    if (kitWorld != nullptr)
        kitWorld->lock();
    if (m_proxy != nullptr)
    {
        FreeRecord(phantom);
        if (kitWorld != nullptr)
            removeFromWorld();
        m_proxy->removeReference();
        m_proxy = nullptr;
    }
    if (m_context != nullptr)
        m_context->removeReference();
    if (m_stateManager != nullptr)
        m_stateManager->removeReference();
    m_context = nullptr;
    m_stateManager = nullptr;
    if (kitWorld != nullptr)
        kitWorld->unlock();
    m_overlapFilter.reset();
    // This is the creation reference from createProxy; it is dropped only after the proxy that
    // called the listener is gone.
    if (m_ladderListener != nullptr)
        m_ladderListener->removeReference();
    m_ladderListener = nullptr;
    // The buffer is not reallocated by a later creation, which is why stepCharacter checks the
    // pointer as well as the flag before reading it.
    m_carriedVelocity.reset();
    m_carriedVelocityValid = false;
}

// Wraps the phantom in a proxy starting at rest where the phantom stands, and hooks up the
// listener that detects ladders.
void PeCharacterBase::createProxy(hkpShapePhantom* phantom)
{
    if (phantom == nullptr)
        return;
    hkpCharacterProxyCinfo info;
    info.m_position = phantom->getTransform().translation;
    info.m_position.w = 0.0f;
    info.m_velocity.setZero4();
    // createCharStateMachine reads this value back from the proxy to work out the ground state's
    // starting acceleration.
    info.m_dynamicFriction = 1.0f;
    info.m_staticFriction = 0.0f;
    info.m_up = hkVector4(0.0f, 1.0f, 0.0f);
    info.m_userPlanes = kUserPlanes;
    info.m_keepDistance = kKeepDistance;
    info.m_maxCastIterations = kMaxCastIterations;
    info.m_maxSlope = m_maxSlope;
    // The support check works from the manifold left by the last move and does not gather a new
    // one. This is why addToWorld makes a move on the spot: the first step would otherwise start
    // without contacts.
    info.m_refreshManifoldInCheckSupport = false;
    info.m_characterMass = kCharacterMass;
    info.m_characterStrength = kCharacterStrength;
    info.m_shapePhantom = phantom;
    m_proxy = new PeCharacterProxy(info);
    m_ladderListener = new PeLadderListener();
    m_proxy->addCharacterProxyListener(m_ladderListener);
}

// Registers one state object per kit state and starts the context on the ground. The new manager
// and context are complete before the old ones are released.
void PeCharacterBase::createCharStateMachine()
{
    const WorldConfigValues config = ReadWorldConfig();
    const hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    const float gravityY = kitWorld != nullptr ? std::fabs(kitWorld->getGravity().y) : 0.0f;
    const float friction = m_proxy != nullptr ? m_proxy->m_dynamicFriction : 1.0f;
    auto* manager = new hkpCharacterStateManager();
    // The movement utility is handed over here because setMovementUtil may have been called before
    // any states existed. The manager keeps its own reference, so the creation's is dropped at
    // once.
    const auto add = [&](PeCharState* state, int32_t id)
    {
        state->SetMovementUtil(m_movementUtil);
        manager->registerState(state, id);
        state->removeReference();
    };
    // Gravity times friction is only a starting value; stepCharacter replaces the acceleration
    // limit whenever the character stands on the ground.
    add(new PeCharStateOnGround(m_speed, gravityY * friction, config.groundedTime, config.groundedSpeed),
        PeCharState::kOnGround);
    add(new PeCharStateInAir(m_airSpeed), PeCharState::kInAir);
    // The same class is registered under a second id, so that being in the air after an air
    // movement can be told apart and reported as movement state 5 instead of 3.
    add(new PeCharStateInAir(m_airSpeed), PeCharState::kInAirAfterAirMovement);
    add(new PeCharStateJumping(m_jump, m_jumpAirSpeed), PeCharState::kJumping);
    add(new PeCharStateDoubleJump(m_doubleJump, m_jumpAirSpeed), PeCharState::kDoubleJump);
    add(new PeCharStateJetPack(config.flightVerticalVelocity, config.flightAirspeed,
                               config.flightMaxAirspeed),
        PeCharState::kJetPack);
    add(new PeCharStateLaunched(m_airSpeed), PeCharState::kLaunched);
    add(new PeCharStateAirMovement(), PeCharState::kAirMovement);
    add(new PeCharStateClimbing(), PeCharState::kClimbing);
    auto* context = new hkpCharacterContext(manager, PeCharState::kOnGround);
    context->setFilterEnable(true);
    context->setFilterParameters(1.0f, 200.0f, 925.0f);
    // The two jump states are exempt from the filter enabled above, so that it does not dampen
    // their sudden change of velocity.
    context->setFilterExempt(PeCharState::kJumping, true);
    context->setFilterExempt(PeCharState::kDoubleJump, true);
    if (m_context != nullptr)
        m_context->removeReference();
    if (m_stateManager != nullptr)
        m_stateManager->removeReference();
    m_context = context;
    m_stateManager = manager;
}

// Remembers the utility for states created later and passes it to those that exist now. Ids
// without a registered state yield null and are skipped.
void PeCharacterBase::setMovementUtil(const hkpCharacterMovementUtil* utility)
{
    m_movementUtil = utility;
    if (m_stateManager == nullptr)
        return;
    for (int32_t id = 0; id < hkpCharacterStateManager::kMaxStates; ++id)
    {
        if (auto* state = static_cast<PeCharState*>(m_stateManager->getState(id)); state != nullptr)
            state->SetMovementUtil(utility);
    }
}

// Does nothing when the phantom is already in a world, so it can be called repeatedly.
void PeCharacterBase::addToWorld()
{
    hkpShapePhantom* phantom = GetPhantom();
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kitWorld == nullptr || phantom == nullptr || phantom->getWorld() != nullptr)
        return;
    kitWorld->lock();
    kitWorld->addPhantom(phantom);
    kitWorld->unlock();
    // The proxy settles where it stands: the cast move gathers what it touches there.
    NiPoint3 position;
    getPosition(position);
    setPosition(position);
}

// Uses the world the phantom is really in, not m_world. Contacts are released while the phantom is
// still part of that world.
void PeCharacterBase::removeFromWorld()
{
    hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr || phantom->getWorld() == nullptr)
        return;
    ReleaseContacts();
    hkpWorld* kitWorld = phantom->getWorld();
    kitWorld->lock();
    kitWorld->removePhantom(phantom);
    kitWorld->unlock();
}

// The lower bound keeps the divisions by the timestep finite. A zero or negative value becomes
// kEpsilon, which stepCharacter rejects, so such a step is skipped; a value of 2 becomes 0.9999.
void PeCharacterBase::setTimestep(float seconds)
{
    m_timestep = std::clamp(seconds, kEpsilon, kMaxTimestep);
}

// Translates the kit's state ids to the numbers used in game messages. It must stay the exact
// inverse of KitStateOfMovementState, so a new state has to be added to both.
int32_t PeCharacterBase::MovementStateOfKitState(int32_t kitState)
{
    switch (kitState)
    {
    case PeCharState::kOnGround:
        return 1;
    case PeCharState::kJumping:
        return 2;
    case PeCharState::kInAir:
        return 3;
    case PeCharState::kDoubleJump:
        return 4;
    case PeCharState::kInAirAfterAirMovement:
        return 5;
    case PeCharState::kJetPack:
        return 6;
    case PeCharState::kLaunched:
        return 7;
    case PeCharState::kClimbing:
        return 8;
    case PeCharState::kAirMovement:
        return 9;
    default:
        return kMovementStateNone;
    }
}

// The table is ordered by movement state number, starting at 1: state 4 reads index 3, the double
// jump. Numbers outside 1 to 9 give -1, which setMovementState treats as a refusal.
int32_t PeCharacterBase::KitStateOfMovementState(int32_t movementState)
{
    static constexpr int32_t kKitStates[] = {PeCharState::kOnGround,
                                             PeCharState::kJumping,
                                             PeCharState::kInAir,
                                             PeCharState::kDoubleJump,
                                             PeCharState::kInAirAfterAirMovement,
                                             PeCharState::kJetPack,
                                             PeCharState::kLaunched,
                                             PeCharState::kClimbing,
                                             PeCharState::kAirMovement};
    return movementState >= 1 && movementState <= 9 ? kKitStates[movementState - 1] : -1;
}

int32_t PeCharacterBase::getMovementState() const
{
    return m_context != nullptr ? MovementStateOfKitState(m_context->getState()) : kMovementStateNone;
}

// The horizontal velocity the character gets from what it rides on, found as its total velocity
// minus its velocity relative to the platform. A total of (5, 2, 0) with a local (3, 0, 0) gives
// (2, 0, 0). Returns whether the owner is in local space at all; out is written either way.
bool PeCharacterBase::CarriedVelocity(KYNGameObject& owner, hkVector4& out) const
{
    GetLinearVelocity velocity;
    owner.iSendMessage(velocity);
    GetLocalSpaceState local;
    owner.iSendMessage(local);
    out = Flat(velocity.linVelocity) - Flat(local.bLocalSpaceLinVel);
    return local.bLocalSpaceState;
}

// An override wins over the contacts. Otherwise the result is the mean over contact points, not
// over bodies, because a body is listed once per point: 0.5 touching twice and 1.1 touching once
// give 2.1 / 3 = 0.7. The default covers the cases without gathered contacts or without a rigid
// body among them.
float PeCharacterBase::GroundFriction(const std::vector<const hkpCollidable*>& supportBodies) const
{
    if (m_frictionOverride)
        return m_overrideFriction;
    if (!m_supportFromContacts)
        return kDefaultGroundFriction;
    float sum = 0.0f;
    int32_t count = 0;
    for (const hkpCollidable* collidable : supportBodies)
    {
        if (const hkpRigidBody* body = hkpCharacterProxy::getRigidBody(collidable); body != nullptr)
        {
            sum += body->getFriction();
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : kDefaultGroundFriction;
}

// Advances the character by one timestep. Returns false for a null owner or a timestep no greater
// than kEpsilon, and true without simulating when there is no character or world.
bool PeCharacterBase::stepCharacter(KYNGameObject* owner, float yawDelta, float yawPer60, float left,
                                    float forward, bool jump, bool endJump, float gravityScale, bool jetPack,
                                    bool smoothedRotation, bool hover)
{
    PerfProfileScope stepScope("PeCharacterBase::stepCharacter");
    if (owner == nullptr || !(m_timestep > kEpsilon))
        return false;
    hkpShapePhantom* phantom = GetPhantom();
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (m_proxy == nullptr || phantom == nullptr || kitWorld == nullptr || m_context == nullptr)
        return true;
    // Held until the end of the step, so the world cannot change between the support check and the
    // integration; there must be no early return below without an unlock.
    kitWorld->lock();
    // Kept because the update may change the state, and both the friction setting and the state
    // message need the earlier one.
    const int32_t stateBefore = m_context->getState();
    PeCharacterInput input;

    hkpSurfaceInfo support;
    std::vector<const hkpCollidable*> supportBodies;
    {
        PerfProfileScope scope("check_support");
        const hkVector4 down = m_proxy->m_up * -1.0f;
        if (m_supportFromContacts)
        {
            hkpAllCdPointCollector contacts;
            m_proxy->checkSupportWithCollector(down, support, contacts);
            // The character can be on either side of a contact point, so the side with a rigid
            // body is taken. If neither has one, the entry is passed over later by GroundFriction.
            for (const hkpRootCdPoint& point : contacts.getHits())
                supportBodies.push_back(hkpCharacterProxy::getRigidBody(point.m_rootCollidableB) != nullptr
                                            ? point.m_rootCollidableB
                                            : point.m_rootCollidableA);
        }
        else
        {
            m_proxy->checkSupport(down, support);
        }
    }

    // yawDelta counts in full, while yawPer60 is scaled by the timestep: a step half as long as
    // kDefaultTimestep adds half of it.
    const float turn = yawDelta + m_timestep / kDefaultTimestep * yawPer60;
    const float wantedHeading = m_heading + turn;
    // Smoothing limits only the heading that is kept and shown. The input below still uses the
    // wanted heading, so movement follows the request at once while the figure turns at no more
    // than kTurnRate.
    if (smoothedRotation)
        m_heading += std::clamp(turn, -kTurnRate * m_timestep, kTurnRate * m_timestep);
    else
        m_heading = wantedHeading;
    const hkRotation wanted = [&]
    {
        hkRotation r;
        r.set(AboutUp(wantedHeading));
        return r;
    }();
    hkRotation shown;
    shown.set(AboutUp(m_heading));
    // Taken from the requested turn, not from the part that smoothing let through.
    m_yawRate = turn / m_timestep;

    {
        PerfProfileScope scope("input");
        input.m_inputLR = left;
        // The sign is flipped: a forward value of 1 goes in as -1.
        input.m_inputUD = -forward;
        input.m_wantJump = jump;
        input.m_endJump = endJump;
        input.m_jetPack = jetPack;
        input.m_hover = hover;
        input.m_up = m_proxy->m_up;
        input.m_forward = wanted.multiplyVector(hkVector4(0.0f, 0.0f, 1.0f));
        input.m_atLadder = m_ladderListener != nullptr && m_ladderListener->IsAtLadder();
        input.m_movementDisabled = m_movementDisabled;
        input.m_stickLanding = m_stickLanding;
        input.m_stepInfo = hkStepInfo(m_timestep, 1.0f / m_timestep);
        input.m_worldGravity = kitWorld->getGravity();
        input.m_characterGravity =
            gravityScale != 1.0f ? input.m_worldGravity * gravityScale : input.m_worldGravity;
        input.m_position = m_proxy->getPosition();
        input.m_velocity = m_proxy->getLinearVelocity();

        // True for just the one step in which both axes reach zero after either was set. It must
        // be worked out before the previous values are overwritten.
        m_movementReleased =
            (m_previousForward != 0.0f || m_previousLeft != 0.0f) && forward == 0.0f && left == 0.0f;
        input.m_movementReleased = m_movementReleased;
        m_previousForward = forward;
        m_previousLeft = left;

        GetLocalSpaceState local;
        owner->iSendMessage(local);
        input.m_onPlatform = local.bLocalSpaceState;
        GetAppliedExternalForce force;
        owner->iSendMessage(force);
        input.m_externalForce = PeUtilities::ConvertNiPoint3ToHkVector4(force.niForce);

        // At a ladder the surface normal, velocity and climb type come from the ladder listener,
        // in place of the ground found by the support check.
        if (input.m_atLadder)
        {
            input.m_surfaceInfo.m_surfaceNormal = m_ladderListener->GetLadderNormal();
            input.m_surfaceInfo.m_surfaceVelocity = m_ladderListener->GetLadderVelocity();
            input.m_climbType = m_ladderListener->GetClimbType();
            // The support check still says whether the character stands on something.
            input.m_supported = support.m_supportedState == hkpSurfaceInfo::SUPPORTED;
            input.m_surfaceInfo.m_supportedState = support.m_supportedState;
            const hkVector4& normal = m_ladderListener->GetLadderNormal();
            // A nearly vertical normal gives no usable direction to face, so the shown rotation
            // then stays with the heading.
            if (normal.y >= -kFacedLadderNormalY && normal.y <= kFacedLadderNormalY)
            {
                // The figure looks against the ladder's normal. With a normal of (0, 0, -1) the
                // facing is (0, 0, 1) and the columns come out as the identity rotation.
                const hkVector4 facing = (normal * -1.0f).getNormalized3();
                shown.col[0] = m_proxy->m_up.cross(facing).getNormalized3();
                shown.col[1] = m_proxy->m_up;
                shown.col[2] = facing;
            }
        }
        if (input.m_onPlatform)
        {
            hkVector4 carried;
            // A velocity stored by an earlier step takes precedence over the owner's present one,
            // until a state asks for it to be forgotten.
            if (m_carriedVelocityValid && m_carriedVelocity != nullptr)
            {
                carried = *m_carriedVelocity;
            }
            else
            {
                GetLinearVelocity velocity;
                owner->iSendMessage(velocity);
                carried = Flat(velocity.linVelocity) - Flat(local.bLocalSpaceLinVel);
            }
            input.m_carriedVelocityWorld = carried;
            const hkVector4 turned = wanted.multiplyVector(carried);
            input.m_carriedVelocity = hkVector4(turned.z, turned.x, 0.0f, 0.0f);
        }
        // m_supported is left alone at a ladder, so there it still tells whether the character was
        // supported on its last step away from one.
        if (!input.m_atLadder)
        {
            input.m_surfaceInfo = support;
            input.m_supported = support.m_supportedState == hkpSurfaceInfo::SUPPORTED;
            m_supported = input.m_supported;
        }
        // Has to happen before the update, as the ground state uses the limit during it. With a
        // friction of 1.5 and a gravity of -20 the limit is 30.
        if (m_supported && stateBefore == PeCharState::kOnGround)
        {
            auto* ground =
                static_cast<PeCharStateOnGround*>(m_stateManager->getState(PeCharState::kOnGround));
            ground->SetMaxAcceleration(GroundFriction(supportBodies) * std::fabs(input.m_worldGravity.y));
        }
    }

    PeCharacterOutput output(input, m_movementDisabled);
    {
        PerfProfileScope scope("update state");
        hkMonitorStream::getInstance().addEntry("Ttupdate character state");
        m_context->update(input, output);
        hkMonitorStream::getInstance().addEntry("Et");
    }
    // The message is posted through the interface table, not sent to the owner directly as
    // setMovementState does.
    if (m_reportStateChanges && output.m_stateChanged)
    {
        auto changed = std::make_unique<GameMsgWrapper<MovementStateChanged>>(m_objectId);
        changed->msg.iOldState = MovementStateOfKitState(stateBefore);
        changed->msg.iNewState = MovementStateOfKitState(output.m_newState);
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kMovementStatePriority,
                                                    std::move(changed), KYN_MSG_SITE);
    }
    // Clears what the state computed, but the external force is added afterwards and can still
    // move the character.
    if (output.m_zeroVelocity)
        output.m_velocity.setZero4();
    {
        PerfProfileScope scope("simulate");
        if (output.m_storeCarriedVelocity)
        {
            auto stored = std::make_unique<hkVector4>();
            CarriedVelocity(*owner, *stored);
            m_carriedVelocity = std::move(stored);
            m_carriedVelocityValid = true;
        }
        // Comes after the store, so if an output sets both flags, forgetting wins.
        if (output.m_forgetCarriedVelocity)
            m_carriedVelocityValid = false;
        if (output.m_movementDisabled != m_movementDisabled)
            m_movementDisabled = output.m_movementDisabled;
        // The external force acts as an acceleration, with no division by mass: a force of 10 over
        // a step of 0.05 adds 0.5 to the velocity.
        hkVector4 velocity = output.m_velocity + input.m_externalForce * m_timestep;
        velocity.w = 0.0f;
        m_proxy->setLinearVelocity(velocity);
        hkMonitorStream::getInstance().addEntry("Ttsimulate character");
        // The shown rotation goes into the phantom's transform as the integration places it.
        PeCharacterProxyIntegration::Integrate(*m_proxy, hkStepInfo(m_timestep, 1.0f / m_timestep),
                                               output.m_integrationGravity, GetCastCollector(),
                                               GetStartCollector(), output.m_fullIntegration, &shown);
        hkMonitorStream::getInstance().addEntry("Et");
        // A step that began touching something leaves a report for the owning component.
        if (GetLastBeganCount() > 0)
            m_collisionReport =
                CollisionReport{true, GetLastBeganCount(), GetLastContactCount(), GetLastBeganObjectID()};
    }
    kitWorld->unlock();
    return true;
}

bool PeCharacterBase::isInWorld() const
{
    const hkpShapePhantom* phantom = GetPhantom();
    return phantom != nullptr && phantom->getWorld() != nullptr;
}

// Reads the proxy's present manifold, so the normals date from its last move. The list is emptied
// first, and stays empty without a proxy.
void PeCharacterBase::getContactNormals(std::vector<NiPoint3>& out) const
{
    out.clear();
    if (m_proxy == nullptr)
        return;
    for (const hkpRootCdPoint& point : m_proxy->m_manifold)
        out.push_back(PeUtilities::ConvertHkVector4ToNiPoint3(point.m_normal));
}

// Reports the position of the feet: for a capsule the phantom's origin is one radius higher, so an
// origin at y 2 with a radius of 0.5 gives 1.5. setPosition adds the same radius back, and the two
// must change together.
void PeCharacterBase::getPosition(NiPoint3& out) const
{
    if (m_proxy == nullptr)
    {
        out = NiPoint3(0.0f, 0.0f, 0.0f);
        return;
    }
    out = PeUtilities::ConvertHkVector4ToNiPoint3(m_proxy->getPosition());
    if (m_shapeKind == kCapsule)
        out.y -= m_playerRadius;
}

void PeCharacterBase::setPosition(const NiPoint3& position)
{
    hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr)
        return;
    hkVector4 at = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    if (m_shapeKind == kCapsule)
        at.y += m_playerRadius;
    // In a world the proxy is moved by a cast, which also refreshes its contacts; outside one
    // there is nothing to touch, and the phantom is simply placed.
    if (phantom->getWorld() != nullptr)
        PeCharacterProxyIntegration::CastMove(*m_proxy, at, GetCastCollector(), GetStartCollector());
    else
        phantom->setPosition(at);
}

void PeCharacterBase::getRotation(NiQuaternion& out) const
{
    const hkpShapePhantom* phantom = GetPhantom();
    out = phantom != nullptr ? PeUtilities::ConvertHkRotationToNiQuaternion(phantom->getTransform().rotation)
                             : NiQuaternion();
}

// Updates the heading along with the phantom, because the next step writes a rotation built from
// m_heading and would otherwise undo this one. Pitch and roll are not part of the heading and so
// do not survive that step.
void PeCharacterBase::setRotation(const NiQuaternion& rotation)
{
    hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr)
        return;
    const hkRotation turned = PeUtilities::ConvertNiQuaternionToHkRotation(rotation);
    phantom->setTransform(hkTransform(turned, phantom->getTransform().translation));
    // The heading is the turn about the vertical axis: where the rotation takes the facing (0, 0, 1).
    const hkVector4 facing = turned.multiplyVector(hkVector4(0.0f, 0.0f, 1.0f));
    // A facing turned to (1, 0, 0) gives atan2(1, 0), a quarter turn, matching AboutUp.
    m_heading = std::atan2(facing.x, facing.z);
}

void PeCharacterBase::getLinearVelocity(NiPoint3& out) const
{
    out = m_proxy != nullptr ? PeUtilities::ConvertHkVector4ToNiPoint3(m_proxy->getLinearVelocity())
                             : NiPoint3(0.0f, 0.0f, 0.0f);
}

// Velocities above kSpeedLimit are scaled down with their direction kept: one at twice the limit
// is halved. Lengths up to 1 are never scaled, which also keeps zero away from the division.
void PeCharacterBase::setLinearVelocity(const NiPoint3& velocity)
{
    if (m_proxy == nullptr)
        return;
    hkVector4 v = PeUtilities::ConvertNiPoint3ToHkVector4(velocity);
    const float lengthSquared = v.lengthSquared3();
    if (lengthSquared > 1.0f && lengthSquared > kSpeedLimit * kSpeedLimit)
        v = v * (kSpeedLimit / std::sqrt(lengthSquared));
    m_proxy->setLinearVelocity(v);
}

void PeCharacterBase::getAngularVelocity(NiPoint3& out) const
{
    out = NiPoint3(0.0f, m_yawRate, 0.0f);
}

// Keeps only the turn about the vertical axis; the next completed stepCharacter replaces it with
// the rate of its own turn.
void PeCharacterBase::setAngularVelocity(const NiPoint3& velocity)
{
    m_yawRate = velocity.y;
}

// Affects only the state that is current now. The scale is stored in that state object and does
// not follow the character into another state.
void PeCharacterBase::setGravityScale(float scale)
{
    if (m_context == nullptr)
        return;
    if (auto* state = static_cast<PeCharState*>(m_stateManager->getState(m_context->getState()));
        state != nullptr)
        state->SetGravityScale(scale);
}

// Forces a state by its message number; unknown numbers and a missing character are ignored. The
// state is entered with a default input and output, so nothing the state writes to the output
// reaches the proxy here.
void PeCharacterBase::setMovementState(KYNGameObject* owner, int32_t movementState)
{
    const int32_t kitState = KitStateOfMovementState(movementState);
    if (kitState < 0 || m_proxy == nullptr || m_context == nullptr)
        return;
    // Read before the switch, since afterwards the context already reports the new state.
    const int32_t before = getMovementState();
    PeCharacterInput input;
    PeCharacterOutput output;
    m_context->setState(kitState, input, output);
    if (m_reportStateChanges && owner != nullptr)
    {
        MovementStateChanged changed;
        changed.iOldState = before;
        changed.iNewState = movementState;
        owner->iSendMessage(changed);
    }
}

void PeCharacterBase::setFrictionOverride(bool useOverride, float friction)
{
    m_frictionOverride = useOverride;
    m_overrideFriction = friction;
}

// The value is stored even without a phantom, so the next creation uses it. With update false the
// phantom has the new value, but the world is not asked to re-examine the pairs it already tracks.
void PeCharacterBase::setCollisionFilterInfo(uint32_t info, bool update)
{
    m_collisionFilterInfo = info;
    hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr || phantom->getCollisionFilterInfo() == info)
        return;
    phantom->setCollisionFilterInfo(info);
    if (update && phantom->getWorld() != nullptr)
        phantom->getWorld()->updateCollisionFilterOnPhantom(phantom);
}

void PeCharacterBase::getBoundingBox(AxisAlignedBox& out) const
{
    const hkpShapePhantom* phantom = GetPhantom();
    if (phantom == nullptr || phantom->getShape() == nullptr)
    {
        out = AxisAlignedBox();
        return;
    }
    hkAabb box;
    // The box follows the phantom's current position and rotation, with no extra margin around the
    // shape.
    phantom->getShape()->getAabb(phantom->getTransform(), 0.0f, box);
    out.maxPoint = PeUtilities::ConvertHkVector4ToNiPoint3(box.m_max);
    out.minPoint = PeUtilities::ConvertHkVector4ToNiPoint3(box.m_min);
}

void PeCharacterBase::getClimbType(int64_t& out) const
{
    out = m_ladderListener != nullptr ? m_ladderListener->GetClimbType() : 0;
}

void PeCharacterBase::getClimbNormal(NiPoint3& out) const
{
    out = m_ladderListener != nullptr
              ? PeUtilities::ConvertHkVector4ToNiPoint3(m_ladderListener->GetLadderNormal())
              : NiPoint3(0.0f, 0.0f, 0.0f);
}

const hkpCollidable* PeCharacterBase::getCollidable() const
{
    const hkpShapePhantom* phantom = GetPhantom();
    return phantom != nullptr ? phantom->getCollidable() : nullptr;
}

// Refuses anything whose collision info has bit 30 set, whatever its other bits: 0x40000001 is
// refused, 0x00000001 accepted. The object id plays no part.
bool PeCharacterBase::ShouldCollideWith(uint32_t collisionInfo, KYNOBJID)
{
    return (collisionInfo & 0x40000000u) == 0;
}

// Accepts only data holding exactly one physics system, since a character is made from a single
// one. The packfile data is passed along as the asset, so that the character keeps it referenced
// for as long as it may use the shapes.
bool CreateCharacterFromPhysicsData(hkPackfileData* data, const hkpPhysicsData* physics,
                                    PeCharacterBase& character, const NiPoint3& position,
                                    const NiQuaternion& rotation, float scale, bool fixed, bool addToWorld)
{
    if (physics == nullptr || physics->getPhysicsSystems().size() != 1)
        return false;
    return character.createCharacterFromSystem(data, physics->getPhysicsSystems().front(), position, rotation,
                                               scale, fixed, addToWorld);
}
