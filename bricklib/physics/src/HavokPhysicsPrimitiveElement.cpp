/*
 * Turns a list of placed geometries into solids that can be switched in and out, and builds kit
 * shapes from the included ones. AppendShapes makes one child shape per solid in the caller's
 * frame; BuildShape wraps those children in a single list. Including or excluding a solid marks
 * the owning rigid element dirty, so that its compound shape is built again.
 */
#include "bricklib/HavokPhysicsPrimitiveElement.h"

#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsGeometry.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsGeometry.h"
#include "bricklib/PhysicsGeometryIdentifier.h"
#include "bricklib/PhysicsGeometryPlacement.h"

#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpListShape.h"

namespace BRIK
{

HavokPhysicsPrimitiveElement::HavokPhysicsPrimitiveElement(const PhysicsGeometryPlacement* placements,
                                                           uint32_t count)
{
    // The kit shapes point into this storage, so it never grows after this.
    m_geometries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // A null geometry or one without the kit interface still gets an entry, with a null
        // geometry, so solid i stays the caller's placement i. The query hands over a counted
        // reference and the placed geometry adds its own, hence the Release after emplace_back.
        HavokPhysicsGeometry* face = nullptr;
        if (placements[i].geometry == nullptr ||
            placements[i].geometry->QueryInterface(HavokPhysicsGeometryInterfaceId(),
                                                   reinterpret_cast<void**>(&face)) != kOk)
            face = nullptr;
        m_geometries.emplace_back(face, placements[i].placement, i, this);
        if (face)
            face->Release();
    }
}

HavokPhysicsPrimitiveElement::~HavokPhysicsPrimitiveElement() = default;

int32_t HavokPhysicsPrimitiveElement::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerQuery(InterfaceIdEquals(id, PhysicsPrimitiveElementInterfaceId()), out);
}

void HavokPhysicsPrimitiveElement::SetIncluded(uint32_t index, bool included)
{
    // Callers are meant to stay below the number of solids; one past it would write outside the list.
    if (index >= m_geometries.size() || m_geometries[index].included == included)
        return;
    m_geometries[index].included = included;
    if (m_rigidElement)
        m_rigidElement->MarkDirty();
}

void HavokPhysicsPrimitiveElement::IncludeGeometry(uint32_t index)
{
    SetIncluded(index, true);
}

void HavokPhysicsPrimitiveElement::ExcludeGeometry(uint32_t index)
{
    SetIncluded(index, false);
}

void HavokPhysicsPrimitiveElement::SetCollisionIds(int32_t id, const uint32_t* ids, uint32_t count)
{
    collisionId = id;
    // With a null ids the range is empty whatever count says, which clears the list.
    ignoredIds.assign(ids, ids + (ids ? count : 0));
}

void HavokPhysicsPrimitiveElement::AddIgnoredPartner(PhysicsPrimitiveElement* other)
{
    auto* partner = dynamic_cast<HavokPhysicsPrimitiveElement*>(other);
    if (partner == nullptr)
        return;
    // Both elements record each other, so the relation stays symmetric; RemoveIgnoredPartner
    // likewise undoes both halves.
    AddPartner(partner);
    partner->AddPartner(this);
}

void HavokPhysicsPrimitiveElement::RemoveIgnoredPartner(PhysicsPrimitiveElement* other)
{
    auto* partner = dynamic_cast<HavokPhysicsPrimitiveElement*>(other);
    if (partner == nullptr)
        return;
    RemovePartner(partner);
    partner->RemovePartner(this);
}

void HavokPhysicsPrimitiveElement::SetCollisionEnabled(uint32_t index, bool enabled)
{
    for (HavokPhysicsPlacedGeometry& solid : m_geometries)
    {
        // The rigid element is not marked dirty here, because AppendShapes does not look at
        // collisionEnabled and the shapes stay the same.
        if (index == PhysicsGeometryIdentifier::kAllGeometries || solid.index == index)
            solid.collisionEnabled = enabled;
    }
}

void HavokPhysicsPrimitiveElement::AppendShapes(const Matrix3D& frame, BasicArray<const hkpShape*>& children)
{
    for (HavokPhysicsPlacedGeometry& solid : m_geometries)
    {
        if (!solid.included || solid.geometry == nullptr)
            continue;
        // The product applies the solid's own placement first and the frame second. The reference
        // from new passes to the caller, who must drop it once a list shape has taken its own.
        auto* child =
            new hkpConvexTransformShape(solid.geometry->GetShape(), ToKitPlacement(frame * solid.placement));
        solid.AttachTo(child);
        children.push_back(child);
    }
}

hkpShape* HavokPhysicsPrimitiveElement::BuildShape(const Matrix3D& frame)
{
    BasicArray<const hkpShape*> children;
    AppendShapes(frame, children);
    if (children.empty())
        return nullptr;
    auto* list = new hkpListShape(children.data(), static_cast<int32_t>(children.size()));
    for (const hkpShape* child : children)
        child->removeReference();
    return list;
}

} // namespace BRIK
