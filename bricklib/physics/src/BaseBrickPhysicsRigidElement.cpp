/*
 * Maintains a body's list of primitive elements and its tie to a scene. Changes to either lead to
 * MarkDirty, which lists the body with the scene once for rebuilding; without a scene nothing is
 * listed until AttachToScene.
 */
#include "bricklib/BaseBrickPhysicsRigidElement.h"

#include "bricklib/BaseBrickPhysicsPrimitiveElement.h"
#include "bricklib/BaseBrickPhysicsScene.h"
#include "bricklib/InterfaceId.h"

#include <algorithm>

namespace BRIK
{

int32_t BaseBrickPhysicsRigidElement::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerQuery(InterfaceIdEquals(id, PhysicsRigidElementInterfaceId()), out);
}

int32_t BaseBrickPhysicsRigidElement::Release()
{
    // The count is copied because the member is gone after the delete.
    const int32_t count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

void BaseBrickPhysicsRigidElement::AddPrimitiveElement(PhysicsPrimitiveElement* element,
                                                       const Matrix3D& placement)
{
    auto* primitive = dynamic_cast<BaseBrickPhysicsPrimitiveElement*>(element);
    // A null element, one of another implementation or one already in the list is ignored.
    if (primitive == nullptr ||
        std::find(m_primitives.begin(), m_primitives.end(), primitive) != m_primitives.end())
        return;
    m_primitives.push_back(primitive);
    primitive->SetRigidElement(this);
    primitive->SetTransform(placement);
    // The hook runs once the element is listed and knows its owner and placement.
    OnPrimitiveElementAdded(primitive);
    MarkDirty();
}

void BaseBrickPhysicsRigidElement::RemovePrimitiveElement(PhysicsPrimitiveElement* element)
{
    auto* primitive = dynamic_cast<BaseBrickPhysicsPrimitiveElement*>(element);
    const auto found = std::find(m_primitives.begin(), m_primitives.end(), primitive);
    if (primitive == nullptr || found == m_primitives.end())
        return;
    // The hook still sees the element listed and owned; it must not alter the list, or the
    // iterator erased below becomes invalid.
    OnPrimitiveElementRemoved(primitive);
    primitive->SetRigidElement(nullptr);
    m_primitives.erase(found);
    MarkDirty();
}

void BaseBrickPhysicsRigidElement::AttachToScene(BaseBrickPhysicsScene* scene, const Matrix3D& transform)
{
    // Must be set before MarkDirty, which does nothing without a scene.
    m_scene = scene;
    m_transform = transform;
    MarkDirty();
}

void BaseBrickPhysicsRigidElement::DetachFromScene()
{
    // Runs while the scene pointer is still set.
    RemoveBody();
    m_scene = nullptr;
    // The scene drops it from its rebuild list; a later scene must list it again.
    m_dirty = false;
}

void BaseBrickPhysicsRigidElement::MarkDirty()
{
    if (m_dirty || m_scene == nullptr)
        return;
    m_scene->AddDirtyRigidElement(this);
    m_dirty = true;
}

} // namespace BRIK
