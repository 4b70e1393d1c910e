#pragma once

#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/HavokRigidBodyUserData.h"

class hkpRigidBody;
class hkpShape;

namespace BRIK
{

class HavokPhysicsScene;

// A rigid element over one kit body whose shape is a tree over the solids of all its primitive elements.
// A freshly built body is fixed; the scene makes it dynamic while it simulates.
class HavokPhysicsRigidElement : public BaseBrickPhysicsRigidElement, public HavokRigidBodyUserData
{
public:
    // Mass per cubic unit of the body's shape.
    static constexpr float kDensity = 0.2f;

    HavokPhysicsRigidElement();

    // Without a body the impulses do nothing.
    void ApplyLinearImpulse(const Vector3& impulse) override;
    void ApplyPointImpulse(const Vector3& impulse, const Vector3& point) override;
    void GetSimulatedTransform(Matrix3D& out) override;
    void OnPrimitiveElementAdded(BaseBrickPhysicsPrimitiveElement*) override {}
    void OnPrimitiveElementRemoved(BaseBrickPhysicsPrimitiveElement*) override {}
    // Without primitive elements, or when every solid is excluded, the body goes; an existing body gets the
    // new shape and keeps its place in the world; otherwise a body is created.
    void Rebuild() override;
    void RemoveBody() override;
    void SetBodyTransform(const Matrix3D& transform) override;

    // The kit shape of the body as it would be built now: a tree over a list of every included solid, each
    // placed by its placement and its element's transform; null when there is none. The caller owns the
    // one reference.
    hkpShape* BuildCompoundShape();
    hkpRigidBody* GetBody() const { return m_body; }

protected:
    ~HavokPhysicsRigidElement() override;

private:
    // Takes over the shape's reference.
    void CreateBody(hkpShape* shape);
    HavokPhysicsScene* GetHavokScene() const;

    hkpRigidBody* m_body = nullptr;
};

} // namespace BRIK
