/*
 * Groups rigid bodies, constraints and phantoms and holds one reference for each entry. A group
 * can be cloned, with its constraints tied to the cloned bodies, or moved as a whole by one
 * transform. References are taken on adding and given back on removal or in the destructor.
 */
#include "platform/physics/hkpPhysicsSystem.h"

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapePhantom.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// A repeated add takes no second reference, which matches the single one that RemoveFrom gives
// back.
template <typename Object> void AddOnce(std::vector<Object*>& list, Object* object)
{
    if (object == nullptr || std::find(list.begin(), list.end(), object) != list.end())
        return;
    object->addReference();
    list.push_back(object);
}

template <typename Object> void RemoveFrom(std::vector<Object*>& list, Object* object)
{
    const auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end())
        return;
    // The entry goes first, because giving back the reference may destroy the object.
    list.erase(found);
    object->removeReference();
}

// The result is the axis-aligned box around the eight moved corners, so a turn can enlarge it: a
// unit cube turned 45 degrees about z gets sides of about 1.41 in x and y.
hkAabb TransformedBox(const hkAabb& box, const hkTransform& transform)
{
    hkAabb out;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of the corner number picks min or max on one axis: 5 is binary 101, so max x,
        // min y and max z.
        const hkVector4 at = transform.transformPoint(hkVector4(
            (corner & 1) != 0 ? box.m_max.x : box.m_min.x, (corner & 2) != 0 ? box.m_max.y : box.m_min.y,
            (corner & 4) != 0 ? box.m_max.z : box.m_min.z));
        if (corner == 0)
        {
            out.m_min = out.m_max = at;
            continue;
        }
        out.m_min.set(std::min(out.m_min.x, at.x), std::min(out.m_min.y, at.y), std::min(out.m_min.z, at.z));
        out.m_max.set(std::max(out.m_max.x, at.x), std::max(out.m_max.y, at.y), std::max(out.m_max.z, at.z));
    }
    return out;
}
} // namespace

hkpPhysicsSystem::~hkpPhysicsSystem()
{
    // Constraints are released first, while this system's references still hold the bodies they
    // join.
    for (hkpConstraintInstance* constraint : m_constraints)
        constraint->removeReference();
    for (hkpRigidBody* body : m_rigidBodies)
        body->removeReference();
    for (hkpPhantom* phantom : m_phantoms)
        phantom->removeReference();
}

void hkpPhysicsSystem::addRigidBody(hkpRigidBody* body)
{
    AddOnce(m_rigidBodies, body);
}

// Skips the null check and the duplicate search of addRigidBody, so the body must be non-null and
// not yet listed, like the fresh twins made in clone.
void hkpPhysicsSystem::addNewRigidBody(hkpRigidBody* body)
{
    body->addReference();
    m_rigidBodies.push_back(body);
}

void hkpPhysicsSystem::removeRigidBody(hkpRigidBody* body)
{
    RemoveFrom(m_rigidBodies, body);
}

void hkpPhysicsSystem::addPhantom(hkpPhantom* phantom)
{
    AddOnce(m_phantoms, phantom);
}

void hkpPhysicsSystem::removePhantom(hkpPhantom* phantom)
{
    RemoveFrom(m_phantoms, phantom);
}

void hkpPhysicsSystem::addConstraint(hkpConstraintInstance* constraint)
{
    AddOnce(m_constraints, constraint);
}

void hkpPhysicsSystem::removeConstraint(hkpConstraintInstance* constraint)
{
    RemoveFrom(m_constraints, constraint);
}

hkpPhysicsSystem* hkpPhysicsSystem::clone() const
{
    auto* copy = new hkpPhysicsSystem();
    // Leads from each original body to its clone, which is why the bodies are copied before the
    // constraints.
    std::unordered_map<const hkpRigidBody*, hkpRigidBody*> twins;
    for (const hkpRigidBody* body : m_rigidBodies)
    {
        hkpRigidBody* twin = body->clone();
        copy->addNewRigidBody(twin);
        twins[body] = twin;
        // Gives back the reference that came with the new object. This has to follow the add, or
        // the twin could be destroyed before the copy holds it.
        twin->removeReference();
    }
    const auto twinOf = [&twins](hkpRigidBody* body)
    {
        const auto found = twins.find(body);
        // A body that is not in this system, or null, has no twin, so the cloned constraint stays
        // tied to the original one.
        return found != twins.end() ? found->second : body;
    };
    for (const hkpConstraintInstance* constraint : m_constraints)
    {
        // The twin is given the same data object as the original; the data is not cloned.
        auto* twin = new hkpConstraintInstance(twinOf(constraint->getRigidBodyA()),
                                               twinOf(constraint->getRigidBodyB()), constraint->getData(),
                                               constraint->getPriority());
        twin->setUserData(constraint->getUserData());
        copy->addConstraint(twin);
        twin->removeReference();
    }
    for (const hkpPhantom* phantom : m_phantoms)
    {
        hkpPhantom* twin = phantom->clone();
        copy->addPhantom(twin);
        twin->removeReference();
    }
    return copy;
}

void hkpPhysicsSystem::transform(const hkTransform& transform)
{
    // The transform multiplies from the left, so it acts in world space and the objects keep their
    // places relative to each other. Constraints are left alone: data such as a hinge's is stored
    // in body space and still fits.
    for (hkpRigidBody* body : m_rigidBodies)
        body->setTransform(transform * body->getTransform());
    for (hkpPhantom* phantom : m_phantoms)
    {
        if (auto* shaped = dynamic_cast<hkpShapePhantom*>(phantom))
        {
            shaped->setTransform(transform * shaped->getTransform());
        }
        else if (auto* box = dynamic_cast<hkpAabbPhantom*>(phantom))
        {
            // This kind has no rotation to change, so it takes the box around its moved corners
            // and can grow with repeated turns.
            hkAabb bounds;
            box->getAabb(bounds);
            box->setAabb(TransformedBox(bounds, transform));
        }
    }
}
