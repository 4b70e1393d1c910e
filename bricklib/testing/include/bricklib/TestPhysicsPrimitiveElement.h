#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PhysicsGeometry.h"
#include "bricklib/PhysicsGeometryPlacement.h"
#include "bricklib/PhysicsPrimitiveElement.h"
#include "bricklib/TestPhysicsCounted.h"

namespace BRIK::Testing
{

class TestPhysicsRigidElement;

// A compound shape of the physics double: its solids numbered by placement, each switched on or off, and the
// partners it is paired with.
class TestPhysicsPrimitiveElement : public TestPhysicsCounted<PhysicsPrimitiveElement>
{
public:
    struct Solid
    {
        PhysicsGeometry* geometry = nullptr; // counted
        Matrix3D placement;
        bool included = true;
    };

    TestPhysicsPrimitiveElement(std::shared_ptr<int32_t> ledger, const PhysicsGeometryPlacement* placements,
                                uint32_t count);
    ~TestPhysicsPrimitiveElement() override;

    void IncludeGeometry(uint32_t index) override;
    void ExcludeGeometry(uint32_t index) override;
    void* GetUserData() override { return userData; }
    void SetUserData(void* value) override { userData = value; }
    void SetCollisionIds(int32_t id, const uint32_t* ignoredIds, uint32_t count) override;
    void AddIgnoredPartner(PhysicsPrimitiveElement* other) override;
    void RemoveIgnoredPartner(PhysicsPrimitiveElement* other) override;

    bool IsPairedWith(const PhysicsPrimitiveElement* other) const;
    // The indices of the solids switched off, ascending.
    BasicArray<uint32_t> ExcludedSolids() const;

    BasicArray<Solid> solids;
    void* userData = nullptr;
    int32_t collisionId = 0;
    BasicArray<uint32_t> ignoredIds;
    BasicArray<TestPhysicsPrimitiveElement*> partners;
    // The body the element is part of, and its placement there.
    TestPhysicsRigidElement* rigidElement = nullptr;
    Matrix3D transform;
};

} // namespace BRIK::Testing
