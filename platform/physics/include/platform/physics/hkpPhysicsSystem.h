#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <cstdint>
#include <vector>

class hkTransform;
class hkpPhantom;
class hkpRigidBody;

// A set of rigid bodies and phantoms that are placed, cloned and put into a world together. It holds one
// reference to each, each kind in a list of its own; constraints join it later in a list of theirs.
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

    uint64_t getUserData() const { return m_userData; }
    void setUserData(uint64_t data) { m_userData = data; }

    // New bodies with the same placement, motion, material and properties, and new phantoms alike (see
    // hkpPhantom::clone), sharing the shapes; user data is not copied. The caller owns the one reference of
    // the clone.
    hkpPhysicsSystem* clone() const;
    // Every body and shape phantom is placed by transform x its own placement; a box phantom becomes the box
    // around its transformed corners.
    void transform(const hkTransform& transform);

protected:
    ~hkpPhysicsSystem() override;

private:
    std::vector<hkpRigidBody*> m_rigidBodies;
    std::vector<hkpPhantom*> m_phantoms;
    uint64_t m_userData = 0;
};
