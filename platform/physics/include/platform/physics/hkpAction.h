#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"

#include <cstdint>

class hkpRigidBody;
class hkpWorld;

// A force law the world calls once per step, before it moves the bodies; the world holds a reference while
// the action is in it. Carries a user-data word.
class hkpAction : public hkReferencedObject
{
public:
    virtual void applyAction(const hkStepInfo& stepInfo) = 0;

    uint64_t getUserData() const { return m_userData; }
    void setUserData(uint64_t data) { m_userData = data; }
    hkpWorld* getWorld() const { return m_world; }

protected:
    explicit hkpAction(uint64_t userData) : m_userData(userData) {}

private:
    friend class hkpWorld;
    uint64_t m_userData;
    hkpWorld* m_world = nullptr;
};

// An action bound to one body, listed among the body's actions while it is in a world.
class hkpUnaryAction : public hkpAction
{
public:
    hkpRigidBody* getEntity() const { return m_entity; }

protected:
    explicit hkpUnaryAction(hkpRigidBody* body, uint64_t userData = 0) : hkpAction(userData), m_entity(body)
    {
    }

private:
    hkpRigidBody* m_entity;
};
