#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <cstdint>
#include <vector>

class hkTransform;
class hkpConstraintInstance;
class hkpPhantom;
class hkpRigidBody;

// A set of rigid bodies, phantoms and the constraints between them that are placed, cloned and put into a
// world together. It holds one reference to each, each kind in a list of its own.
class hkpPhysicsSystem : public hkReferencedObject
{
public:
    hkpPhysicsSystem() = default;

    // Takes a reference to the body; a body already in the system is not added twice.
    void addRigidBody(hkpRigidBody* body);
    // Inside the stand-in only: a body just made, which cannot be in the system yet, taken without the
    // search (files and clones hold many bodies).
    void addNewRigidBody(hkpRigidBody* body);
    // Releases the system's reference; nothing for a body the system does not hold.
    void removeRigidBody(hkpRigidBody* body);
    const std::vector<hkpRigidBody*>& getRigidBodies() const { return m_rigidBodies; }
    // As for bodies.
    void addPhantom(hkpPhantom* phantom);
    void removePhantom(hkpPhantom* phantom);
    const std::vector<hkpPhantom*>& getPhantoms() const { return m_phantoms; }

    // As for bodies; a world the system is added to adds its constraints after its bodies.
    void addConstraint(hkpConstraintInstance* constraint);
    void removeConstraint(hkpConstraintInstance* constraint);
    const std::vector<hkpConstraintInstance*>& getConstraints() const { return m_constraints; }

    uint64_t getUserData() const { return m_userData; }
    void setUserData(uint64_t data) { m_userData = data; }

    // New bodies with the same placement, motion, material and properties, and new phantoms alike (see
    // hkpPhantom::clone), sharing the shapes; new constraints between the new bodies (a body outside the
    // system stays as it is) with the same priority and user data, sharing the constraint data (and so its
    // motors); the system's user data is not copied. The caller owns the one reference of the clone.
    hkpPhysicsSystem* clone() const;
    // Every body and shape phantom is placed by transform x its own placement; a box phantom becomes the box
    // around its transformed corners. Constraints are set in body space and move with their bodies.
    void transform(const hkTransform& transform);

protected:
    ~hkpPhysicsSystem() override;

private:
    std::vector<hkpRigidBody*> m_rigidBodies;
    std::vector<hkpPhantom*> m_phantoms;
    std::vector<hkpConstraintInstance*> m_constraints;
    uint64_t m_userData = 0;
};
