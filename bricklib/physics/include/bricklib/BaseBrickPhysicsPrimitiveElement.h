#pragma once

#include "bricklib/PhysicsPrimitiveElement.h"

namespace BRIK
{

class BaseBrickPhysicsRigidElement;
class Matrix3D;

// The kit-independent part of a primitive element: its count, its rigid element and the caller's value.
class BaseBrickPhysicsPrimitiveElement : public PhysicsPrimitiveElement
{
public:
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override;
    void* GetUserData() override { return m_userData; }
    void SetUserData(void* value) override { m_userData = value; }
    // The brick's placement in its rigid element.
    virtual void SetTransform(const Matrix3D& placement) = 0;

    BaseBrickPhysicsRigidElement* GetRigidElement() const { return m_rigidElement; }
    void SetRigidElement(BaseBrickPhysicsRigidElement* element) { m_rigidElement = element; }

protected:
    int32_t m_count = 1;
    BaseBrickPhysicsRigidElement* m_rigidElement = nullptr;
    void* m_userData = nullptr;
};

} // namespace BRIK
