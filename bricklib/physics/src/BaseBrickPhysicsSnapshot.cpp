#include "bricklib/BaseBrickPhysicsSnapshot.h"

#include "bricklib/BaseBrickPhysicsScene.h"
#include "bricklib/InterfaceId.h"

namespace BRIK
{

BaseBrickPhysicsSnapshot::BaseBrickPhysicsSnapshot(BaseBrickPhysicsScene* scene) : m_scene(scene)
{
    if (m_scene)
        m_scene->AddSnapshot(this);
}

BaseBrickPhysicsSnapshot::~BaseBrickPhysicsSnapshot()
{
    if (m_scene)
        m_scene->RemoveSnapshot(this);
}

int32_t BaseBrickPhysicsSnapshot::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerQuery(InterfaceIdEquals(id, PhysicsSnapshotInterfaceId()), out);
}

int32_t BaseBrickPhysicsSnapshot::Release()
{
    const int32_t count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

void BaseBrickPhysicsSnapshot::DetachScene()
{
    m_scene = nullptr;
    // The elements went with the scene (or are no longer its): nothing may be put back through them.
    Clear();
}

} // namespace BRIK
