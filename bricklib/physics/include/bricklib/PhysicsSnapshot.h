#pragma once

#include "bricklib/IUnknown.h"

#include <cstdint>

namespace BRIK
{

class PhysicsRigidElement;

// Where a set of rigid elements of one physics scene stood, so that the scene can put them back. Every
// BeginModify of its scene empties it.
class PhysicsSnapshot : public IUnknown
{
public:
    // Every entry takes its element's transform as it is now.
    virtual void Capture() = 0;
    virtual uint32_t GetCount() = 0;
    // Null for an index at or past the count.
    virtual PhysicsRigidElement* GetElement(uint32_t index) = 0;
    // No entries any more; the storage is kept.
    virtual void Clear() = 0;
};

} // namespace BRIK
