#pragma once

#include "bricklib/BaseBrickPhysicsScene.h"
#include "bricklib/HavokMoveTogetherHinge.h"
#include "bricklib/HavokRigidBodyUserData.h"
#include "bricklib/HavokShapeCollisionFilterUserData.h"
#include "bricklib/HavokShapeUserData.h"

#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpCollisionListener.h"
#include "platform/physics/hkpWorldPostSimulationListener.h"

class hkpPhysicsSystem;
class hkpShape;
class hkpSimpleShapePhantom;
class hkpSphereShape;
class hkpWorld;
class hkTransform;
class SystemClock;

namespace BRIK
{

class HavokPhysicsPrimitiveElement;
class HavokPhysicsRigidElement;

// The physics scene over one kit world: a fixed body per rigid element, the terrain and environment systems
// the application hands it, a probe for hit tests, the placement, collision and cast queries, snapshots and
// free-fall dynamics. The world moves only when the scene steps it.
class HavokPhysicsScene : public BaseBrickPhysicsScene,
                          public hkpCollisionListener,
                          public hkpWorldPostSimulationListener
{
public:
    // The scene's rules for the world: which collidables may collide in simulation and count in queries.
    class MyCollisionFilter : public hkpCollisionFilter
    {
    public:
        bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override;
        bool isCollisionEnabled(const hkpCollidable& a, const hkpShapeCollection& collection,
                                int32_t key) const override;
        bool isCollisionEnabled(const hkpShapeCollection& collectionA, int32_t keyA,
                                const hkpShapeCollection& collectionB, int32_t keyB) const override;
        bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpShapeCollection&,
                                int32_t) const override
        {
            return true;
        }
        bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpCollidable&) const override
        {
            return true;
        }
    };

    // Installed only while the scene casts toward the terrain: only the terrain system's bodies are met.
    class TerrainCollisionFilter : public hkpCollisionFilter
    {
    public:
        bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override;
        bool isCollisionEnabled(const hkpCollidable&, const hkpShapeCollection&, int32_t) const override
        {
            return true;
        }
        bool isCollisionEnabled(const hkpShapeCollection&, int32_t, const hkpShapeCollection&,
                                int32_t) const override
        {
            return true;
        }
        bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpShapeCollection&,
                                int32_t) const override
        {
            return true;
        }
        bool isCollisionEnabled(const hkpWorldRayCastInput& ray,
                                const hkpCollidable& collidable) const override;
    };

    // A helper body that would keep two touching bodies from sinking into each other during a move. Nothing
    // registers the scene as a contact listener, so none is ever made and both lists stay empty.
    class Fender : public HavokRigidBodyUserData
    {
    public:
        Fender() : HavokRigidBodyUserData(kFender) {}
        int32_t AddRef() { return ++m_count; }
        int32_t Release();

    private:
        int32_t m_count = 1;
    };

    // Filter information words of kit collidables.
    static constexpr uint32_t kFilterOrdinary = 0;
    static constexpr uint32_t kFilterFender = 1;
    static constexpr uint32_t kFilterNothing = 2;

    // Takes over one kit reference to the world and installs the scene's filter on it.
    HavokPhysicsScene(BrickPhysics* factory, hkpWorld* world);

    void* GetNativeWorld() override { return m_world; }
    bool TestInsertPrimitiveElements(uint32_t count, PhysicsPrimitiveElement* const* elements,
                                     const Matrix3D* const* transforms, PhysicsCollisionCallback* collision,
                                     PhysicsProgressCallback* progress) override;
    bool TestSceneCollision(PhysicsScene* other, const Matrix3D& transform,
                            PhysicsCollisionCallback* collision) override;
    // A probe made over an existing one replaces it.
    bool CreateProbe(PhysicsScene* other) override;
    bool HitTest(const Matrix3D& transform, PhysicsCollisionCallback* collision) override;
    bool DestroyProbe() override;
    bool CastToTerrain(const Matrix3D& transform, const Vector3& target, float& distance,
                       bool useRay) override;
    bool CastPrimitiveElement(PhysicsPrimitiveElement* element, const Vector3& target,
                              PhysicsCollisionCallback* collision) override;
    PhysicsSnapshot* CreateSnapshot(PhysicsRigidElement* const* elements, uint32_t count) override;
    // Drags part A of the model onto B with a move-together hinge; interactive moves are then stepped.
    bool StartMoveTogether(PhysicsRigidElement* a, const Vector3& axisA, const Vector3* unusedA,
                           const Vector3& pivotA, PhysicsRigidElement* b, const Vector3& axisB,
                           const Vector3* unusedB, const Vector3& pivotB, PhysicsCollisionCallback* collision,
                           const PhysicsGeometryIdentifier* solids, uint32_t solidCount,
                           bool interactive) override;
    // 0 moving, 1 finished and accepted, 2 finished and rejected, 3 no move running.
    int32_t StepMove() override;
    void StopMove() override;
    bool StartDynamics(PhysicsRigidElement* const* elements, uint32_t count) override;
    bool StepDynamics(float seconds) override;
    bool StopDynamics() override;
    void SetGravity(const Vector3& gravity) override;
    void SetEnvironmentSystem(void* system) override;
    void* GetEnvironmentSystem() override { return m_environmentSystem; }
    void SetTerrainSystem(void* system) override;
    void* GetTerrainSystem() override { return m_terrainSystem; }

    bool RunMove(int32_t budgetMilliseconds, BaseBrickPhysicsConnectionHelper* hinge,
                 BaseBrickPhysicsSimulationCallback* callback, PhysicsCollisionCallback* collision) override;
    void ApplySnapshot(PhysicsSnapshot* snapshot) override;
    void CreateSprings() override;
    void DestroySprings() override;
    void MakeDynamic(BaseBrickPhysicsRigidElement* element) override;
    void MakeFixed(BaseBrickPhysicsRigidElement* element) override;
    void EnableCollisions(BaseBrickPhysicsRigidElement* element) override;
    void DisableCollisions(BaseBrickPhysicsRigidElement* element) override;

    // Fenders are not made, so contacts and steps need nothing of the scene.
    void contactPointAddedCallback(hkpContactPointAddedEvent&) override {}
    void contactPointRemovedCallback(hkpContactPointRemovedEvent&) override {}
    void postSimulationCallback(hkpWorld*) override {}

    // The rotation hinge of a joint turn, made and built inside an update bracket (count 0): it pulls points
    // 20 units out along both perpendiculars together at 0.25.
    HavokMoveTogetherHinge* CreateRotationHinge(BaseBrickPhysicsRigidElement* a, const Vector3& axisA,
                                                const Vector3& perpendicularA, const Vector3& pivotA,
                                                BaseBrickPhysicsRigidElement* b, const Vector3& axisB,
                                                const Vector3& perpendicularB, const Vector3& pivotB);
    void StartMove(BaseBrickPhysicsConnectionHelper* hinge, BaseBrickPhysicsSimulationCallback* callback,
                   PhysicsCollisionCallback* collision);
    // Whether the world's contacts make a move together end illegally: any pair without a pair callback;
    // with one, any pair of a brick solid and another shape, and brick pairs the callback does not excuse.
    bool MoveTogetherContactsCount(PhysicsCollisionCallback* collision) const;
    // The budget's clock (null: the system's); not owned.
    void SetClock(const SystemClock* clock) { m_clock = clock; }
    bool IsMoveRunning() const { return m_moveRunning; }
    int32_t GetStepCount() const { return m_stepCount; }
    const HavokMoveTogetherHinge::Springs& GetSprings() const { return m_springs; }
    // One world step of a move lasts a second.
    static constexpr float kMoveStep = 1.0f;
    static constexpr int32_t kMaxMoveSteps = 1000;

    hkpWorld* GetWorld() const { return m_world; }
    const hkVector4& GetStoredGravity() const { return m_gravity; }
    float GetLastDynamicsStep() const { return m_lastDynamicsStep; }
    hkpSimpleShapePhantom* GetProbe() const { return m_probe; }
    const hkpShape* GetFenderSphere() const;
    const BasicArray<BaseBrickPhysicsRigidElement*>& GetDynamicsList() const { return m_dynamicsList; }
    MyCollisionFilter* GetCollisionFilter() const { return m_collisionFilter; }

    // One kit list of every included solid of every primitive element of every rigid element, each placed
    // by its placement, its element's and its rigid element's transforms; null when there is none.
    hkpShape* BuildSceneShape() const;

