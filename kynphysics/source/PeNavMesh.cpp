/*
 * Answers any path query with an emptied path and kNoPathStatus.
 */
#include "kynphysics/PeNavMesh.h"

int32_t PeNavMesh::QueryPath(const NiPoint3&, const NiPoint3&, float, std::vector<NiPoint3>& path)
{
    path.clear();
    return kNoPathStatus;
}
