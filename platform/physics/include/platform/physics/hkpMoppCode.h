#pragma once

#include "platform/physics/hkAabb.h"
#include "platform/physics/hkReferencedObject.h"

#include <vector>

class hkpShape;

// The build data of a bounding-volume tree over a list or mesh: the bounds of its leaves as they were when
// the code was built. A tree shape may reuse a code over other children of the same count (it refits).
class hkpMoppCode : public hkReferencedObject
{
public:
    explicit hkpMoppCode(std::vector<hkAabb> leaves) : m_leaves(std::move(leaves)) {}
    const std::vector<hkAabb>& getLeaves() const { return m_leaves; }

    // The code for a list (one leaf per child) or a mesh (one leaf per triangle); null for other shapes.
    static hkpMoppCode* build(const hkpShape* collection);

private:
    std::vector<hkAabb> m_leaves;
};