protected:
    ~HavokPhysicsScene() override;
    void OnRigidElementAdded(BaseBrickPhysicsRigidElement* element) override;
    void OnRigidElementRemoving(BaseBrickPhysicsRigidElement* element) override;
    void OnUpdateClosed(const BasicArray<BaseBrickPhysicsRigidElement*>& rebuilt) override;
    void StopRunningMove() override;
    bool ActiveElementsCollide() override;

private:
    struct SystemRecords
    {
        SystemRecords(int32_t shapeKind, int32_t bodyKind)
            : shapeData(shapeKind, &filterData), bodyData(bodyKind)
        {
        }
        HavokShapeCollisionFilterUserData filterData;
        HavokShapeUserData shapeData;
        HavokRigidBodyUserData bodyData;
    };

    void ReplaceSystem(hkpPhysicsSystem*& current, hkpPhysicsSystem* system, SystemRecords& records);
    void ReleaseProbe();
    void RemoveFromDynamics(BaseBrickPhysicsRigidElement* element);
    // 0 go on, 1 settled as wanted, 2 failed.
    int32_t StepMoveOnce();
    // Ends the running move; answers whether it stayed accepted.
    bool FinishMove(bool success);
    void TakeSimulatedTransforms(bool carried);
    void ReleaseFenders();
    bool BodyPenetrates(BaseBrickPhysicsRigidElement* element) const;

    hkpWorld* m_world;
    hkVector4 m_gravity{0.0f, -9.82f, 0.0f, 0.0f};
    float m_lastDynamicsStep = 100000.0f;
    hkpSimpleShapePhantom* m_probe = nullptr;
    HavokRigidBodyUserData m_testBodyData{HavokRigidBodyUserData::kTestBody};
    hkpPhysicsSystem* m_terrainSystem = nullptr;
    SystemRecords m_terrainRecords{HavokShapeUserData::kTerrain, HavokRigidBodyUserData::kTerrain};
    hkpPhysicsSystem* m_environmentSystem = nullptr;
    SystemRecords m_environmentRecords{HavokShapeUserData::kEnvironment,
                                       HavokRigidBodyUserData::kEnvironment};
    hkpSphereShape* m_fenderSphere = nullptr;
    BasicArray<Fender*> m_activeFenders;
    BasicArray<Fender*> m_newFenders;
    HavokMoveTogetherHinge::Springs m_springs;
    BaseBrickPhysicsConnectionHelper* m_moveHinge = nullptr;
    BaseBrickPhysicsSimulationCallback* m_moveCallback = nullptr;
    PhysicsCollisionCallback* m_movePairCallback = nullptr;
    bool m_moveRunning = false;
    BasicArray<HavokMoveTogetherHinge*> m_keptHinges;
    const SystemClock* m_clock = nullptr;
    int32_t m_stepCount = 0;
    MyCollisionFilter* m_collisionFilter = nullptr;
    TerrainCollisionFilter* m_terrainFilter = nullptr;
};

} // namespace BRIK
