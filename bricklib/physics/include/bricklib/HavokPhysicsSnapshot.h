/*
 * Keeps pairs of rigid element and transform in one array, which the count, the clearing and the
 * entry access all work on.
 */
#pragma once

#include "bricklib/BaseBrickPhysicsSnapshot.h"
#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"

namespace BRIK
{

class BaseBrickPhysicsRigidElement;

// The recorded transforms of a set of rigid elements (the elements are not counted).
class HavokPhysicsSnapshot : public BaseBrickPhysicsSnapshot
{
public:
    struct Entry
    {
        // Valid only while something else keeps the element alive, since the entry holds no
        // reference.
        BaseBrickPhysicsRigidElement* rigidElement = nullptr;
        Matrix3D transform;
    };

    using BaseBrickPhysicsSnapshot::BaseBrickPhysicsSnapshot;

    void Capture() override;
    uint32_t GetCount() override { return static_cast<uint32_t>(m_entries.size()); }
    PhysicsRigidElement* GetElement(uint32_t index) override;
    void Clear() override { m_entries.clear(); }

    void Add(BaseBrickPhysicsRigidElement* element);
    // Refers to the live array, not a copy: after Clear the caller sees it empty.
    const BasicArray<Entry>& GetEntries() const { return m_entries; }
    void Reserve(uint32_t count);

private:
    BasicArray<Entry> m_entries;
};

} // namespace BRIK
