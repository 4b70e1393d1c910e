#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <cstdint>
#include <memory>

class btTypedConstraint;
class hkpConstraintData;
class hkpRigidBody;
class hkpWorld;

// One constraint between two bodies (the second may be missing: the world's fixed frame, B's space being the
// world's), made from shared data. It holds a reference to both bodies and the data; a world holds one to
// the instance while it is in it, as it does for bodies, and lets it go when either body leaves.
class hkpConstraintInstance : public hkReferencedObject
{
public:
    // The kit's solver priorities; the stand-in's solver treats them alike and keeps them for the caller.
    enum ConstraintPriority : int32_t
    {
        PRIORITY_INVALID = 0,
        PRIORITY_PSI = 1,
        PRIORITY_TOI = 3,
    };

    hkpConstraintInstance(hkpRigidBody* bodyA, hkpRigidBody* bodyB, hkpConstraintData* data,
                          ConstraintPriority priority = PRIORITY_PSI);

    hkpRigidBody* getRigidBodyA() const { return m_bodyA; }
    hkpRigidBody* getRigidBodyB() const { return m_bodyB; }
    hkpConstraintData* getData() const { return m_data; }
    ConstraintPriority getPriority() const { return m_priority; }
    void setPriority(ConstraintPriority priority) { m_priority = priority; }
    uint64_t getUserData() const { return m_userData; }
    void setUserData(uint64_t data) { m_userData = data; }
    hkpWorld* getOwner() const { return m_world; }

    // Inside the stand-in only: the Bullet constraint while the instance is in a world.
    btTypedConstraint* getBulletConstraint() const { return m_constraint.get(); }

protected:
    ~hkpConstraintInstance() override;

private:
    friend class hkpWorld;

    hkpRigidBody* m_bodyA;
    hkpRigidBody* m_bodyB;
    hkpConstraintData* m_data;
    ConstraintPriority m_priority;
    uint64_t m_userData = 0;
    hkpWorld* m_world = nullptr;
    std::unique_ptr<btTypedConstraint> m_constraint;
};
