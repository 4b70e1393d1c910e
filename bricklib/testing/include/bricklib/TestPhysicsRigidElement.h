#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PhysicsRigidElement.h"
#include "bricklib/TestPhysicsCounted.h"

namespace BRIK::Testing
{

class TestPhysicsPrimitiveElement;
class TestPhysicsScene;

// A body of the physics double: its primitive elements (not counted) and its stored transform.
class TestPhysicsRigidElement : public TestPhysicsCounted<PhysicsRigidElement>
{
public:
    explicit TestPhysicsRigidElement(std::shared_ptr<int32_t> ledger);
    ~TestPhysicsRigidElement() override;

    void AddPrimitiveElement(PhysicsPrimitiveElement* element, const Matrix3D& placement) override;
    void RemovePrimitiveElement(PhysicsPrimitiveElement* element) override;
    void GetTransform(Matrix3D& out) override { out = transform; }
    void ApplyLinearImpulse(const Vector3&) override {}
    void ApplyPointImpulse(const Vector3&, const Vector3&) override {}
    void* GetUserData() override { return userData; }
    void SetUserData(void* value) override { userData = value; }

    BasicArray<TestPhysicsPrimitiveElement*> elements;
    Matrix3D transform;
    void* userData = nullptr;
    // Set while the body is in a scene's world.
    TestPhysicsScene* scene = nullptr;
};

} // namespace BRIK::Testing
