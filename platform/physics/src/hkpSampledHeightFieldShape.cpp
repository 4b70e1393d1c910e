/*
 * Gives Bullet a height field that reads its samples straight from the kit shape, without a copy
 * of them. The first getBulletShape call scans the heights and builds a terrain inside a one-child
 * compound, whose offset undoes Bullet's centring. Later calls return the same compound, after a
 * new scan if m_extents.y has been made negative. Heights and ranges stay unscaled until Bullet's
 * local scaling or the compound's offset applies the scale.
 */
#include "platform/physics/hkpSampledHeightFieldShape.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

// Bullet's height field reading the kit shape's samples, with the height range it fixes at construction made
// refreshable. Bullet centres its fields on their bounds; the compound around it moves the first sample back
// to the local origin.
class hkpSampledHeightFieldShape::Terrain : public btHeightfieldTerrainShape
{
public:
    // The range is passed in because the base is constructed before m_kit is bound, when no sample
    // can be read through it. The 1 makes y the up axis.
    Terrain(const hkpSampledHeightFieldShape& kit, float minHeight, float maxHeight)
        : btHeightfieldTerrainShape(kit.m_xRes, kit.m_zRes, &m_unused, minHeight, maxHeight, 1,
                                    kit.getTriangleFlipImpl()),
          m_kit(kit)
    {
    }

    // Bullet's x is the kit's x, its length axis the kit's z.
    btScalar getRawHeightFieldValue(int x, int y) const override { return m_kit.getHeightAtImpl(x, y); }

    void SetHeightRange(float minHeight, float maxHeight)
    {
        m_minHeight = minHeight;
        m_maxHeight = maxHeight;
        m_localAabbMin.setY(minHeight);
        m_localAabbMax.setY(maxHeight);
        // Bullet subtracts this midpoint from each height, so it must follow the range: 2 to 6
        // puts it at 4.
        m_localOrigin = btScalar(0.5) * (m_localAabbMin + m_localAabbMax);
    }
    float GetOriginY() const { return m_localOrigin.y(); }

private:
    // Bullet keeps a data pointer it never reads here.
    static constexpr float m_unused = 0.0f;
    const hkpSampledHeightFieldShape& m_kit;
};

namespace
{
void HeightRange(const hkpSampledHeightFieldShape& shape, float& minHeight, float& maxHeight)
{
    // Starts from a real sample, since starting from zero would stretch the range of a field lying
    // wholly above or below it.
    minHeight = maxHeight = shape.getHeightAtImpl(0, 0);
    for (int32_t x = 0; x < shape.m_xRes; ++x)
    {
        for (int32_t z = 0; z < shape.m_zRes; ++z)
        {
            const float h = shape.getHeightAtImpl(x, z);
            minHeight = std::min(minHeight, h);
            maxHeight = std::max(maxHeight, h);
        }
    }
}
} // namespace

// At least two samples each way are kept, enough for one cell. The scale is inverted, so none of
// its parts may be zero. The height extent of -1 stands for a range not yet measured, as a
// measured one is never negative.
hkpSampledHeightFieldShape::hkpSampledHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info,
                                                       int32_t /*heightFieldType*/)
    : hkpShape(hkpShapeType::SAMPLED_HEIGHT_FIELD), m_xRes(std::max(info.m_xRes, 2)),
      m_zRes(std::max(info.m_zRes, 2)), m_intToFloatScale(info.m_scale),
      m_floatToIntScale(1.0f / info.m_scale.x, 1.0f / info.m_scale.y, 1.0f / info.m_scale.z),
      m_extents(static_cast<float>(m_xRes - 1), -1.0f, static_cast<float>(m_zRes - 1))
{
}

hkpSampledHeightFieldShape::~hkpSampledHeightFieldShape() = default;

btCollisionShape* hkpSampledHeightFieldShape::getBulletShape() const
{
    if (m_placed == nullptr)
    {
        float minHeight = 0.0f, maxHeight = 0.0f;
        HeightRange(*this, minHeight, maxHeight);
        m_terrain = std::make_unique<Terrain>(*this, minHeight, maxHeight);
        m_terrain->setLocalScaling(btVector3(m_intToFloatScale.x, m_intToFloatScale.y, m_intToFloatScale.z));
        m_terrain->setUserPointer(const_cast<hkpSampledHeightFieldShape*>(this));
        m_placed = std::make_unique<btCompoundShape>(false, 1);
        m_placed->setUserPointer(const_cast<hkpSampledHeightFieldShape*>(this));
        m_extents.y = maxHeight - minHeight;
        btTransform centre;
        centre.setIdentity();
        // Five samples at an x scale of 2 give 4 * 0.5 * 2 = 4, which moves a field spanning -4 to
        // 4 onto 0 to 8.
        centre.setOrigin(btVector3((m_xRes - 1) * 0.5f * m_intToFloatScale.x,
                                   m_terrain->GetOriginY() * m_intToFloatScale.y,
                                   (m_zRes - 1) * 0.5f * m_intToFloatScale.z));
        m_placed->addChildShape(centre, m_terrain.get());
    }
    else if (m_extents.y < 0.0f)
    {
        refreshHeightRange();
    }
    return m_placed.get();
}

// Needs the terrain and compound to exist already. Both are changed in place, so bodies holding
// the compound keep a valid pointer.
void hkpSampledHeightFieldShape::refreshHeightRange() const
{
    float minHeight = 0.0f, maxHeight = 0.0f;
    HeightRange(*this, minHeight, maxHeight);
    m_terrain->SetHeightRange(minHeight, maxHeight);
    m_extents.y = maxHeight - minHeight;
    btTransform centre = m_placed->getChildTransform(0);
    centre.getOrigin().setY(m_terrain->GetOriginY() * m_intToFloatScale.y);
    // The last argument has the compound recompute its own bounds as well.
    m_placed->updateChildTransform(0, centre, true);
}
