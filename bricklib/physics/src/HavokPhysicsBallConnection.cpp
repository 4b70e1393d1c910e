#include "bricklib/HavokPhysicsBallConnection.h"

#include "bricklib/HavokTransforms.h"

#include "platform/physics/hkpBallAndSocketConstraintData.h"

#include <algorithm>
#include <cmath>

namespace BRIK
{

namespace
{
constexpr float kLargestTurn = 1.5707964f;
constexpr float kNegligibleTurn = 0.025f;

// Spring ids count across every ball of the library, from 1.
int32_t NextSpringId()
{
    static int32_t s_lastSpringId = 0;
    return ++s_lastSpringId;
}
} // namespace

HavokPhysicsBallConnection::HavokPhysicsBallConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                       const Vector3* perpendicularA, const Vector3* pivotA,
                                                       PhysicsRigidElement* b, const Vector3* axisB,
                                                       const Vector3* perpendicularB, const Vector3* pivotB)
    : BaseBrickPhysicsConnection(PhysicsBallConnectionInterfaceId(), a, axisA, perpendicularA, pivotA, b,
                                 axisB, perpendicularB, pivotB)
{
}

void* HavokPhysicsBallConnection::GetConstraintOwner() const
{
    return HasConstraint() ? const_cast<BaseBrickPhysicsConnectionHelper*>(
                                 static_cast<const BaseBrickPhysicsConnectionHelper*>(this))
                           : nullptr;
}

bool HavokPhysicsBallConnection::BuildConstraint()
{
    auto* data = new hkpBallAndSocketConstraintData();
    data->setInBodySpace(ToKitVector(GetPivot(true)), ToKitVector(GetPivot(false)));
    if (m_constraint.Build(*this, data))
        return true;
    MarkPending();
    return false;
}

int32_t HavokPhysicsBallConnection::AddSpring(const Vector3 (&description)[8])
{
    MarkPending();
    SpringData spring;
    std::copy(std::begin(description), std::end(description), spring.description);
    spring.id = NextSpringId();
    m_springs.push_back(spring);
    return spring.id;
}

void HavokPhysicsBallConnection::RemoveSpring(int32_t id)
{
    MarkPending();
    const auto found = std::find_if(m_springs.begin(), m_springs.end(),
                                    [id](const SpringData& spring) { return spring.id == id; });
    if (found != m_springs.end())
        m_springs.erase(found);
}

bool HavokPhysicsBallConnection::RotateBy(bool, float angle, const Vector3&)
{
    if (std::fabs(angle) > kLargestTurn)
        return false;
    if (std::fabs(angle) < kNegligibleTurn)
        return true;
    // The scene does not turn joints yet: a real turn is refused and nothing moves.
    return false;
}

bool HavokPhysicsBallConnection::RotateBySimulation(bool, float, const Vector3&)
{
    return false;
}

} // namespace BRIK
