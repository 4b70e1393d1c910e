#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BoundingBox.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Object.h"
#include "bricklib/PhysicsGeometryIdentifier.h"
#include "bricklib/PhysicsScene.h"
#include "bricklib/RefPointer.h"
#include "bricklib/TestPhysicsCounted.h"
#include "bricklib/Vector3.h"

#include <deque>
#include <vector>

namespace BRIK::Testing
{

class TestPhysicsPrimitiveElement;
class TestPhysicsRigidElement;

// The world object the physics double hands out as the kit world; scenes made on one world share it.
class TestPhysicsWorld : public Object
{
public:
    explicit TestPhysicsWorld(int32_t id_) : id(id_) {}
    const int32_t id;
};

// A physics scene of the physics double. It keeps its bodies and the depth of its modify brackets; its
// placement tests report the contacts a test lists in `contacts` and, while `detectOverlaps` is set, every
// pair of solids whose boxes overlap by more than the penetration margin (a sphere counts as the box around
// it) to the callback, skipping switched-off solids and paired elements. Move-together starts answer and move
// as a test scripts them, steps answer the scripted statuses; dynamics do nothing.
class TestPhysicsScene : public TestPhysicsCounted<PhysicsScene>
{
public:
    struct Contact
    {
        TestPhysicsPrimitiveElement* elementA = nullptr;
        uint32_t shapeA = 0;
        TestPhysicsPrimitiveElement* elementB = nullptr;
        uint32_t shapeB = 0;
    };

    TestPhysicsScene(std::shared_ptr<int32_t> ledger, TestPhysicsWorld* world);
    ~TestPhysicsScene() override;

    void* GetNativeWorld() override { return world.Get(); }
    void* ReservedQuery() override { return nullptr; }
    void BeginModify() override;
    void EndModify() override;
    void AddRigidElement(PhysicsRigidElement* element, const Matrix3D& transform) override;
    void RemoveRigidElement(PhysicsRigidElement* element) override;
    bool TestInsertPrimitiveElements(uint32_t count, PhysicsPrimitiveElement* const* elements,
                                     const Matrix3D* const* transforms, PhysicsCollisionCallback* collision,
                                     PhysicsProgressCallback* progress) override;
    bool TestSceneCollision(PhysicsScene* other, const Matrix3D& transform,
                            PhysicsCollisionCallback* collision) override;
    bool CreateProbe(PhysicsScene* other) override;
    bool HitTest(const Matrix3D& transform, PhysicsCollisionCallback* collision) override;
    bool DestroyProbe() override;
    // Meets only the terrain, and only while a terrain system is attached: the next scripted answer when
    // there is one (negative: a miss), else the first contact of the ray, or of the held shape's box
    // carried along the line, with the terrain boxes (an overlap test when start and end lie within
    // 0.00001); the distance is the travelled part of the length from the start translation to the end.
    bool CastToTerrain(const Matrix3D& start, const Vector3& target, float& distance, bool useRay) override;
    bool CastPrimitiveElement(PhysicsPrimitiveElement* element, const Vector3& target,
                              PhysicsCollisionCallback* collision) override;
    void ReservedOperationA(void*, void*, void*) override {}
    void ReservedOperationB(void*, void*, void*, void*, void*) override {}
    PhysicsSnapshot* CreateSnapshot(PhysicsRigidElement* const*, uint32_t) override { return nullptr; }
    void RestoreSnapshot(PhysicsSnapshot*) override {}
    // Recorded; an accepted start moves body A by moveTogetherMotion (applied first in world coordinates).
    bool StartMoveTogether(PhysicsRigidElement* a, const Vector3& axisA, const Vector3* unusedA,
                           const Vector3& pivotA, PhysicsRigidElement* b, const Vector3& axisB,
                           const Vector3* unusedB, const Vector3& pivotB, PhysicsCollisionCallback* collision,
                           const PhysicsGeometryIdentifier* solids, uint32_t solidCount,
                           bool interactive) override;
    // The next scripted status, 3 (no move running) once they are used up.
    int32_t StepMove() override;
    void StopMove() override { ++stopMoves; }
    bool StartDynamics(PhysicsRigidElement* const*, uint32_t) override { return true; }
    bool StepDynamics(float) override { return true; }
    bool StopDynamics() override { return true; }
    void SetGravity(const Vector3&) override {}
    void SetEnvironmentSystem(void* system) override { environmentSystem = system; }
    void* GetEnvironmentSystem() override { return environmentSystem; }
    void SetTerrainSystem(void* system) override { terrainSystem = system; }
    void* GetTerrainSystem() override { return terrainSystem; }

    bool HasBody(const PhysicsRigidElement* element) const;

    // An axis-aligned box of the attached surroundings, by its world corners.
    struct TerrainBox
    {
        Vector3 minimum{0, 0, 0}, maximum{0, 0, 0};
    };
    // One sweep as asked.
    struct Cast
    {
        Matrix3D start;
        Vector3 target{0, 0, 0};
        bool ray = false;
    };
    BasicArray<TerrainBox> terrain;
    std::deque<float> scriptedCasts;
    std::vector<Cast> casts;

    RefPointer<TestPhysicsWorld> world;
    BasicArray<TestPhysicsRigidElement*> bodies;
    int32_t modifyDepth = 0;
    // Completed outermost modify brackets.
    int32_t modifyBrackets = 0;
    BasicArray<Contact> contacts;
    bool detectOverlaps = true;
    bool hasProbe = false;
    // The content scene of the held-content tests, not counted.
    TestPhysicsScene* probe = nullptr;
    // Batch placement tests and held-content tests run.
    int32_t insertTests = 0;
    int32_t hitTests = 0;
    void* environmentSystem = nullptr;
    void* terrainSystem = nullptr;

    // One move-together start as asked.
    struct MoveTogetherStart
    {
        PhysicsRigidElement* a = nullptr;
        PhysicsRigidElement* b = nullptr;
        Vector3 axisA{0, 0, 0}, pivotA{0, 0, 0}, axisB{0, 0, 0}, pivotB{0, 0, 0};
        PhysicsCollisionCallback* collision = nullptr;
        std::vector<PhysicsGeometryIdentifier> solids;
        bool solidsGiven = false;
        bool interactive = false;
    };
    bool acceptMoveTogether = false;
    Matrix3D moveTogetherMotion;
    std::vector<MoveTogetherStart> moveTogetherStarts;
    std::deque<int32_t> stepStatuses;
    int32_t steps = 0;
    int32_t stopMoves = 0;

private:
    // One tested element at its world transform.
    struct Placed
    {
        TestPhysicsPrimitiveElement* element = nullptr;
        Matrix3D world;
    };

    // Reports the listed contacts that touch one of the elements, then (geometric) the overlaps of the placed
    // elements with the scene's bodies; false at the first that counts.
    bool ReportContacts(const BasicArray<Placed>& tested, PhysicsCollisionCallback* collision,
                        bool geometric = true) const;
    bool ReportOverlaps(const Placed& tested, const Placed& other, PhysicsCollisionCallback* collision) const;
    static BasicArray<Placed> PlacedElementsOf(const TestPhysicsScene& scene, const Matrix3D& transform);
};

} // namespace BRIK::Testing
