#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PhysicsRigidElement.h"

namespace BRIK
{

class BaseBrickPhysicsConnectionHelper;
class BaseBrickPhysicsPrimitiveElement;
class BaseBrickPhysicsScene;

// The kit-independent part of a rigid element: its primitive elements, its joints, its transform in the
// scene and whether its body waits for a rebuild.
class BaseBrickPhysicsRigidElement : public PhysicsRigidElement
{
public:
    BaseBrickPhysicsRigidElement() = default;
    BaseBrickPhysicsRigidElement(const BaseBrickPhysicsRigidElement&) = delete;
    BaseBrickPhysicsRigidElement& operator=(const BaseBrickPhysicsRigidElement&) = delete;

    int32_t QueryInterface(const InterfaceId& id, void** out) override;
    int32_t AddRef() override { return ++m_count; }
    // Deletes at zero (a body still in a world is taken out by the kit part's destructor).
    int32_t Release() override;
    // Elements of another kind, and elements already in this one, are ignored.
    void AddPrimitiveElement(PhysicsPrimitiveElement* element, const Matrix3D& placement) override;
    // An element that is not in this one is ignored.
    void RemovePrimitiveElement(PhysicsPrimitiveElement* element) override;
    void GetTransform(Matrix3D& out) override { out = m_transform; }
    void* GetUserData() override { return m_userData; }
    void SetUserData(void* value) override { m_userData = value; }

    // The body's transform as the kit has it (the stored one while there is no body).
    virtual void GetSimulatedTransform(Matrix3D& out) = 0;
    virtual void OnPrimitiveElementAdded(BaseBrickPhysicsPrimitiveElement* element) = 0;
    virtual void OnPrimitiveElementRemoved(BaseBrickPhysicsPrimitiveElement* element) = 0;
    // Builds, replaces or removes the body; clears dirty.
    virtual void Rebuild() { m_dirty = false; }
    virtual void RemoveBody() = 0;

    void AttachToScene(BaseBrickPhysicsScene* scene, const Matrix3D& transform);
    void DetachFromScene();
    // Hands the element to its scene's rebuild list once per dirty period.
    void MarkDirty();
    // The element and its body move to the transform (only the stored transform without a body).
    virtual void SetBodyTransform(const Matrix3D& transform) = 0;
    // The stored transform becomes the body's as the kit simulated it (the body stays where it is).
    void TakeSimulatedTransform() { GetSimulatedTransform(m_transform); }

    BaseBrickPhysicsScene* GetScene() const { return m_scene; }
    bool IsDirty() const { return m_dirty; }
    const Matrix3D& GetStoredTransform() const { return m_transform; }
    const BasicArray<BaseBrickPhysicsPrimitiveElement*>& GetPrimitiveElements() const { return m_primitives; }
    // The joints that have this element on one side; they add and remove themselves.
    BasicArray<BaseBrickPhysicsConnectionHelper*>& GetConnections() { return m_connections; }

    // The scene's structure walk marks visited elements.
    bool walkFlag = false;

protected:
    ~BaseBrickPhysicsRigidElement() override = default;

    int32_t m_count = 1;
    BaseBrickPhysicsScene* m_scene = nullptr;
    void* m_userData = nullptr;
    BasicArray<BaseBrickPhysicsConnectionHelper*> m_connections;
    BasicArray<BaseBrickPhysicsPrimitiveElement*> m_primitives;
    Matrix3D m_transform;
    bool m_dirty = false;
};

} // namespace BRIK
