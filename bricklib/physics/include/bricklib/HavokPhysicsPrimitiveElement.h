#pragma once

#include "bricklib/BaseBrickPhysicsPrimitiveElement.h"
#include "bricklib/BasicArray.h"
#include "bricklib/HavokPhysicsPlacedGeometry.h"
#include "bricklib/HavokShapeCollisionFilterUserData.h"
#include "bricklib/Matrix3D.h"

class hkpShape;

namespace BRIK
{

struct PhysicsGeometryPlacement;

// One placed brick over the kit: its solids in the order given at creation and its filter data.
class HavokPhysicsPrimitiveElement : public BaseBrickPhysicsPrimitiveElement,
                                     public HavokShapeCollisionFilterUserData
{
public:
    // The caller keeps its references to the geometries; each solid takes one of its own.
    HavokPhysicsPrimitiveElement(const PhysicsGeometryPlacement* placements, uint32_t count);
    ~HavokPhysicsPrimitiveElement() override;

    int32_t QueryInterface(const InterfaceId& id, void** out) override;
    // An index at or past the number of solids is ignored.
    void IncludeGeometry(uint32_t index) override;
    void ExcludeGeometry(uint32_t index) override;
    void SetCollisionIds(int32_t id, const uint32_t* ignoredIds, uint32_t count) override;
    // An element of another kind is ignored.
    void AddIgnoredPartner(PhysicsPrimitiveElement* other) override;
    void RemoveIgnoredPartner(PhysicsPrimitiveElement* other) override;
    void SetTransform(const Matrix3D& placement) override { m_transform = placement; }

    const Matrix3D& GetTransform() const { return m_transform; }
    HavokPhysicsPlacedGeometry& GetGeometry(uint32_t index) { return m_geometries[index]; }
    // The switch the collision filter reads, changed at once: one solid, or all of them for
    // PhysicsGeometryIdentifier::kAllGeometries.
    void SetCollisionEnabled(uint32_t index, bool enabled);

    // A kit list of the included solids, each placed by its placement within the element and then by the
    // frame (element frame to wherever the caller wants it); null without an included solid. The caller
    // owns the one reference.
    hkpShape* BuildShape(const Matrix3D& frame);
    // The same children appended to a list being built (each with one reference for the caller).
    void AppendShapes(const Matrix3D& frame, BasicArray<const hkpShape*>& children);

private:
    void SetIncluded(uint32_t index, bool included);

    Matrix3D m_transform;
    BasicArray<HavokPhysicsPlacedGeometry> m_geometries;
};

} // namespace BRIK
