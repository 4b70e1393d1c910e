/*
 * Converts between the points and the planes of convex solids through Bullet. createConvexGeometry
 * reduces points to hull vertices and derives the planes from those; the other two conversions go
 * one way each. Planes hold the normal in xyz and the distance term in w.
 */
#include "platform/physics/hkpGeometryUtility.h"

#include "BulletConvert.h"

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btGeometryUtil.h>

namespace
{
btAlignedObjectArray<btVector3> ToBulletPlanes(const std::vector<hkVector4>& planes)
{
    btAlignedObjectArray<btVector3> out;
    for (const hkVector4& p : planes)
    {
        btVector3 plane(p.x, p.y, p.z);
        // The three-value constructor does not take w, so the distance is set separately.
        plane.setW(p.w);
        out.push_back(plane);
    }
    return out;
}

std::vector<hkVector4> FromBulletPlanes(const btAlignedObjectArray<btVector3>& planes)
{
    std::vector<hkVector4> out;
    for (int i = 0; i < planes.size(); ++i)
        out.emplace_back(planes[i].x(), planes[i].y(), planes[i].z(), planes[i].w());
    return out;
}
} // namespace

// Both outputs are cleared before points is read, so points must be a different vector. If only
// the final plane step fails, the result is false but vertices stays filled.
bool hkpGeometryUtility::createConvexGeometry(const std::vector<hkVector4>& points,
                                              std::vector<hkVector4>& vertices,
                                              std::vector<hkVector4>& planes)
{
    vertices.clear();
    planes.clear();
    if (points.size() < 4)
        return false;
    std::vector<float> coords;
    for (const hkVector4& p : points)
    {
        coords.push_back(p.x);
        coords.push_back(p.y);
        coords.push_back(p.z);
    }
    btConvexHullComputer hull;
    // The stride is 12 bytes, three packed floats per point. Fewer than four faces cannot enclose
    // a volume.
    if (hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(points.size()), 0.0f, 0.0f) < 0 ||
        hull.faces.size() < 4)
        return false;
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.push_back(FromBullet(hull.vertices[i]));
    // Derived from the hull's vertices instead of the input, which leaves interior points out of
    // the plane search.
    planes = createPlaneEquationsFromVertices(vertices);
    return !planes.empty();
}

std::vector<hkVector4>
hkpGeometryUtility::createVerticesFromPlaneEquations(const std::vector<hkVector4>& planes)
{
    btAlignedObjectArray<btVector3> corners;
    btGeometryUtil::getVerticesFromPlaneEquations(ToBulletPlanes(planes), corners);
    std::vector<hkVector4> out;
    for (int i = 0; i < corners.size(); ++i)
        out.push_back(FromBullet(corners[i]));
    return out;
}

std::vector<hkVector4>
hkpGeometryUtility::createPlaneEquationsFromVertices(const std::vector<hkVector4>& vertices)
{
    btAlignedObjectArray<btVector3> points;
    for (const hkVector4& v : vertices)
        points.push_back(ToBullet(v));
    btAlignedObjectArray<btVector3> planes;
    btGeometryUtil::getPlaneEquationsFromVertices(points, planes);
    return FromBulletPlanes(planes);
}
