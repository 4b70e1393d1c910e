#pragma once

#include "platform/physics/hkpConvexShape.h"

// The points within the radius of the segment from A to B.
class hkpCapsuleShape : public hkpConvexShape
{
public:
    hkpCapsuleShape(const hkVector4& vertexA, const hkVector4& vertexB, float radius);
    const hkVector4& getVertex(int i) const { return m_vertices[i]; }

private:
    hkVector4 m_vertices[2];
};
