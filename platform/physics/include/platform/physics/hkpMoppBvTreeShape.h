#pragma once

#include "platform/physics/hkpMoppCode.h"
#include "platform/physics/hkpShape.h"

#include <vector>

// A bounding-volume tree over a list or mesh, built from its code; it holds references to both.
class hkpMoppBvTreeShape : public hkpShape
{
public:
    hkpMoppBvTreeShape(const hkpShape* collection, const hkpMoppCode* code);
    ~hkpMoppBvTreeShape() override;

    const hkpShape* getShapeCollection() const { return m_collection; }
    const hkpMoppCode* getMoppCode() const { return m_code; }
    // The leaf bounds the tree answers with: the code's, refitted when the children no longer match them.
    const std::vector<hkAabb>& getLeafBounds() const { return m_leafBounds; }
    bool wasRefitted() const { return m_refitted; }

    btCollisionShape* getBulletShape() const override;

private:
    const hkpShape* m_collection;
    const hkpMoppCode* m_code;
    std::vector<hkAabb> m_leafBounds;
    bool m_refitted = false;
};
