/*
 * Derives world setup values: an origin-centred cube for the broad phase and a solver iteration
 * count.
 */
#include "platform/physics/hkpWorldCinfo.h"

void hkpWorldCinfo::setBroadPhaseWorldSize(float size)
{
    const float half = size * 0.5f;
    m_broadPhaseWorldAabb.m_min.set(-half, -half, -half);
    m_broadPhaseWorldAabb.m_max.set(half, half, half);
}

void hkpWorldCinfo::setupSolverInfo(SolverType type)
{
    m_solverType = type;
    if (type == SOLVER_TYPE_INVALID)
        return;
    // Values 1 to 3 give 2 iterations, 4 to 6 give 4.
    const int32_t group = (static_cast<int32_t>(type) - 1) / 3;
    m_solverIterations = 2 << group;
}
