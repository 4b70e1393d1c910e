#include "platform/physics/hkpConvexVerticesShape.h"

#include "BulletConvert.h"
#include "platform/physics/hkpGeometryUtility.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <bit>
#include <cstdint>

namespace
{
// Bullet hands a hull its points one call and one growth at a time, or all at once followed by six searches
// of them for its bounds; a hull of a loaded file is given them in one copy instead. The array is reached the
// one way the language leaves open (names in an explicit instantiation are not access checked).
using HullPointArray = btAlignedObjectArray<btVector3>;
HullPointArray& PointsOf(btConvexHullShape& hull);
template <HullPointArray btConvexHullShape::*Points> struct HullPointsAccess
{
    friend HullPointArray& PointsOf(btConvexHullShape& hull) { return hull.*Points; }
};
template struct HullPointsAccess<&btConvexHullShape::m_unscaledPoints>;

// A Bullet hull made from the whole point array at once, its bounds found in one pass over the points.
class BulletHull : public btConvexHullShape
{
public:
    explicit BulletHull(const std::vector<hkVector4>& points)
    {
        HullPointArray& own = PointsOf(*this);
        own.resize(int(points.size()));
        btVector3* out = &own[0];
        for (const hkVector4& p : points)
            (out++)->setValue(p.x, p.y, p.z);
        // Bullet grows the bounds it caches by the margin as well as those it answers: cache them bare.
        setMargin(0.0f);
        if (!CacheBareBounds(points))
            recalcLocalAabb();
    }

private:
    // Bounds of a run of points; the first of equal values is kept, as Bullet's support search keeps it.
    struct Extremes
    {
        explicit Extremes(const hkVector4& p) : lo(p), hi(p) {}
        void Add(const hkVector4& p)
        {
            Widen(p, p);
            // The top bit is set by a number whose exponent is all ones (an infinity or NaN).
            unbounded |= ((std::bit_cast<uint32_t>(p.x) & 0x7F800000u) + 0x00800000u) |
                         ((std::bit_cast<uint32_t>(p.y) & 0x7F800000u) + 0x00800000u) |
                         ((std::bit_cast<uint32_t>(p.z) & 0x7F800000u) + 0x00800000u);
        }
        // Those of a later run.
        void Add(const Extremes& later)
        {
            Widen(later.lo, later.hi);
            unbounded |= later.unbounded;
        }
        hkVector4 lo;
        hkVector4 hi;
        uint32_t unbounded = 0;

    private:
        static float Less(float v, float than) { return v < than ? v : than; }
        static float More(float v, float than) { return v > than ? v : than; }
        void Widen(const hkVector4& low, const hkVector4& high)
        {
            lo.set(Less(low.x, lo.x), Less(low.y, lo.y), Less(low.z, lo.z));
            hi.set(More(high.x, hi.x), More(high.y, hi.y), More(high.z, hi.z));
        }
    };

    // The extremes Bullet's support search finds, a margin of 0 added and taken off as it does; false where
    // it must search itself (numbers that do not compare). The two halves are walked side by side, so
    // neither waits on the other's comparisons.
    bool CacheBareBounds(const std::vector<hkVector4>& points)
    {
        const size_t half = points.size() / 2;
        Extremes first(points.front());
        Extremes second(points[half]);
        for (size_t i = 0; i < half; ++i)
        {
            first.Add(points[i]);
            second.Add(points[half + i]);
        }
        if (half * 2 < points.size())
            second.Add(points.back());
        first.Add(second);
        if ((first.unbounded & 0x80000000u) != 0)
            return false;
        const btVector3 margin(getMargin(), getMargin(), getMargin());
        setCachedLocalAabb(ToBullet(first.lo) - margin, ToBullet(first.hi) + margin);
        return true;
    }
};
} // namespace

hkpConvexVerticesShape::hkpConvexVerticesShape(const std::vector<hkVector4>& vertices, float radius)
    : hkpConvexShape(hkpShapeType::CONVEX_VERTICES, radius), m_vertices(vertices),
      m_planes(hkpGeometryUtility::createPlaneEquationsFromVertices(vertices))
{
    build();
}

hkpConvexVerticesShape::hkpConvexVerticesShape(const std::vector<hkVector4>& vertices,
                                               const std::vector<hkVector4>& planes, float radius)
    : hkpConvexShape(hkpShapeType::CONVEX_VERTICES, radius), m_vertices(vertices), m_planes(planes)
{
    build();
}

hkpConvexVerticesShape::hkpConvexVerticesShape(std::vector<hkVector4>&& vertices,
                                               std::vector<hkVector4>&& planes, float radius)
    : hkpConvexShape(hkpShapeType::CONVEX_VERTICES, radius), m_vertices(std::move(vertices)),
      m_planes(std::move(planes))
{
    build();
}

void hkpConvexVerticesShape::build()
{
    btConvexHullShape* hull = nullptr;
    if (m_vertices.empty())
    {
        hull = new btConvexHullShape();
        hull->setMargin(0.0f);
        hull->recalcLocalAabb();
    }
    else
    {
        hull = new BulletHull(m_vertices);
    }
    // Bullet grows a hull by its margin outward, as the kit grows it by the convex radius.
    hull->setMargin(getRadius());
    setBulletShape(hull);
}
