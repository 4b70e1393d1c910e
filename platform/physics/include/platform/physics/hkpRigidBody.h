#pragma once

#include "platform/physics/hkAabb.h"
#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpRigidBodyCinfo.h"
#include "platform/physics/hkpWorldObject.h"

#include <memory>
#include <vector>

class btCollisionShape;
class btRigidBody;
class hkpAction;
class hkpCollisionListener;
class hkpTriggerVolume;

// A rigid body over a Bullet body: motion type, quality, mass, material, damping, gravity factor and velocity
// limits; placement and velocities.
class hkpRigidBody : public hkpWorldObject
{
public:
    // Reported (hkError) when a place, turn, transform or velocity that is no number, or a turn of no
    // length, is refused: the body keeps what it had (a new body stands at the origin, unturned).
    static constexpr uint32_t kNotANumberWarningId = 0x6b0e1a57;

    // A body without a shape collides with nothing; it keeps its place, motion and properties.
    explicit hkpRigidBody(const hkpRigidBodyCinfo& info);

    // A new body with this one's placement, motion, material, filter info and properties, sharing the
    // shape; user data and world membership are not copied.
    hkpRigidBody* clone() const;
    // The construction record that makes a body like this one (placement as a quaternion).
    void getCinfo(hkpRigidBodyCinfo& info) const;
    // Sets the shape again or anew; a body in a world leaves Bullet's world and comes back.
    void setShape(const hkpShape* shape);

    hkpMotion::MotionType getMotionType() const { return m_motionType; }
    void setMotionType(hkpMotion::MotionType type);
    hkpCollidableQualityType getQualityType() const { return m_qualityType; }
    void setQualityType(hkpCollidableQualityType quality);
    bool isFixed() const { return m_motionType == hkpMotion::MOTION_FIXED; }

    float getMass() const { return m_mass; }
    const hkVector4& getInertiaDiagonal() const { return m_inertiaDiagonal; }
    const hkVector4& getCenterOfMassLocal() const { return m_centerOfMass; }

    float getFriction() const;
    void setFriction(float friction);
    float getRestitution() const;
    void setRestitution(float restitution);
    float getLinearDamping() const;
    float getAngularDamping() const;
    float getGravityFactor() const { return m_gravityFactor; }
    void setGravityFactor(float factor);
    float getAllowedPenetrationDepth() const { return m_allowedPenetrationDepth; }
    float getMaxLinearVelocity() const { return m_maxLinearVelocity; }
    float getMaxAngularVelocity() const { return m_maxAngularVelocity; }
    void setMaxLinearVelocity(float limit) { m_maxLinearVelocity = limit; }

    hkVector4 getPosition() const;
    hkQuaternion getRotation() const;
    hkTransform getTransform() const;
    void setPosition(const hkVector4& position);
    void setRotation(const hkQuaternion& rotation);
    void setTransform(const hkTransform& transform);
    hkVector4 getLinearVelocity() const;
    hkVector4 getAngularVelocity() const;
    void setLinearVelocity(const hkVector4& velocity);
    void setAngularVelocity(const hkVector4& velocity);
    // Changes whenever the body's placement or velocities are set, or its motion type changes, and is
    // never the same for two bodies. A fixed body is moved by no step (nor by impulses): while its stamp
    // stands, so do its placement and velocities, and a reader may keep what it read.
    uint64_t getStateStamp() const { return m_stateStamp; }
    // Changes whenever a body of the process is made or changes its motion type, and whenever a fixed
    // body's stamp changes: while it stands, every fixed body stands as it stood and is still fixed.
    static uint64_t getFixedStateEpoch();
    // Renews the epoch, for an owner that lets go of a body: a reader keeping a fixed body's state reads
    // its owner again.
    static void renewFixedStateEpoch();
    void applyLinearImpulse(const hkVector4& impulse);
    // A force or torque acting for the step time (the body's velocities change at once).
    void applyForce(float deltaTime, const hkVector4& force);
    void applyTorque(float deltaTime, const hkVector4& torque);
    // The actions bound to the body in its world, in the order they were added.
    int32_t getNumActions() const { return static_cast<int32_t>(m_actions.size()); }
    hkpAction* getAction(int32_t index) const { return m_actions[static_cast<size_t>(index)]; }
    void applyPointImpulse(const hkVector4& impulse, const hkVector4& point);
    // A force that the world's next step integrates together with gravity, as the kit integrates the forces
    // of a step; wakes nothing.
    void accumulateForce(const hkVector4& force);
    // Changes the spin at once by the inverse inertia times the impulse; wakes nothing.
    void applyAngularImpulse(const hkVector4& impulse);
    // The velocity of the body's material at a world point (the centre of mass is the origin).
    void getPointVelocity(const hkVector4& point, hkVector4& velocityOut) const;

    void activate();
    // Puts the body's island to sleep: it keeps still, and the actions on it rest, until something wakes it.
    void deactivate();
    // Awake: a moving body whose simulation island does not sleep.
    bool isActive() const;
    // The body's place in its world's body list (-1 outside a world).
    int32_t getWorldIndex() const { return m_worldIndex; }
    // The body's shape bounds at its placement, the convex radius included.
    void getAabb(hkAabb& out) const;

    // The trigger volume watching this body (not owned); other bodies pass through a trigger body.
    hkpTriggerVolume* getTriggerVolume() const { return m_triggerVolume; }
    void setTriggerVolume(hkpTriggerVolume* volume);

    // Listeners of the body's contact points (not owned); one listener is registered once.
    void addCollisionListener(hkpCollisionListener* listener);
    void removeCollisionListener(hkpCollisionListener* listener);
    const std::vector<hkpCollisionListener*>& getCollisionListeners() const { return m_collisionListeners; }

    // Inside the stand-in only.
    btRigidBody* getBulletBody() const { return m_body.get(); }
    // Velocity limits and gravity, applied by the world around its Bullet step.
    void applyVelocityLimits();
    void applyGravity(const hkVector4& worldGravity);

protected:
    ~hkpRigidBody() override;

private:
    void applyMassAndInertia();

    btCollisionShape* bulletShapeOf(const hkpShape* shape);

    // Renews the state stamp; a body made or changing motion renews the fixed bodies' epoch too.
    void noteStateSet(bool motionChanged = false);

    std::unique_ptr<btRigidBody> m_body;
    uint64_t m_stateStamp = 0;
    // What Bullet collides for a body without a shape.
    std::unique_ptr<btCollisionShape> m_emptyShape;
    hkpMotion::MotionType m_motionType;
    hkpCollidableQualityType m_qualityType;
    float m_mass;
    hkVector4 m_inertiaDiagonal;
    hkVector4 m_centerOfMass;
    float m_gravityFactor;
    float m_maxLinearVelocity;
    float m_maxAngularVelocity;
    hkpRigidBodyCinfo::ResponseType m_collisionResponse;
    float m_allowedPenetrationDepth;
    hkVector4 m_worldGravity;
    hkpTriggerVolume* m_triggerVolume = nullptr;
    std::vector<hkpAction*> m_actions;
    std::vector<hkpCollisionListener*> m_collisionListeners;
    // Kept by the world: the place in its body list, whether Bullet's broad phase may have the body
    // elsewhere, and whether (since the last step) it holds bounds around the body's that are larger.
    int32_t m_worldIndex = -1;
    bool m_awayFromBroadPhase = false;
    bool m_insideBroadPhaseBounds = false;
    // Kept by the world for the answers of rays: where the body stood and its bounds there when last noted.
    hkTransform m_rayPlacement;
    hkAabb m_rayBounds;
    friend class hkpWorld;
};
