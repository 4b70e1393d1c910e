/*
 * Wraps one btRigidBody and turns motion types, qualities and vectors into Bullet's flags, masses
 * and transforms. Place and velocity live in the Bullet body and are read back from it, while
 * mass, inertia, motion type and gravity factor are kept here and pushed over by
 * applyMassAndInertia and applyGravity. The setters of place and velocity refuse values that are
 * not finite and otherwise take a new state stamp before they write. A new shape or motion type
 * takes the body out of its world first and puts it back afterwards.
 */
#include "platform/physics/hkpRigidBody.h"

#include "BulletConvert.h"
#include "platform/physics/hkError.h"
#include "platform/physics/hkpMassProperties.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// Picks the types whose inertia is computed from the shape when the diagonal given is zero.
bool IsDynamic(hkpMotion::MotionType type)
{
    return type == hkpMotion::MOTION_DYNAMIC || type == hkpMotion::MOTION_SPHERE_INERTIA ||
           type == hkpMotion::MOTION_BOX_INERTIA;
}

// A place, turn or speed that is no number (or a turn of no length, whose matrix would be) never reaches
// Bullet: one body of no number in a broad-phase tree makes every box above it no number, so the bodies
// under those boxes are met by nothing (a character falls through the ground), and the tree's next rebuild
// links a leaf twice and frees it twice.
bool Finite(const hkVector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool UsableTurn(const hkQuaternion& q)
{
    // A component that is infinite or not a number spoils the sum, so one test covers all four.
    // The bound 1e-12 is on the square, which refuses lengths up to about 1e-6.
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::isfinite(lengthSquared) && lengthSquared > 1e-12f;
}

// Tests only that the numbers are finite; that the columns form a rotation is left to the caller.
bool FiniteTransform(const hkTransform& t)
{
    for (int c = 0; c < 3; ++c)
        if (!Finite(t.rotation.col[c]))
            return false;
    return Finite(t.translation);
}

void ReportRefused(const char* what)
{
    hkError::getInstance().report(hkpRigidBody::kNotANumberWarningId, what);
}
} // namespace

