#pragma once

#include "bricklib/BasicArray.h"

#include <cstdint>

class hkpConvexShape;

namespace BRIK
{

// The kit shapes of one geometry. The kit counts references in 16 bits, and one geometry can be shared by
// very many bricks, so a shape near the limit is not handed out again: an equal copy is made and pooled.
class HavokShapePool
{
public:
    // The highest kit count a shape is handed out at.
    static constexpr int32_t kShareLimit = 32766;

    HavokShapePool() = default;
    HavokShapePool(const HavokShapePool&) = delete;
    HavokShapePool& operator=(const HavokShapePool&) = delete;
    // Takes over the shape's one reference.
    explicit HavokShapePool(hkpConvexShape* first);
    ~HavokShapePool();

    // The first shape whose count is below the limit, or a new copy of the first.
    hkpConvexShape* Get();
    uint32_t GetCount() const { return static_cast<uint32_t>(m_shapes.size()); }
    hkpConvexShape* GetShape(uint32_t index) const { return m_shapes[index]; }

private:
    BasicArray<hkpConvexShape*> m_shapes;
};

} // namespace BRIK
