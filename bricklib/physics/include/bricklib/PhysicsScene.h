#pragma once

#include "bricklib/IUnknown.h"

#include <cstdint>

namespace BRIK
{

class Matrix3D;
class PhysicsCollisionCallback;
class PhysicsPrimitiveElement;
class PhysicsProgressCallback;
class PhysicsRigidElement;
class PhysicsSceneDebugInfo;
class PhysicsSnapshot;
struct PhysicsGeometryIdentifier;
struct Vector3;

// The physics world of one brick scene: its bodies and joints, the placement and hit tests, and the moves of
// joints. Structural changes are bracketed by BeginModify and EndModify; bodies are rebuilt at the end of
// the outermost bracket.
class PhysicsScene : public IUnknown
{
public:
    // The physics kit's world (not counted).
    virtual void* GetNativeWorld() = 0;
    virtual void* ReservedQuery() = 0;
    virtual void BeginModify() = 0;
    virtual void EndModify() = 0;
    virtual void AddRigidElement(PhysicsRigidElement* element, const Matrix3D& transform) = 0;
    virtual void RemoveRigidElement(PhysicsRigidElement* element) = 0;
    // Every element placed at its transform; true when no touching pair counts. The progress callback may be
    // null.
    virtual bool TestInsertPrimitiveElements(uint32_t count, PhysicsPrimitiveElement* const* elements,
                                             const Matrix3D* const* transforms,
                                             PhysicsCollisionCallback* collision,
                                             PhysicsProgressCallback* progress) = 0;
    virtual bool TestSceneCollision(PhysicsScene* other, const Matrix3D& transform,
                                    PhysicsCollisionCallback* collision) = 0;
    // The held content: one shape of all the other scene's bodies; false when it has none.
    virtual bool CreateProbe(PhysicsScene* other) = 0;
    virtual bool HitTest(const Matrix3D& transform, PhysicsCollisionCallback* collision) = 0;
    virtual bool DestroyProbe() = 0;
    virtual bool CastToTerrain(const Matrix3D& transform, const Vector3& target, float& distance,
                               bool useRay) = 0;
    virtual bool CastPrimitiveElement(PhysicsPrimitiveElement* element, const Vector3& target,
                                      PhysicsCollisionCallback* collision) = 0;
    virtual void ReservedOperationA(void* first, void* second, void* third) = 0;
    virtual void ReservedOperationB(void* first, void* second, void* third, void* fourth, void* fifth) = 0;
    virtual PhysicsSnapshot* CreateSnapshot(PhysicsRigidElement* const* elements, uint32_t count) = 0;
    virtual void RestoreSnapshot(PhysicsSnapshot* snapshot) = 0;
    // The third and seventh arguments are not read.
    virtual bool StartMoveTogether(PhysicsRigidElement* a, const Vector3& axisA, const Vector3* unusedA,
                                   const Vector3& pivotA, PhysicsRigidElement* b, const Vector3& axisB,
                                   const Vector3* unusedB, const Vector3& pivotB,
                                   PhysicsCollisionCallback* collision,
                                   const PhysicsGeometryIdentifier* solids, uint32_t solidCount,
                                   bool interactive) = 0;
    // 0 moving, 1 finished and accepted, 2 finished and rejected, 3 no move running.
    virtual int32_t StepMove() = 0;
    virtual void StopMove() = 0;
    virtual bool StartDynamics(PhysicsRigidElement* const* elements, uint32_t count) = 0;
    virtual bool StepDynamics(float seconds) = 0;
    virtual bool StopDynamics() = 0;
    virtual void SetGravity(const Vector3& gravity) = 0;
    // The two external physics systems of the kit (opaque here); replacing one releases the former one.
    virtual void SetEnvironmentSystem(void* system) = 0;
    virtual void* GetEnvironmentSystem() = 0;
    virtual void SetTerrainSystem(void* system) = 0;
    virtual void* GetTerrainSystem() = 0;
};

} // namespace BRIK
