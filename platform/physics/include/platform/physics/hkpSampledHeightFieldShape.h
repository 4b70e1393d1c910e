#pragma once

#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpShape.h"

#include <cstdint>
#include <memory>

class btCompoundShape;

// What a sampled height field is made from: its resolution in x and z (at least 2 each) and the scale of one
// grid step in x, y and z.
class hkpSampledHeightFieldBaseCinfo
{
public:
    hkVector4 m_scale = hkVector4(1.0f, 1.0f, 1.0f);
    int32_t m_xRes = 2;
    int32_t m_zRes = 2;
};

// A height field whose samples a subclass supplies (getHeightAtImpl, grid x 0 .. xRes - 1, grid z 0 .. zRes -
// 1). Its local origin is the first sample: grid (x, z) with height h lies at (x, h, z) times the scale.
// Every cell is split along one diagonal, from grid (x + 1, z) to (x, z + 1), unless getTriangleFlipImpl says
// otherwise. Samples may change in place: set m_extents.y below 0 and the height range is found again the
// next time the shape's bounds are needed (a body carrying it is re-inserted into its world for the change to
// be seen).
class hkpSampledHeightFieldShape : public hkpShape
{
public:
    // Samples supplied by the subclass; the only kind the stand-in has, so the type given at construction is
    // not kept.
    static constexpr int32_t HEIGHTFIELD_USER = 2;

    hkpSampledHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info, int32_t heightFieldType);

    virtual float getHeightAtImpl(int32_t x, int32_t z) const = 0;
    virtual bool getTriangleFlipImpl() const = 0;

    // Built at the first use, when the subclass can be asked for its samples.
    btCollisionShape* getBulletShape() const override;

    int32_t m_xRes;
    int32_t m_zRes;
    hkVector4 m_intToFloatScale;
    hkVector4 m_floatToIntScale;
    // The size of the field in grid units (xRes - 1, height range, zRes - 1); y below 0 asks for the height
    // range to be found again.
    mutable hkVector4 m_extents;

protected:
    ~hkpSampledHeightFieldShape() override;

private:
    class Terrain;

    void refreshHeightRange() const;

    mutable std::unique_ptr<Terrain> m_terrain;
    mutable std::unique_ptr<btCompoundShape> m_placed;
};
