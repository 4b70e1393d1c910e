/*
 * Answers queries for a single interface id and counts references, the object deleting itself when
 * the count reaches zero.
 */
#include "bricklib/ScenePhysicsSceneDebugInfo.h"

namespace BRIK
{

int32_t ScenePhysicsSceneDebugInfo::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerQuery(InterfaceIdEquals(id, PhysicsSceneDebugInfoInterfaceId()), out);
}

int32_t ScenePhysicsSceneDebugInfo::Release()
{
    const int32_t count = --referenceCount;
    if (count == 0)
        delete this;
    return count;
}

} // namespace BRIK