// The Bullet body is first made with mass zero, and applyMassAndInertia then gives it the mass,
// flags and gravity that its motion type calls for. The inertia therefore has to be settled before
// that call. A place or turn that cannot be used is replaced and reported, so construction still
// yields a body.
hkpRigidBody::hkpRigidBody(const hkpRigidBodyCinfo& info)
    : hkpWorldObject(info.m_shape, info.m_collisionFilterInfo), m_motionType(info.m_motionType),
      m_qualityType(info.m_qualityType), m_mass(info.m_mass), m_inertiaDiagonal(info.m_inertiaDiagonal),
      m_centerOfMass(info.m_centerOfMass), m_gravityFactor(info.m_gravityFactor),
      m_maxLinearVelocity(info.m_maxLinearVelocity), m_maxAngularVelocity(info.m_maxAngularVelocity),
      m_collisionResponse(info.m_collisionResponse), m_allowedPenetrationDepth(info.m_allowedPenetrationDepth)
{
    // A zero diagonal asks for the inertia to be worked out from the shape; a body with no shape
    // keeps the zero.
    if (m_inertiaDiagonal.lengthSquared3() == 0.0f && IsDynamic(m_motionType) && info.m_shape != nullptr)
        m_inertiaDiagonal =
            hkpMassProperties::computeShapeMassProperties(info.m_shape, m_mass).m_inertiaDiagonal;
    btRigidBody::btRigidBodyConstructionInfo construction(0.0f, nullptr, bulletShapeOf(info.m_shape));
    hkVector4 position = info.m_position;
    hkQuaternion rotation = info.m_rotation;
    if (!Finite(position))
    {
        ReportRefused("hkpRigidBody: a body made at a position that is no number stands at the origin");
        position = hkVector4(0.0f, 0.0f, 0.0f);
    }
    if (!UsableTurn(rotation))
    {
        ReportRefused("hkpRigidBody: a body made with a rotation of no length or no number stands unturned");
        rotation = hkQuaternion();
    }
    // There is no motion state, so Bullet takes the start from here and the body's own world
    // transform is the one record of its place.
    construction.m_startWorldTransform = btTransform(ToBullet(rotation), ToBullet(position));
    construction.m_friction = info.m_friction;
    construction.m_restitution = info.m_restitution;
    construction.m_linearDamping = info.m_linearDamping;
    construction.m_angularDamping = info.m_angularDamping;
    m_body = std::make_unique<btRigidBody>(construction);
    // Cast to the base first: a void pointer must be read back as the very type it was stored
    // from, or the address could be off.
    m_body->setUserPointer(static_cast<hkpWorldObject*>(this));
    // Gravity is the world's times the body's factor, set by the world.
    m_body->setFlags(m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A reporting body is met by queries and contacts but pushes nothing.
    if (m_collisionResponse != hkpRigidBodyCinfo::RESPONSE_SIMPLE_CONTACT)
        m_body->setCollisionFlags(m_body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet's own sleeping thresholds stand for the kit's deactivation.
    applyMassAndInertia();
    if (Finite(info.m_linearVelocity))
        m_body->setLinearVelocity(ToBullet(info.m_linearVelocity));
    if (Finite(info.m_angularVelocity))
        m_body->setAngularVelocity(ToBullet(info.m_angularVelocity));
    // Each velocity is tested by itself above, so a bad one does not cost the body the good one.
    // One report serves for both.
    if (!Finite(info.m_linearVelocity) || !Finite(info.m_angularVelocity))
        ReportRefused("hkpRigidBody: a velocity that is no number of a body made is refused");
    setQualityType(m_qualityType);
    noteStateSet(true);
}

namespace
{
// One count for every body of the process, so that no two bodies share a stamp.
std::atomic<uint64_t>& StateStamps()
{
    // The count starts at 0 and noteStateSet adds one before use, so the first stamp is 1.
    static std::atomic<uint64_t> s_stamps{0};
    return s_stamps;
}

// Counts the changes that concern fixed bodies, so a reader can compare one number to learn
// whether anything it derived from them may be stale.
std::atomic<uint64_t>& FixedStateEpoch()
{
    static std::atomic<uint64_t> s_epoch{1};
    return s_epoch;
}
} // namespace

uint64_t hkpRigidBody::getFixedStateEpoch()
{
    // Relaxed order keeps the number itself whole but orders no other memory, so it does not
    // publish a body's fields to another thread.
    return FixedStateEpoch().load(std::memory_order_relaxed);
}

void hkpRigidBody::renewFixedStateEpoch()
{
    FixedStateEpoch().fetch_add(1, std::memory_order_relaxed);
}

// Gives the body a fresh stamp; fetch_add returns the old count, so a count of 41 yields stamp 42.
// Moving a body that is not fixed leaves the epoch alone, while a change of motion type or a
// change to a fixed body renews it.
void hkpRigidBody::noteStateSet(bool motionChanged)
{
    m_stateStamp = StateStamps().fetch_add(1, std::memory_order_relaxed) + 1;
    if (motionChanged || isFixed())
        renewFixedStateEpoch();
}

// Defaulted here, where the Bullet types are complete, as their deletion needs.
hkpRigidBody::~hkpRigidBody() = default;

// A body without a kit shape still needs something to give Bullet, so it makes one empty shape on
// first need and keeps it. The caller gets a pointer it does not own.
btCollisionShape* hkpRigidBody::bulletShapeOf(const hkpShape* shape)
{
    if (shape != nullptr)
        return shape->getBulletShape();
    if (m_emptyShape == nullptr)
        m_emptyShape = std::make_unique<btEmptyShape>();
    return m_emptyShape.get();
}

// Fills the info so that the constructor can make a like body from it. Mass comes from the stored
// member and not from Bullet, which holds zero for a fixed or keyframed body; the mass given thus
// survives a spell as fixed.
void hkpRigidBody::getCinfo(hkpRigidBodyCinfo& info) const
{
    info = hkpRigidBodyCinfo();
    info.m_shape = getShape();
    info.m_motionType = m_motionType;
    info.m_qualityType = m_qualityType;
    info.m_collisionFilterInfo = getCollisionFilterInfo();
    info.m_position = getPosition();
    info.m_rotation = getRotation();
    info.m_linearVelocity = getLinearVelocity();
    info.m_angularVelocity = getAngularVelocity();
    info.m_mass = m_mass;
    info.m_inertiaDiagonal = m_inertiaDiagonal;
    info.m_centerOfMass = m_centerOfMass;
    info.m_friction = getFriction();
    info.m_restitution = getRestitution();
    info.m_linearDamping = getLinearDamping();
    info.m_angularDamping = getAngularDamping();
    info.m_gravityFactor = m_gravityFactor;
    info.m_maxLinearVelocity = m_maxLinearVelocity;
    info.m_maxAngularVelocity = m_maxAngularVelocity;
    info.m_collisionResponse = m_collisionResponse;
    info.m_allowedPenetrationDepth = m_allowedPenetrationDepth;
}

// The twin gets the state that getCinfo reports and the properties. Collision listeners and the
// trigger volume are not carried over.
hkpRigidBody* hkpRigidBody::clone() const
{
    hkpRigidBodyCinfo info;
    getCinfo(info);
    auto* twin = new hkpRigidBody(info);
    // The matrix itself, so the copy sits exactly where this body does (a quaternion would round).
    twin->setTransform(getTransform());
    for (const auto& [key, value] : getProperties())
        twin->addProperty(key, value);
    return twin;
}

// The body is out of the world while its shape changes, because Bullet's bounds and pairs for it
// were made from the old shape. Mass and inertia stay as they were.
void hkpRigidBody::setShape(const hkpShape* shape)
{
    hkpWorld* world = getWorld();
    if (world != nullptr)
        world->detachBody(this);
    replaceShape(shape);
    m_body->setCollisionShape(bulletShapeOf(shape));
    if (world != nullptr)
    {
        world->attachBody(this);
        world->markBodyMoved();
    }
}

// Brings the Bullet body in line with m_motionType. Both the static and the kinematic flag are
// dropped first, so at most one is set afterwards and none lingers from the former type.
void hkpRigidBody::applyMassAndInertia()
{
    int flags = m_body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (m_motionType == hkpMotion::MOTION_FIXED)
    {
        m_body->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
    }
    else if (m_motionType == hkpMotion::MOTION_KEYFRAMED)
    {
        m_body->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A keyframed body may stand still for long between moves, and Bullet must not put it to
        // sleep for that.
        m_body->setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        btVector3 inertia = ToBullet(m_inertiaDiagonal);
        if (m_motionType == hkpMotion::MOTION_SPHERE_INERTIA)
        {
            // A diagonal of (2, 5, 3) becomes (5, 5, 5), which resists turning equally about every
            // axis. Only the local copy changes, so another motion type can still use the real
            // diagonal.
            const float largest = std::max({inertia.x(), inertia.y(), inertia.z()});
            inertia.setValue(largest, largest, largest);
        }
        m_body->setMassProps(m_mass, inertia);
    }
    // This has to follow setMassProps, which marks a body of zero mass as static by itself;
    // writing the flags last keeps a keyframed body kinematic only.
    m_body->setCollisionFlags(flags);
    m_body->updateInertiaTensor();
    // Bullet stores gravity as a force, mass times acceleration, so it is set again once the new
    // mass is in.
    applyGravity(m_worldGravity);
}

void hkpRigidBody::setMotionType(hkpMotion::MotionType type)
{
    if (type == m_motionType)
        return;
    // A body made fixed without an inertia gets one here, the first time it needs it.
    if (IsDynamic(type) && m_inertiaDiagonal.lengthSquared3() == 0.0f && getShape() != nullptr)
        m_inertiaDiagonal =
            hkpMassProperties::computeShapeMassProperties(getShape(), m_mass).m_inertiaDiagonal;
    hkpWorld* world = getWorld();
    // Bullet sorts static and moving bodies into different broad-phase sets: the body goes out and back in.
    if (world != nullptr)
        world->detachBody(this);
    m_motionType = type;
    // Passing true renews the epoch whichever way the change goes, from fixed to moving as well as
    // back.
    noteStateSet(true);
    applyMassAndInertia();
    if (world != nullptr)
        world->attachBody(this);
}

void hkpRigidBody::setQualityType(hkpCollidableQualityType quality)
{
    m_qualityType = quality;
    // Fast qualities sweep their motion, as the kit's continuous collision does.
    if (getShape() != nullptr &&
        (quality == HK_COLLIDABLE_QUALITY_BULLET || quality == HK_COLLIDABLE_QUALITY_CRITICAL))
    {
        hkAabb box;
        getShape()->getAabb(hkTransform::getIdentity(), 0.0f, box);
        const hkVector4 size = box.m_max - box.m_min;
        // Half the thinnest side: a box of 0.2 by 1 by 0.4 gives 0.1, so Bullet sweeps once a step
        // moves the body further than 0.1, using a sphere of radius 0.05 that fits inside it.
        const float smallest = std::min({size.x, size.y, size.z}) * 0.5f;
        m_body->setCcdMotionThreshold(smallest);
        m_body->setCcdSweptSphereRadius(smallest * 0.5f);
    }
    else
    {
        // Bullet takes a threshold of zero as no sweeping at all.
        m_body->setCcdMotionThreshold(0.0f);
    }
}

float hkpRigidBody::getFriction() const
{
    return m_body->getFriction();
}

void hkpRigidBody::setFriction(float friction)
{
    m_body->setFriction(friction);
}

float hkpRigidBody::getRestitution() const
{
    return m_body->getRestitution();
}

void hkpRigidBody::setRestitution(float restitution)
{
    m_body->setRestitution(restitution);
}

float hkpRigidBody::getLinearDamping() const
{
    return m_body->getLinearDamping();
}

float hkpRigidBody::getAngularDamping() const
{
    return m_body->getAngularDamping();
}

void hkpRigidBody::setGravityFactor(float factor)
{
    m_gravityFactor = factor;
    applyGravity(m_worldGravity);
}

// Keeps the world's gravity unscaled, so that setGravityFactor and applyMassAndInertia can apply
// it again without asking the world. A pull of -9.81 with a factor of 0.5 reaches Bullet as
// -4.905.
void hkpRigidBody::applyGravity(const hkVector4& worldGravity)
{
    m_worldGravity = worldGravity;
    m_body->setGravity(ToBullet(worldGravity) * m_gravityFactor);
}

hkVector4 hkpRigidBody::getPosition() const
{
    return FromBullet(m_body->getWorldTransform().getOrigin());
}

hkQuaternion hkpRigidBody::getRotation() const
{
    // Bullet holds the turn as a matrix, so the quaternion is worked out anew and may come back
    // with all signs flipped from the one set, which is the same turn.
    const btQuaternion q = m_body->getWorldTransform().getRotation();
    return hkQuaternion(q.x(), q.y(), q.z(), q.w());
}

hkTransform hkpRigidBody::getTransform() const
{
    return FromBullet(m_body->getWorldTransform());
}

// Moves the body at once and keeps its turn. A refused position leaves the body, its stamp and the
// world's records untouched.
void hkpRigidBody::setPosition(const hkVector4& position)
{
    if (!Finite(position))
    {
        ReportRefused("hkpRigidBody::setPosition: a position that is no number is refused");
        return;
    }
    noteStateSet();
    m_body->getWorldTransform().setOrigin(ToBullet(position));
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // they move together and a placement is not taken for speed.
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    if (getWorld() != nullptr)
        getWorld()->markBodyMoved(this);
}

void hkpRigidBody::setRotation(const hkQuaternion& rotation)
{
    if (!UsableTurn(rotation))
    {
        ReportRefused("hkpRigidBody::setRotation: a rotation of no length or no number is refused");
        return;
    }
    noteStateSet();
    // The length need not be one, since Bullet's matrix divides by the squared length: (0, 0, 0,
    // 2) is the same turn as (0, 0, 0, 1).
    m_body->getWorldTransform().setRotation(ToBullet(rotation));
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    if (getWorld() != nullptr)
        getWorld()->markBodyMoved(this);
}

// Takes the matrix as it is, without passing through a quaternion, which is why clone uses it for
// an exact copy.
void hkpRigidBody::setTransform(const hkTransform& transform)
{
    if (!FiniteTransform(transform))
    {
        ReportRefused("hkpRigidBody::setTransform: a transform that is no number is refused");
        return;
    }
    noteStateSet();
    m_body->setWorldTransform(ToBullet(transform));
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    if (getWorld() != nullptr)
        getWorld()->markBodyMoved(this);
}

hkVector4 hkpRigidBody::getLinearVelocity() const
{
    return FromBullet(m_body->getLinearVelocity());
}

hkVector4 hkpRigidBody::getAngularVelocity() const
{
    return FromBullet(m_body->getAngularVelocity());
}

// Does not touch the activation state, so a sleeping body also needs activate() before it moves.
void hkpRigidBody::setLinearVelocity(const hkVector4& velocity)
{
    if (!Finite(velocity))
    {
        ReportRefused("hkpRigidBody::setLinearVelocity: a velocity that is no number is refused");
        return;
    }
    noteStateSet();
    m_body->setLinearVelocity(ToBullet(velocity));
}

void hkpRigidBody::setAngularVelocity(const hkVector4& velocity)
{
    if (!Finite(velocity))
    {
        ReportRefused("hkpRigidBody::setAngularVelocity: a velocity that is no number is refused");
        return;
    }
    noteStateSet();
    m_body->setAngularVelocity(ToBullet(velocity));
}

// Changes the velocity at once by impulse over mass: 6 on a mass of 3 adds 2. Bodies given zero
// mass do not respond, and a sleeping body is not woken here.
void hkpRigidBody::applyLinearImpulse(const hkVector4& impulse)
{
    m_body->applyCentralImpulse(ToBullet(impulse));
}

void hkpRigidBody::applyPointImpulse(const hkVector4& impulse, const hkVector4& point)
{
    // Bullet wants the arm from the body's origin, not the world point: a point at (5, 1, 0) on a
    // body at (4, 1, 0) gives (1, 0, 0).
    m_body->applyImpulse(ToBullet(impulse), ToBullet(point) - m_body->getWorldTransform().getOrigin());
}

void hkpRigidBody::getPointVelocity(const hkVector4& point, hkVector4& velocityOut) const
{
    const btVector3 arm = ToBullet(point) - m_body->getWorldTransform().getOrigin();
    // The turn adds spin cross arm: a spin of (0, 2, 0) at arm (1, 0, 0) adds (0, 0, -2).
    velocityOut = FromBullet(m_body->getLinearVelocity() + m_body->getAngularVelocity().cross(arm));
}

void hkpRigidBody::activate()
{
    // A fixed body is never awake: Bullet keeps its static objects asleep, and an awake one would have its
    // bounds refreshed and its pairs with sleeping bodies computed every step.
    if (isFixed())
        return;
    m_body->activate(true);
}

// The velocities are cleared so that the body does not resume its old motion when woken. Bullet
// does not overwrite DISABLE_DEACTIVATION through setActivationState, so a keyframed body is
// halted but stays awake.
void hkpRigidBody::deactivate()
{
    if (isFixed())
        return;
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->setActivationState(ISLAND_SLEEPING);
}

// Adds to the force Bullet integrates in its next step, whereas applyForce changes the velocity
// straight away and wakes the body.
void hkpRigidBody::accumulateForce(const hkVector4& force)
{
    m_body->applyCentralForce(ToBullet(force));
}

void hkpRigidBody::applyAngularImpulse(const hkVector4& impulse)
{
    m_body->applyTorqueImpulse(ToBullet(impulse));
}

bool hkpRigidBody::isActive() const
{
    return !isFixed() && m_body->isActive();
}

void hkpRigidBody::getAabb(hkAabb& out) const
{
    if (getShape() == nullptr)
    {
        // Without a shape the bounds shrink to the single point where the body stands.
        out.m_min = out.m_max = getPosition();
        return;
    }
    getShape()->getAabb(getTransform(), 0.0f, out);
}

// Shortens a velocity to its limit and keeps its direction: (0, -20, 0) with a limit of 10 is
// scaled by 10 / 20 to (0, -10, 0). A zero velocity never exceeds the squared limit, so the
// division by its length is not reached.
void hkpRigidBody::applyVelocityLimits()
{
    const btVector3 linear = m_body->getLinearVelocity();
    if (linear.length2() > m_maxLinearVelocity * m_maxLinearVelocity)
        m_body->setLinearVelocity(linear * (m_maxLinearVelocity / linear.length()));
    const btVector3 angular = m_body->getAngularVelocity();
    if (angular.length2() > m_maxAngularVelocity * m_maxAngularVelocity)
        m_body->setAngularVelocity(angular * (m_maxAngularVelocity / angular.length()));
}

void hkpRigidBody::setTriggerVolume(hkpTriggerVolume* volume)
{
    m_triggerVolume = volume;
    // While a volume is set, Bullet still finds the body's contacts but answers them with no push.
    const int flags = m_body->getCollisionFlags();
    m_body->setCollisionFlags(volume != nullptr ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                                : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (getWorld() != nullptr)
        getWorld()->noteTriggerVolume(this);
}

// Turns a force held for deltaTime into an impulse, so 30 over 0.1 gives 3. The body is woken
// first, because Bullet does not move a sleeping one.
void hkpRigidBody::applyForce(float deltaTime, const hkVector4& force)
{
    activate();
    m_body->applyCentralImpulse(ToBullet(force * deltaTime));
}

// The turning counterpart of applyForce: a torque of 8 over 0.25 gives an angular impulse of 2. An
// action that calls this every step keeps its body awake.
void hkpRigidBody::applyTorque(float deltaTime, const hkVector4& torque)
{
    activate();
    m_body->applyTorqueImpulse(ToBullet(torque * deltaTime));
}

// Null and a listener already listed are ignored, so one removal undoes any number of additions.
// Only the pointer is kept, and the listener has to outlive its place in the list.
void hkpRigidBody::addCollisionListener(hkpCollisionListener* listener)
{
    if (listener == nullptr || std::find(m_collisionListeners.begin(), m_collisionListeners.end(),
                                         listener) != m_collisionListeners.end())
        return;
    m_collisionListeners.push_back(listener);
    // Bullet reports the points of a pair only when one of its bodies asks for them.
    m_body->setCollisionFlags(m_body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

void hkpRigidBody::removeCollisionListener(hkpCollisionListener* listener)
{
    const auto found = std::find(m_collisionListeners.begin(), m_collisionListeners.end(), listener);
    if (found == m_collisionListeners.end())
        return;
    m_collisionListeners.erase(found);
    // The flag serves all listeners together, so it goes only with the last of them.
    if (m_collisionListeners.empty())
        m_body->setCollisionFlags(m_body->getCollisionFlags() &
                                  ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}
