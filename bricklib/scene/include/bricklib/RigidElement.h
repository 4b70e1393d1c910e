#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BoundingBox.h"
#include "bricklib/Element.h"
#include "bricklib/PhysicsRigidElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RefPointer.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/Sphere.h"

namespace BRIK
{

class HingedElement;
class Matrix3D;
class PrimitiveRigidElement;
class RigidConnectionManipulator;

// Primitive rigid elements that move as one physics body; the body's transform is the element's world
// transform, and the cached box and sphere are in the body's coordinates.
class RigidElement : public Element
{
public:
    using ConnectionMap =
        BasicMap<RigidElement*, RefPointer<RigidConnection>, CreationOrderLess<RigidElement>>;

    // Destruction releases the body first, then the connections, then the primitive rigid elements.
    RigidElement() = default;

    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    Scene* GetScene() override;
    // The primitive rigid elements go before the body and the connections.
    void FinalRelease() override;

    void UpdateBounds();
    // The body's transform; the identity without a body.
    void GetWorldTransform(Matrix3D& out) const;
    // Takes the primitive rigid element at its current world transform, with its elements' shapes.
    void AddPrimitiveRigidElement(PrimitiveRigidElement* primitiveRigid);
    // Adds the member to the rigid connection with the other element, made when there is none; true when it
    // was made or its joint type changed.
    bool Connect(PrimitiveRigidConnection* member, RigidElement* other, RigidConnection*& out);
    // Leaves the structure when empty, else falls apart into its rigidly joined pieces, each with a body of
    // its own in the same hinged element; hinged is set when it emptied or fell apart, newConnections gets
    // the rigid connections rebuilt between the pieces and their neighbours.
    void Split(HingedElement*& hinged, BasicArray<RefPointer<RigidConnection>>& newConnections);

    // Detaches the scene's current manipulator; a new current one when the element has a rigid connection.
    RefPointer<RigidConnectionManipulator> CreateConnectionManipulator();

    HingedElement* hingedElement = nullptr;
    BoundingBox box{0, 0, 0, 0, 0, 0};
    Sphere sphere{Vector3(0, 0, 0), 1.0f};
    BasicArray<RefPointer<PrimitiveRigidElement>> primitiveRigidElements;
    ConnectionMap connections;
    RefPointer<PhysicsRigidElement> body;
    bool mark = false;
};

} // namespace BRIK
