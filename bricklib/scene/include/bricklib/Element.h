#pragma once

#include "bricklib/HugePagePool.h"
#include "bricklib/Object.h"

#include <cstdint>

namespace BRIK
{

class Scene;
struct BoundingBox;

// Everything that lives in a brick scene: the model side (bricks, parts, groups) and the rigid structure
// above the placed primitives. Each element takes a creation number when it is made, so that maps keyed by
// elements iterate in creation order and a run repeats whatever addresses the allocator hands out. Elements
// come from the huge-page pool, so that the elements of bricks made one after another lie side by side.
class Element : public virtual Object, public HugePageObject
{
public:
    Element();

    // In world coordinates unless the class says otherwise; recompute walks the members instead of the
    // cached boxes.
    virtual void GetBoundingBox(BoundingBox& out, bool recompute) = 0;
    // Not counted; null when the element is in no scene.
    virtual Scene* GetScene() = 0;

    uint64_t GetCreationNumber() const { return m_creationNumber; }

    // Where the element stood in its parent's list when a pick last looked (a hint, checked before use).
    uint32_t pickOrderHint = 0;

private:
    uint64_t m_creationNumber;
};

// The order of the maps keyed by elements: creation order.
template <class T> struct CreationOrderLess
{
    bool operator()(const T* a, const T* b) const { return a->GetCreationNumber() < b->GetCreationNumber(); }
};

} // namespace BRIK
