#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BehaviorElement.h"
#include "bricklib/ConnectionField.h"
#include "bricklib/ConnectionFieldContext.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Part.h"
#include "bricklib/PhysicsPrimitiveElement.h"
#include "bricklib/PrimitiveConnection.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Sphere.h"

#include <array>

namespace BRIK
{

class BrickConnect;
class BrickPhysics;
class PrimitiveConnectionManipulator;
class PrimitiveRigidElement;
struct PrimitiveConnectionInfo;

// One placed primitive of a part: a bone of a database primitive at a transform, with its own connection
// fields, its physics shape (collision volumes first, then the knob volumes of its knob fields) and its
// connections to other elements.
class PrimitiveElement : public BehaviorElement, public ConnectionFieldContext
{
public:
    static constexpr int32_t kUnusedShape = 2147483647;

    // The shape indices of one knob's volume; after the first unused one all are unused.
    struct KnobVolume
    {
        std::array<int32_t, 4> shapes{kUnusedShape, kUnusedShape, kUnusedShape, kUnusedShape};
    };

    // The knob volumes of one knob field, one record per knob in row-major order.
    struct KnobVolumeArray
    {
        ConnectionField* field = nullptr;
        BasicArray<KnobVolume> volumes;
    };

    using ConnectionMap =
        BasicMap<PrimitiveElement*, RefPointer<PrimitiveConnection>, CreationOrderLess<PrimitiveElement>>;

    PrimitiveElement(Primitive* primitive_, uint32_t index_, const Matrix3D& transform_,
                     BrickPhysics* brickPhysics, BrickConnect* brickConnect);
    ~PrimitiveElement() override;

    // The bone record's box in the element's own coordinates.
    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    Scene* GetScene() override;
    int32_t GetElementType() override { return kPrimitiveElement; }
    void GetWorldTransform(Matrix3D& out) const override;
    bool IsInSameRigidElement(const ConnectionFieldContext& other) const override;
    // The fields go, then the connections.
    void FinalRelease() override;

    // The part's element slot and this element's part pointer change together here only.
    void SetPart(Part* newPart);
    // Applies one found connection whose element A is this one and element B is other; true when a
    // connection was made or its joint type changed.
    bool ConnectTo(const PrimitiveConnectionInfo& info, PrimitiveElement* other,
                   PrimitiveConnection*& connection);
    // Hands a part's change mask to every connection field in field order.
    void SetMaterialMask(const Part::ChangeMask& mask);

    // The knob record of a cell of a knob field with the given column count; -1 for no knob cell.
    static int32_t KnobVolumeIndex(uint32_t columns, uint32_t cellIndex);
    const KnobVolumeArray* FindKnobVolumes(const ConnectionField* field) const;
    // The knob field and feature index of the knob a shape belongs to; false for ordinary geometry.
    bool FindKnobFeature(uint32_t shapeIndex, ConnectionField*& field, uint32_t& featureIndex) const;
    // The shapes before the knob volumes: the bone's boxes and spheres.
    uint32_t GetCollisionShapeCount() const;
    // Detaches the scene's current manipulator and makes a new current one that has a joint, or none.
    RefPointer<PrimitiveConnectionManipulator> CreateConnectionManipulator();
    // The element behind a physics shape, null for a shape the scene did not make.
    static PrimitiveElement* FromPhysics(PhysicsPrimitiveElement* shape);

    Matrix3D transform;
    PrimitiveRigidElement* primitiveRigidElement = nullptr;
    Part* part = nullptr;
    uint32_t index;
    Sphere boundingSphere;
    RefPointer<Primitive> primitive;
    BasicArray<RefPointer<ConnectionField>> connectionFields;
    ConnectionMap connections;
    BasicArray<KnobVolumeArray> knobVolumes;
    RefPointer<PhysicsPrimitiveElement> physicsElement;
    bool hidden = false;

    // Switches the knob volumes of the engaged knob cells of a planar pair (own field first) off or on again,
    // on whichever side carries the knobs: a knob pushed into a tube no longer collides with it.
    void SwitchKnobVolumes(const ConnectionField* ownField, const ConnectionField* otherField,
                           const PointPairList& pairs, PrimitiveElement* other, bool on);
};

} // namespace BRIK
