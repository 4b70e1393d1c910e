#pragma once

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/BaseBrickPhysicsSimulationCallback.h"
#include "bricklib/BasicArray.h"
#include "bricklib/HavokRigidBodyUserData.h"
#include "bricklib/Object.h"

#include <memory>
#include <vector>

class hkpConstraintInstance;
class hkpMalleableConstraintData;
class hkpPrismaticConstraintData;
class hkpRigidBody;
class hkpShape;

namespace BRIK
{

class HavokPhysicsConstraintSpringHelper;
class PhysicsCollisionCallback;
struct PhysicsGeometryIdentifier;

// A temporary joint of a simulated move: it pulls a point of one rigid element onto a point of another (two
// helper spheres joined by a slider with a velocity motor), then locks them together as a hinge that
// stiffens step by step. While it pulls it weakens or strengthens the scene's springs by its progress, and
// as the move ends it checks that the moved bricks overlap nothing the pair callback does not excuse.
class HavokMoveTogetherHinge : public BaseBrickPhysicsConnectionHelper,
                               public BaseBrickPhysicsSimulationCallback,
                               public Object
{
public:
    static constexpr int32_t kKind = 6;

    using Springs = std::vector<std::unique_ptr<HavokPhysicsConstraintSpringHelper>>;

    // A reference held for the length of a call (a turn holds its hinge so); null holds nothing.
    class Hold
    {
    public:
        explicit Hold(HavokMoveTogetherHinge* held) : hinge(held)
        {
            if (hinge != nullptr)
                hinge->AddRef();
        }
        ~Hold()
        {
            if (hinge != nullptr)
                hinge->Release();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        HavokMoveTogetherHinge* const hinge;
    };

    // Registers with A's scene and both elements like every joint; solids and springs are borrowed.
    HavokMoveTogetherHinge(float speed, BaseBrickPhysicsRigidElement* a, const Vector3& axisA,
                           const Vector3& perpendicularA, const Vector3& pivotA,
                           BaseBrickPhysicsRigidElement* b, const Vector3& axisB,
                           const Vector3& perpendicularB, const Vector3& pivotB,
                           PhysicsCollisionCallback* collision, const PhysicsGeometryIdentifier* solids,
                           int32_t solidCount, const hkpShape* helperSphere, Springs* springs);
    ~HavokMoveTogetherHinge() override;

    int32_t GetKind() const override { return kKind; }
    void* GetConstraintOwner() const override;
    bool HasConstraint() const override { return m_first != nullptr; }
    bool HasSprings() const override { return false; }
    // Axes within 0.0001 of parallel and pivots within 0.03, on the simulated transforms: 0; else 1.
    int32_t CheckJoined() override;
    bool BuildConstraint() override;
    void RemoveConstraint() override;

    void OnMoveStart() override;
    void OnMoveEnd(bool& success) override;
    void OnMoveStep() override;

    bool IsHingePhase() const { return m_hingePhase; }
    float GetPreviousDistance() const { return m_previousDistance; }
    const BasicArray<float>& GetProgressHistory() const { return m_history; }
    // The pulling motor's speed while pulling, else 0.
    float GetVelocityTarget() const;
    // The two hinges' strengths in the hinge phase, else 0.
    float GetFirstStrength() const;
    float GetSecondStrength() const;
    hkpConstraintInstance* GetFirstConstraint() const { return m_first; }
    hkpRigidBody* GetHelperBody(bool first) const { return first ? m_helperA : m_helperB; }

private:
    float PivotDistance() const;
    void BuildPull();
    void BuildHinges();
    void SwitchSolids(bool enabled);
    template <class Step> void ForEachSpring(Step step);

    hkpConstraintInstance* m_first = nullptr;
    hkpConstraintInstance* m_second = nullptr;
    bool m_hingePhase = false;
    PhysicsCollisionCallback* m_collision;
    const PhysicsGeometryIdentifier* m_solids;
    int32_t m_solidCount;
    const hkpShape* m_helperSphere;
    hkpRigidBody* m_helperA = nullptr;
    hkpRigidBody* m_helperB = nullptr;
    hkpConstraintInstance* m_ballA = nullptr;
    hkpConstraintInstance* m_ballB = nullptr;
    float m_previousDistance = 1000000.0f;
    float m_speed;
    BasicArray<float> m_history;
    Springs* m_springs;
    HavokRigidBodyUserData m_bodyData{HavokRigidBodyUserData::kMoveHelper};
};

} // namespace BRIK
