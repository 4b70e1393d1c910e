/*
 * Gives a joint its reference-counted public face, while the helper base keeps the sides, frames
 * and scene. Construction attaches the joint to both elements, and the frame and reattach calls
 * pass straight on to the helper. The count starts at one, held by the creator, and the Release
 * that brings it to zero detaches and deletes the joint.
 */
#pragma once

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsConnection.h"

namespace BRIK
{

// The public side of every joint kind: a counted interface object over its helper. The kind's interface
// and identifier are the template's arguments; the last Release detaches the joint before it goes.
template <class Interface>
class BaseBrickPhysicsConnection : public Interface, public BaseBrickPhysicsConnectionHelper
{
public:
    BaseBrickPhysicsConnection(const InterfaceId& kindId, PhysicsRigidElement* a, const Vector3* axisA,
                               const Vector3* perpendicularA, const Vector3* pivotA, PhysicsRigidElement* b,
                               const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
        : m_kindId(kindId)
    {
        // An element of another class reaches Attach as null. The derived kind is not constructed
        // yet, so virtual calls made from here do not reach its overrides.
        Attach(dynamic_cast<BaseBrickPhysicsRigidElement*>(a), axisA, perpendicularA, pivotA,
               dynamic_cast<BaseBrickPhysicsRigidElement*>(b), axisB, perpendicularB, pivotB);
    }

    int32_t QueryInterface(const InterfaceId& id, void** out) override
    {
        return this->AnswerQuery(
            InterfaceIdEquals(id, m_kindId) || InterfaceIdEquals(id, PhysicsConnectionInterfaceId()), out);
    }
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override
    {
        const int32_t count = --m_count;
        if (count == 0)
        {
            // Detaching here rather than in a destructor means the kind's own overrides, such as
            // RemoveConstraint, can still be called.
            Detach();
            delete this;
        }
        return count;
    }

    int32_t GetKind() override
    {
        // The two GetKind methods differ only in const; without the cast this would call itself
        // forever.
        return static_cast<const BaseBrickPhysicsConnectionHelper*>(this)->GetKind();
    }
    PhysicsRigidElement* GetRigidElement(bool first) override { return GetSide(first); }
    void GetLocalFrame(bool first, Vector3* axis, Vector3* perpendicular, Vector3* pivot) override
    {
        CopyLocalFrame(first, axis, perpendicular, pivot);
    }
    void GetWorldFrame(Vector3* axis, Vector3* perpendicular, Vector3* pivot) override
    {
        CopyWorldFrame(axis, perpendicular, pivot);
    }
    void Reattach(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                  const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                  const Vector3* perpendicularB, const Vector3* pivotB) override
    {
        ReattachSides(dynamic_cast<BaseBrickPhysicsRigidElement*>(a), axisA, perpendicularA, pivotA,
                      dynamic_cast<BaseBrickPhysicsRigidElement*>(b), axisB, perpendicularB, pivotB);
    }
    // A kind that does not override the spring calls accepts them and does nothing.
    int32_t AddSpring(const Vector3 (&)[8]) override { return 0; }
    void RemoveSpring(int32_t) override {}

protected:
    ~BaseBrickPhysicsConnection() override = default;

private:
    // Held by reference, so the identifier must outlive the joint.
    const InterfaceId& m_kindId;
    int32_t m_count = 1;
};

} // namespace BRIK
