#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BoundingBox.h"
#include "bricklib/Element.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Sphere.h"

namespace BRIK
{

class PrimitiveConnection;
class PrimitiveElement;
class RigidConnection;
class RigidElement;

// Primitive elements joined rigidly, placed inside their rigid element; its box and sphere are cached in the
// rigid element's coordinates.
class PrimitiveRigidElement : public Element
{
public:
    using ConnectionMap = BasicMap<PrimitiveRigidElement*, RefPointer<PrimitiveRigidConnection>,
                                   CreationOrderLess<PrimitiveRigidElement>>;

    explicit PrimitiveRigidElement(const Matrix3D& transformation_);

    // Without recompute the cache; with it the members' boxes (the cache is not written).
    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    Scene* GetScene() override;
    // The members go before the element's own destructor runs.
    void FinalRelease() override;

    void UpdateBounds();
    // Takes the element at its current world transform.
    void AddPrimitiveElement(PrimitiveElement* element);
    // The world transform: the body's times the transformation, or the transformation alone.
    void GetWorldTransform(Matrix3D& out) const;
    // Adds the connection to the primitive rigid connection with the other element, made when there is none;
    // true when it was made or its joint type changed.
    bool Connect(PrimitiveConnection* connection, PrimitiveRigidElement* other,
                 PrimitiveRigidConnection*& out);
    // The element with more primitive elements survives (on a tie the second); their rigid elements are
    // merged too.
    // Falls apart into its rigidly joined pieces, each a primitive rigid element of the same rigid element,
    // the joints between the pieces rebuilt. affected: the rigid element when this one emptied or fell apart;
    // kept: the rigid element when it stayed whole.
    void Split(RigidElement*& affected, RigidElement*& kept);
    static PrimitiveRigidElement* Merge(PrimitiveRigidElement* a, PrimitiveRigidElement* b,
                                        BasicArray<RefPointer<PrimitiveRigidConnection>>& touched,
                                        BasicArray<RefPointer<RigidConnection>>& work);

    Matrix3D transformation;
    RigidElement* rigidElement = nullptr;
    BoundingBox box{0, 0, 0, 0, 0, 0};
    Sphere sphere{Vector3(0, 0, 0), 1.0f};
    BasicArray<RefPointer<PrimitiveElement>> primitiveElements;
    ConnectionMap connections;
};

} // namespace BRIK
