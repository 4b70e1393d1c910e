#pragma once

#include "bricklib/PhysicsSnapshot.h"

namespace BRIK
{

class BaseBrickPhysicsScene;

// A snapshot registered with its scene for as long as both live: whichever goes first unhooks the other.
class BaseBrickPhysicsSnapshot : public PhysicsSnapshot
{
public:
    explicit BaseBrickPhysicsSnapshot(BaseBrickPhysicsScene* scene);
    BaseBrickPhysicsSnapshot(const BaseBrickPhysicsSnapshot&) = delete;
    BaseBrickPhysicsSnapshot& operator=(const BaseBrickPhysicsSnapshot&) = delete;

    int32_t QueryInterface(const InterfaceId& id, void** out) override;
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override;

    BaseBrickPhysicsScene* GetScene() const { return m_scene; }
    // The scene goes: the snapshot forgets it and its entries.
    void DetachScene();

protected:
    ~BaseBrickPhysicsSnapshot() override;

private:
    int32_t m_count = 1;
    BaseBrickPhysicsScene* m_scene;
};

} // namespace BRIK
