/*
 * Samples a height field at any point by finding its grid cell and interpolating over one of the
 * cell's two triangles.
 */
#include "kynphysics/PeHeightFieldShape.h"

#include <algorithm>

PeHeightFieldShape::PeHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info, float* samples)
    : hkpSampledHeightFieldShape(info, HEIGHTFIELD_USER), m_samples(samples)
{
}

float PeHeightFieldShape::GetHeightAt(float x, float z) const
{
    const float gx = x * m_floatToIntScale.x;
    const float gz = z * m_floatToIntScale.z;
    // Stopping at the resolution minus 2 keeps ix + 1 on the grid; a point outside is extrapolated
    // from the edge cell.
    const int32_t ix = std::clamp(static_cast<int32_t>(gx), 0, m_xRes - 2);
    const int32_t iz = std::clamp(static_cast<int32_t>(gz), 0, m_zRes - 2);
    const float fx = gx - static_cast<float>(ix);
    const float fz = gz - static_cast<float>(iz);
    const float h00 = getHeightAtImpl(ix, iz);
    const float h10 = getHeightAtImpl(ix + 1, iz);
    const float h01 = getHeightAtImpl(ix, iz + 1);
    const float h11 = getHeightAtImpl(ix + 1, iz + 1);
    // The cell is split along the diagonal from h10 to h01. With fx = 0.75 and fz = 0.5 the sum is
    // 1.25, so the far triangle applies: h10 + 0.5 * (h11 - h10) - 0.25 * (h11 - h01).
    const float h = fx + fz > 1.0f ? h10 + fz * (h11 - h10) + (fx - 1.0f) * (h11 - h01)
                                   : h00 + fz * (h01 - h00) + fx * (h10 - h00);
    return h * m_intToFloatScale.y;
}
