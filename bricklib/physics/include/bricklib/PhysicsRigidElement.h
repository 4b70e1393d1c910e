#pragma once

#include "bricklib/IUnknown.h"

namespace BRIK
{

class Matrix3D;
class PhysicsPrimitiveElement;
struct Vector3;

// One body of the physics: the union of the solids of its primitive elements, placed in the scene.
class PhysicsRigidElement : public IUnknown
{
public:
    // The element's solids join the body at the placement (in body coordinates).
    virtual void AddPrimitiveElement(PhysicsPrimitiveElement* element, const Matrix3D& placement) = 0;
    virtual void RemovePrimitiveElement(PhysicsPrimitiveElement* element) = 0;
    // The stored transform of the body in the scene (rotation and translation, element 15 is 1).
    virtual void GetTransform(Matrix3D& out) = 0;
    virtual void ApplyLinearImpulse(const Vector3& impulse) = 0;
    virtual void ApplyPointImpulse(const Vector3& impulse, const Vector3& point) = 0;
    virtual void* GetUserData() = 0;
    virtual void SetUserData(void* value) = 0;
};

} // namespace BRIK
