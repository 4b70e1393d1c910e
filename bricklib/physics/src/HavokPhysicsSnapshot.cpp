/*
 * Keeps a list of elements, each paired with the stored transform it had when added or at the last
 * Capture, which overwrites them in place.
 */
#include "bricklib/HavokPhysicsSnapshot.h"

#include "bricklib/BaseBrickPhysicsRigidElement.h"

#include <algorithm>

namespace BRIK
{

void HavokPhysicsSnapshot::Capture()
{
    for (Entry& entry : m_entries)
        entry.transform = entry.rigidElement->GetStoredTransform();
}

PhysicsRigidElement* HavokPhysicsSnapshot::GetElement(uint32_t index)
{
    return index < m_entries.size() ? m_entries[index].rigidElement : nullptr;
}

void HavokPhysicsSnapshot::Reserve(uint32_t count)
{
    // Asks for at least double the room, so slowly rising counts do not reallocate each time:
    // capacity 8 and count 9 reserve 16.
    if (count > m_entries.capacity())
        m_entries.reserve(std::max<size_t>(count, 2 * m_entries.capacity()));
}

void HavokPhysicsSnapshot::Add(BaseBrickPhysicsRigidElement* element)
{
    m_entries.push_back({element, element->GetStoredTransform()});
}

} // namespace BRIK
