/*
 * Works out volume, centre of mass and inertia tensor for a shape of a given mass. The shape, or
 * each child of a collection, is reduced to a box or sphere solid in the body's frame; the mass is
 * shared out by volume and the tensors are summed about the common centre. If one piece is of
 * another kind, the whole shape falls back to Bullet's inertia and the volume of its bounding box.
 */
#include "platform/physics/hkpMassProperties.h"

#include "BulletConvert.h"
#include "KitObjectOf.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpPlacedChildShape.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpSphereShape.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <vector>

namespace
{

constexpr float kPi = 3.14159265358979f;

// One solid piece: its volume, centre and unit-mass inertia tensor about that centre, in the body's frame.
struct Solid
{
    float volume = 0.0f;
    hkVector4 centre;
    float inertia[3][3] = {};
};

// Box and sphere solids, placed by the wrappers around them; false for any other shape.
bool SolidOf(const hkpShape* shape, const hkTransform& place, Solid& out)
{
    const hkpShapeType type = shape->getType();
    if (type == hkpShapeType::CONVEX_TRANSFORM || type == hkpShapeType::CONVEX_TRANSLATE ||
        type == hkpShapeType::TRANSFORM)
    {
        const auto* placed = static_cast<const hkpPlacedChildShape*>(shape);
        // Wrappers may be nested. Multiplying on the right means a point of the child goes through
        // its nearest wrapper first and the outer ones after it.
        return SolidOf(placed->getChildShape(), place * placed->getTransform(), out);
    }
    float local[3] = {};
    if (type == hkpShapeType::BOX)
    {
        const auto* box = static_cast<const hkpBoxShape*>(shape);
        const float r = box->getRadius();
        // The radius is a shell around the box and counts as solid: a half extent of 0.45 with a
        // radius of 0.05 gives a side of 1.0.
        const float x = 2.0f * (box->getHalfExtents().x + r);
        const float y = 2.0f * (box->getHalfExtents().y + r);
        const float z = 2.0f * (box->getHalfExtents().z + r);
        out.volume = x * y * z;
        // Inertia per unit of mass, scaled by each piece's share later: sides 1, 2 and 3 give (4 +
        // 9) / 12, about 1.08, about x.
        local[0] = (y * y + z * z) / 12.0f;
        local[1] = (x * x + z * z) / 12.0f;
        local[2] = (x * x + y * y) / 12.0f;
    }
    else if (type == hkpShapeType::SPHERE)
    {
        const float r = static_cast<const hkpSphereShape*>(shape)->getRadius();
        out.volume = 4.0f / 3.0f * kPi * r * r * r;
        local[0] = local[1] = local[2] = 0.4f * r * r;
    }
    else
        return false;
    // Box and sphere are centred on their own origin, so the translation alone is the centre.
    out.centre = place.translation;
    // R diag(local) R^T.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Brings the inertia from the shape's own axes to the body's: a quarter turn about z
            // swaps the first two diagonal values.
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += place.rotation(i, k) * local[k] * place.rotation(j, k);
            out.inertia[i][j] = sum;
        }
    return true;
}

// All or nothing: the first child that is not a box or sphere inside its wrappers ends the search
// with false. A collection nested in a collection is such a child, since SolidOf does not look
// into collections.
bool SolidsOf(const hkpShape* shape, std::vector<Solid>& solids)
{
    if (const hkpShapeCollection* collection = CollectionOf(shape))
    {
        for (int32_t key = 0; key < collection->getNumChildShapes(); ++key)
        {
            Solid solid;
            if (!SolidOf(collection->getChildShape(key), hkTransform::getIdentity(), solid))
                return false;
            solids.push_back(solid);
        }
        return true;
    }
    Solid solid;
    if (!SolidOf(shape, hkTransform::getIdentity(), solid))
        return false;
    solids.push_back(solid);
    return true;
}

} // namespace

hkpMassProperties hkpMassProperties::computeShapeMassProperties(const hkpShape* shape, float mass)
{
    hkpMassProperties out;
    out.m_mass = mass;
    std::vector<Solid> solids;
    if (!SolidsOf(shape, solids))
    {
        // Bullet gives only three diagonal values, so the tensor gets zeros elsewhere, and the
        // centre of mass stays as constructed.
        btVector3 inertia(0, 0, 0);
        shape->getBulletShape()->calculateLocalInertia(mass, inertia);
        out.m_inertiaDiagonal = FromBullet(inertia);
        for (int i = 0; i < 3; ++i)
            out.m_inertiaTensor.col[i].set(i == 0 ? inertia.x() : 0.0f, i == 1 ? inertia.y() : 0.0f,
                                           i == 2 ? inertia.z() : 0.0f);
        hkAabb box;
        shape->getAabb(hkTransform::getIdentity(), 0.0f, box);
        const hkVector4 size = box.m_max - box.m_min;
        out.m_volume = size.x * size.y * size.z;
        return out;
    }
    for (const Solid& solid : solids)
        out.m_volume += solid.volume;
    // An empty collection or solids without size end here with only mass and volume set; the steps
    // below would divide by zero.
    if (out.m_volume <= 0.0f)
        return out;
    hkVector4 centre;
    // Mean weighted by volume: volumes 1 and 3 centred at x = 0 and x = 4 give x = 3.
    for (const Solid& solid : solids)
        centre = centre + solid.centre * (solid.volume / out.m_volume);
    centre.w = 0.0f;
    float tensor[3][3] = {};
    for (const Solid& solid : solids)
    {
        const float share = mass * solid.volume / out.m_volume;
        const hkVector4 d = solid.centre - centre;
        const float dd[3] = {d.x, d.y, d.z};
        const float lengthSquared = d.lengthSquared3();
        // Parallel axis theorem: a piece of mass 2 whose centre is off by d = (3, 0, 0) adds 2 * 9
        // = 18 to the y and z diagonal entries and nothing to x, on top of its own inertia.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                tensor[i][j] +=
                    share * (solid.inertia[i][j] + (i == j ? lengthSquared : 0.0f) - dd[i] * dd[j]);
    }
    out.m_centerOfMass = centre;
    for (int c = 0; c < 3; ++c)
        out.m_inertiaTensor.col[c].set(tensor[0][c], tensor[1][c], tensor[2][c]);
    // The diagonal of the full tensor, which equals the principal moments only if the other
    // entries are zero.
    out.m_inertiaDiagonal.set(tensor[0][0], tensor[1][1], tensor[2][2]);
    return out;
}
