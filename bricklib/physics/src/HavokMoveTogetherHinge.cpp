#include "bricklib/HavokMoveTogetherHinge.h"

#include "bricklib/BRIKCollector.h"
#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsConstraintSpringHelper.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PhysicsGeometryIdentifier.h"

#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpHingeConstraintData.h"
#include "platform/physics/hkpMalleableConstraintData.h"
#include "platform/physics/hkpPrismaticConstraintData.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVelocityConstraintMotor.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace BRIK
{

namespace
{
constexpr float kJoinedAlignment = 0.9999f;
constexpr float kJoinedDistanceSquared = 0.0009f;
// The points have met below this distance and the hinge takes over.
constexpr float kMeetingDistance = 0.01f;
constexpr size_t kHistoryLength = 5;
constexpr float kSlowBand = 0.7f;
constexpr float kFastBand = 0.9f;
constexpr float kSlowest = 0.005f;
constexpr float kPullForce = 1000.0f;
constexpr float kHingeReach = 20.0f;
constexpr float kFirstStrength = 0.001f;
constexpr float kSecondStrength = 0.0001f;

hkpRigidBody* KitBodyOf(BaseBrickPhysicsRigidElement* element)
{
    auto* kit = dynamic_cast<HavokPhysicsRigidElement*>(element);
    return kit != nullptr ? kit->GetBody() : nullptr;
}

Matrix3D Simulated(BaseBrickPhysicsRigidElement* element)
{
    Matrix3D transform;
    if (element != nullptr)
        element->GetSimulatedTransform(transform);
    return transform;
}

// Takes the constraint out of its world and lets the hinge's reference go.
void Drop(hkpConstraintInstance*& constraint)
{
    if (constraint == nullptr)
        return;
    if (hkpWorld* world = constraint->getOwner())
        world->removeConstraint(constraint);
    constraint->removeReference();
    constraint = nullptr;
}

void Drop(hkpRigidBody*& body)
{
    if (body == nullptr)
        return;
    if (hkpWorld* world = body->getWorld())
        world->removeEntity(body);
    body->removeReference();
    body = nullptr;
}

float StrengthOf(const hkpConstraintInstance* constraint)
{
    const auto* data = constraint != nullptr
                           ? dynamic_cast<const hkpMalleableConstraintData*>(constraint->getData())
                           : nullptr;
    return data != nullptr ? data->getStrength() : 0.0f;
}

void GrowStrength(hkpConstraintInstance* constraint, float factor, float floor)
{
    auto* data =
        constraint != nullptr ? dynamic_cast<hkpMalleableConstraintData*>(constraint->getData()) : nullptr;
    if (data != nullptr)
        data->setStrength(std::clamp(data->getStrength() * factor, floor, 1.0f));
}

hkpVelocityConstraintMotor* PullMotorOf(const hkpConstraintInstance* constraint)
{
    const auto* data = constraint != nullptr
                           ? dynamic_cast<const hkpPrismaticConstraintData*>(constraint->getData())
                           : nullptr;
    return data != nullptr ? dynamic_cast<hkpVelocityConstraintMotor*>(data->getMotor()) : nullptr;
}
} // namespace

HavokMoveTogetherHinge::HavokMoveTogetherHinge(float speed, BaseBrickPhysicsRigidElement* a,
                                               const Vector3& axisA, const Vector3& perpendicularA,
                                               const Vector3& pivotA, BaseBrickPhysicsRigidElement* b,
                                               const Vector3& axisB, const Vector3& perpendicularB,
                                               const Vector3& pivotB, PhysicsCollisionCallback* collision,
                                               const PhysicsGeometryIdentifier* solids, int32_t solidCount,
                                               const hkpShape* helperSphere, Springs* springs)
    : m_collision(collision), m_solids(solids), m_solidCount(solids != nullptr ? solidCount : 0),
      m_helperSphere(helperSphere), m_speed(speed), m_springs(springs)
{
    Attach(a, &axisA, &perpendicularA, &pivotA, b, &axisB, &perpendicularB, &pivotB);
}

HavokMoveTogetherHinge::~HavokMoveTogetherHinge()
{
    // A hinge whose scene did not detach it leaves every list before it goes.
    if (GetScene() != nullptr)
        Detach();
    RemoveConstraint();
}

void* HavokMoveTogetherHinge::GetConstraintOwner() const
{
    return m_first != nullptr ? reinterpret_cast<void*>(m_first->getUserData()) : nullptr;
}

int32_t HavokMoveTogetherHinge::CheckJoined()
{
    const Matrix3D a = Simulated(GetSide(true));
    const Matrix3D b = Simulated(GetSide(false));
    const float alignment =
        std::fabs(Dot(a.TransformVector(GetAxis(true)), b.TransformVector(GetAxis(false))));
    const float apart =
        (a.TransformPoint(GetPivot(true)) - b.TransformPoint(GetPivot(false))).LengthSquared();
    return alignment > kJoinedAlignment && apart < kJoinedDistanceSquared ? kJoined : kClose;
}

float HavokMoveTogetherHinge::PivotDistance() const
{
    const Matrix3D a = Simulated(GetSide(true));
    const Matrix3D b = Simulated(GetSide(false));
    return (a.TransformPoint(GetPivot(true)) - b.TransformPoint(GetPivot(false))).Length();
}

bool HavokMoveTogetherHinge::BuildConstraint()
{
    auto* scene = dynamic_cast<HavokPhysicsScene*>(GetScene());
    hkpRigidBody* a = KitBodyOf(GetSide(true));
    hkpRigidBody* b = KitBodyOf(GetSide(false));
    if (scene == nullptr || a == nullptr || b == nullptr || a->getWorld() == nullptr ||
        b->getWorld() == nullptr)
        return false;
    RemoveConstraint();
    if (m_hingePhase)
        BuildHinges();
    else
        BuildPull();
    return true;
}

void HavokMoveTogetherHinge::BuildPull()
{
    hkpRigidBody* a = KitBodyOf(GetSide(true));
    hkpRigidBody* b = KitBodyOf(GetSide(false));
    hkpWorld* world = a->getWorld();
    const hkVector4 pa = a->getTransform().transformPoint(ToKitVector(GetPivot(true)));
    const hkVector4 pb = b->getTransform().transformPoint(ToKitVector(GetPivot(false)));

    hkpRigidBodyCinfo info;
    info.m_shape = m_helperSphere;
    info.m_mass = 0.01f;
    info.m_inertiaDiagonal.set(0.01f, 0.01f, 0.01f);
    info.m_allowedPenetrationDepth = 0.001f;
    info.m_friction = 0.0f;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.0f;
    info.m_collisionResponse = hkpRigidBodyCinfo::RESPONSE_NONE;
    info.m_collisionFilterInfo = HavokPhysicsScene::kFilterNothing;
    info.m_motionType = hkpMotion::MOTION_SPHERE_INERTIA;
    info.m_qualityType = HK_COLLIDABLE_QUALITY_DEBRIS;
    info.m_position = pa;
    m_helperA = new hkpRigidBody(info);
    info.m_position = pb;
    m_helperB = new hkpRigidBody(info);
    for (hkpRigidBody* helper : {m_helperA, m_helperB})
    {
        m_bodyData.AttachTo(helper);
        world->addEntity(helper);
        helper->activate();
    }

    const auto join = [&](hkpRigidBody* first, hkpRigidBody* second, hkpConstraintData* data)
    {
        auto* instance = new hkpConstraintInstance(first, second, data, hkpConstraintInstance::PRIORITY_PSI);
        data->removeReference();
        instance->setUserData(
            reinterpret_cast<uint64_t>(static_cast<BaseBrickPhysicsConnectionHelper*>(this)));
        world->addConstraint(instance);
        return instance;
    };
    auto* ballA = new hkpBallAndSocketConstraintData();
    ballA->setInBodySpace(ToKitVector(GetPivot(true)), hkVector4());
    m_ballA = join(a, m_helperA, ballA);
    auto* ballB = new hkpBallAndSocketConstraintData();
    ballB->setInBodySpace(hkVector4(), ToKitVector(GetPivot(false)));
    m_ballB = join(m_helperB, b, ballB);

    const hkVector4 gap = pa - pb;
    const float distance = gap.length3();
    auto* pull = new hkpPrismaticConstraintData();
    pull->setInWorldSpace(m_helperB->getTransform(), m_helperA->getTransform(), pb,
                          distance > 0.0f ? gap * (1.0f / distance) : hkVector4());
    pull->setMinLinearLimit(0.0f);
    pull->setMaxLinearLimit(distance);
    auto* motor = new hkpVelocityConstraintMotor(m_speed, kPullForce);
    motor->m_tau = 1.0f;
    pull->setMotor(motor);
    motor->removeReference();
    pull->setMotorActive(true);
    m_previousDistance = distance;
    m_first = join(m_helperB, m_helperA, pull);
}

void HavokMoveTogetherHinge::BuildHinges()
{
    hkpRigidBody* a = KitBodyOf(GetSide(true));
    hkpRigidBody* b = KitBodyOf(GetSide(false));
    hkpWorld* world = a->getWorld();
    const auto hinge = [&](const Vector3& pivotA, const Vector3& pivotB, float strength)
    {
        auto* data = new hkpHingeConstraintData();
        data->setInBodySpace(ToKitVector(pivotA), ToKitVector(pivotB), ToKitVector(GetAxis(true)),
                             ToKitVector(GetAxis(false)));
        auto* malleable = new hkpMalleableConstraintData(data);
        data->removeReference();
        malleable->setStrength(strength);
        auto* instance = new hkpConstraintInstance(a, b, malleable, hkpConstraintInstance::PRIORITY_PSI);
        malleable->removeReference();
        instance->setUserData(
            reinterpret_cast<uint64_t>(static_cast<BaseBrickPhysicsConnectionHelper*>(this)));
        world->addConstraint(instance);
        return instance;
    };
    m_first = hinge(GetPivot(true), GetPivot(false), kFirstStrength);
    m_second = hinge(GetPivot(true) + GetAxis(true) * kHingeReach,
                     GetPivot(false) + GetAxis(false) * kHingeReach, kSecondStrength);
}

void HavokMoveTogetherHinge::RemoveConstraint()
{
    Drop(m_first);
    Drop(m_second);
    Drop(m_ballA);
    Drop(m_ballB);
    Drop(m_helperA);
    Drop(m_helperB);
}

float HavokMoveTogetherHinge::GetVelocityTarget() const
{
    const hkpVelocityConstraintMotor* motor = m_hingePhase ? nullptr : PullMotorOf(m_first);
    return motor != nullptr ? motor->m_velocityTarget : 0.0f;
}

float HavokMoveTogetherHinge::GetFirstStrength() const
{
    return m_hingePhase ? StrengthOf(m_first) : 0.0f;
}

float HavokMoveTogetherHinge::GetSecondStrength() const
{
    return m_hingePhase ? StrengthOf(m_second) : 0.0f;
}

template <class Step> void HavokMoveTogetherHinge::ForEachSpring(Step step)
{
    if (m_springs == nullptr)
        return;
    for (const std::unique_ptr<HavokPhysicsConstraintSpringHelper>& spring : *m_springs)
        step(*spring);
}

void HavokMoveTogetherHinge::OnMoveStep()
{
    const float distance = PivotDistance();
    if (m_hingePhase)
    {
        ForEachSpring([](HavokPhysicsConstraintSpringHelper& spring) { spring.AdaptToDeviation(); });
        GrowStrength(m_first, 1.5f, kFirstStrength);
        GrowStrength(m_second, 1.4f, kSecondStrength);
        return;
    }
    const float progress = m_previousDistance - distance;
    m_previousDistance = distance;
    if (m_history.size() >= kHistoryLength)
        m_history.erase(m_history.begin());
    m_history.push_back(progress);
    const float average =
        std::accumulate(m_history.begin(), m_history.end(), 0.0f) / static_cast<float>(m_history.size());
    if (hkpVelocityConstraintMotor* motor = PullMotorOf(m_first))
    {
        float& target = motor->m_velocityTarget;
        if (target * kSlowBand > average)
        {
            ForEachSpring([](HavokPhysicsConstraintSpringHelper& spring) { spring.Weaken(); });
            target = std::max(target * 0.25f, kSlowest);
        }
        else if (average > target * kFastBand)
        {
            ForEachSpring([](HavokPhysicsConstraintSpringHelper& spring) { spring.Strengthen(); });
            target = std::min(m_speed, target * 1.25f);
        }
    }
    if (distance < kMeetingDistance)
    {
        ForEachSpring([](HavokPhysicsConstraintSpringHelper& spring) { spring.AdaptToDeviation(); });
        RemoveConstraint();
        m_hingePhase = true;
        BuildConstraint();
    }
}

void HavokMoveTogetherHinge::SwitchSolids(bool enabled)
{
    for (int32_t i = 0; i < m_solidCount; ++i)
    {
        if (auto* element = dynamic_cast<HavokPhysicsPrimitiveElement*>(m_solids[i].element))
            element->SetCollisionEnabled(m_solids[i].geometryIndex, enabled);
    }
}

void HavokMoveTogetherHinge::OnMoveStart()
{
    SwitchSolids(false);
}

void HavokMoveTogetherHinge::OnMoveEnd(bool& success)
{
    // The solids collide again however the move ended: a rejected move that left them off would let later
    // insertion tests and casts pass through those bricks.
    SwitchSolids(true);
    if (!success)
        return;
    BasicArray<BaseBrickPhysicsRigidElement*> moved;
    for (int32_t i = 0; i < m_solidCount; ++i)
    {
        auto* element = dynamic_cast<HavokPhysicsPrimitiveElement*>(m_solids[i].element);
        BaseBrickPhysicsRigidElement* rigid = element != nullptr ? element->GetRigidElement() : nullptr;
        if (rigid != nullptr && std::find(moved.begin(), moved.end(), rigid) == moved.end())
            moved.push_back(rigid);
    }
    for (BaseBrickPhysicsRigidElement* rigid : moved)
    {
        hkpRigidBody* body = KitBodyOf(rigid);
        if (body == nullptr || body->getWorld() == nullptr)
            continue;
        BRIKCollector collector(m_collision);
        body->getWorld()->getPenetrations(*body->getCollidable(), body->getTransform(), collector);
        if (collector.HasHit())
        {
            success = false;
            return;
        }
    }
}

} // namespace BRIK
