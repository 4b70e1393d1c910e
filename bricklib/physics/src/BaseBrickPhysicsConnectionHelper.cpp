/*
 * Keeps the two sides of a joint, each a body with an axis, perpendicular and pivot in its own
 * coordinates, and judges whether the simulated bodies still meet there. Attaching stores the
 * sides, then enters the helper in its scene and in the connection list of each body that is
 * present; detaching undoes this. A change of sides queues the helper once with the scene as
 * pending. The joint checks share one counter of consecutive misses, so a short separation is not
 * yet a failure.
 */
#include "bricklib/BaseBrickPhysicsConnectionHelper.h"

#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/BaseBrickPhysicsScene.h"
#include "bricklib/Matrix3D.h"

#include <cmath>

namespace BRIK
{

namespace
{
// Squares of 0.03 and 0.25, and the cosine of 10 degrees.
constexpr float kJoinedDistanceSquared = 0.0009f;
// Distances are compared squared, which spares a square root: pivots 0.1 apart give 0.01, too far
// for joined (0.0009) but within close (0.0625).
constexpr float kCloseDistanceSquared = 0.0625f;
// About 0.8 degrees between the axes.
constexpr float kJoinedAlignment = 0.9999f;
constexpr float kCloseAlignment = 0.9848f;
// From the tenth check running that finds the sides apart, the joint has failed.
constexpr int32_t kFailedAfter = 10;

Vector3 ValueOr(const Vector3* v)
{
    return v != nullptr ? *v : Vector3();
}

// A missing side gets a default-constructed matrix, so the checks can run with only one body
// present.
Matrix3D SimulatedTransformOf(BaseBrickPhysicsRigidElement* element)
{
    Matrix3D transform;
    if (element != nullptr)
        element->GetSimulatedTransform(transform);
    return transform;
}
} // namespace

void BaseBrickPhysicsConnectionHelper::MarkPending()
{
    // The flag keeps the helper from being listed twice. Without a scene it stays clear, so a
    // later call can still queue it.
    if (m_pending || m_scene == nullptr)
        return;
    m_scene->AddPendingConnectionHelper(this);
    m_pending = true;
}

void BaseBrickPhysicsConnectionHelper::StoreSides(BaseBrickPhysicsRigidElement* a, const Vector3* axisA,
                                                  const Vector3* perpendicularA, const Vector3* pivotA,
                                                  BaseBrickPhysicsRigidElement* b, const Vector3* axisB,
                                                  const Vector3* perpendicularB, const Vector3* pivotB)
{
    m_a = a;
    m_b = b;
    m_axisA = ValueOr(axisA);
    m_perpendicularA = ValueOr(perpendicularA);
    m_pivotA = ValueOr(pivotA);
    m_axisB = ValueOr(axisB);
    m_perpendicularB = ValueOr(perpendicularB);
    m_pivotB = ValueOr(pivotB);
}

// Expects a helper that is in no lists, since nothing is removed first. The scene is taken from
// side A alone; with a null A the helper has no scene, though side B still lists it.
void BaseBrickPhysicsConnectionHelper::Attach(BaseBrickPhysicsRigidElement* a, const Vector3* axisA,
                                              const Vector3* perpendicularA, const Vector3* pivotA,
                                              BaseBrickPhysicsRigidElement* b, const Vector3* axisB,
                                              const Vector3* perpendicularB, const Vector3* pivotB)
{
    StoreSides(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
    m_scene = a != nullptr ? a->GetScene() : nullptr;
    m_joinedCounter = 0;
    if (m_scene != nullptr)
        m_scene->AddConnectionHelper(this);
    EnterLists();
}

void BaseBrickPhysicsConnectionHelper::ReattachSides(BaseBrickPhysicsRigidElement* a, const Vector3* axisA,
                                                     const Vector3* perpendicularA, const Vector3* pivotA,
                                                     BaseBrickPhysicsRigidElement* b, const Vector3* axisB,
                                                     const Vector3* perpendicularB, const Vector3* pivotB)
{
    // The old constraint and list entries must go while m_a and m_b still name the former bodies;
    // after StoreSides those could no longer be reached. The scene stays the one found by Attach.
    RemoveConstraint();
    LeaveLists();
    StoreSides(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
    EnterLists();
    MarkPending();
}

void BaseBrickPhysicsConnectionHelper::Detach()
{
    // The pointers are cleared last because the steps before them work through the sides and the
    // scene.
    RemoveConstraint();
    LeaveLists();
    if (m_scene != nullptr)
        m_scene->RemoveConnectionHelper(this);
    m_pending = false;
    m_a = nullptr;
    m_b = nullptr;
    m_scene = nullptr;
}

BaseBrickPhysicsRigidElement*
BaseBrickPhysicsConnectionHelper::GetOtherSide(const BaseBrickPhysicsRigidElement* element) const
{
    // A body that is neither side gives null, as does a side whose partner is missing.
    if (element == m_a)
        return m_b;
    return element == m_b ? m_a : nullptr;
}

void BaseBrickPhysicsConnectionHelper::MovePivots(const Vector3& pivotA, const Vector3& pivotB)
{
    m_pivotA = pivotA;
    m_pivotB = pivotB;
}

void BaseBrickPhysicsConnectionHelper::SetFrameB(const Vector3& axisB, const Vector3& perpendicularB)
{
    m_axisB = axisB;
    m_perpendicularB = perpendicularB;
}

void BaseBrickPhysicsConnectionHelper::EnterLists()
{
    if (m_a != nullptr)
        m_a->GetConnections().push_back(this);
    if (m_b != nullptr)
        m_b->GetConnections().push_back(this);
}

void BaseBrickPhysicsConnectionHelper::LeaveLists()
{
    if (m_a != nullptr)
        m_a->GetConnections().EraseValue(this);
    if (m_b != nullptr)
        m_b->GetConnections().EraseValue(this);
}

void BaseBrickPhysicsConnectionHelper::CopyLocalFrame(bool first, Vector3* axis, Vector3* perpendicular,
                                                      Vector3* pivot) const
{
    if (axis != nullptr)
        *axis = GetAxis(first);
    if (perpendicular != nullptr)
        *perpendicular = GetPerpendicular(first);
    if (pivot != nullptr)
        *pivot = GetPivot(first);
}

void BaseBrickPhysicsConnectionHelper::CopyWorldFrame(Vector3* axis, Vector3* perpendicular,
                                                      Vector3* pivot) const
{
    // Uses the stored transform, while the joined checks below read the simulated one, so the two
    // can differ while bodies are moving.
    const Matrix3D transform = m_a != nullptr ? m_a->GetStoredTransform() : Matrix3D();
    if (axis != nullptr)
        *axis = transform.TransformVector(m_axisA);
    if (perpendicular != nullptr)
        *perpendicular = transform.TransformVector(m_perpendicularA);
    if (pivot != nullptr)
        *pivot = transform.TransformPoint(m_pivotA);
}

int32_t BaseBrickPhysicsConnectionHelper::Judge(bool joined, bool close)
{
    if (joined || close)
    {
        // One good check wipes out the earlier misses; only an unbroken run leads to failure.
        m_joinedCounter = 0;
        return joined ? kJoined : kClose;
    }
    // Misses one to nine still answer kClose; the tenth makes the counter 10 and answers kFailed,
    // as do further misses until a good check.
    ++m_joinedCounter;
    return m_joinedCounter < kFailedAfter ? kClose : kFailed;
}

int32_t BaseBrickPhysicsConnectionHelper::CheckHingeJoined()
{
    const Matrix3D a = SimulatedTransformOf(m_a);
    const Matrix3D b = SimulatedTransformOf(m_b);
    // The absolute value lets axes pointing in opposite directions count as aligned. The dot
    // product is a cosine only for unit axes and transforms without scale.
    const float alignment = std::fabs(Dot(a.TransformVector(m_axisA), b.TransformVector(m_axisB)));
    const float apart = (a.TransformPoint(m_pivotA) - b.TransformPoint(m_pivotB)).LengthSquared();
    // Both conditions must hold at each level: perfectly aligned axes with pivots 0.3 apart (0.09
    // squared) are a miss.
    return Judge(alignment > kJoinedAlignment && apart<kJoinedDistanceSquared, alignment> kCloseAlignment &&
                 apart < kCloseDistanceSquared);
}

// Only the pivots matter here, as the sides may turn freely about the common point.
int32_t BaseBrickPhysicsConnectionHelper::CheckBallJoined()
{
    const Matrix3D a = SimulatedTransformOf(m_a);
    const Matrix3D b = SimulatedTransformOf(m_b);
    const float apart = (a.TransformPoint(m_pivotA) - b.TransformPoint(m_pivotB)).LengthSquared();
    return Judge(apart < kJoinedDistanceSquared, apart < kCloseDistanceSquared);
}

} // namespace BRIK
