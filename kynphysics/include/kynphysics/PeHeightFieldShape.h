#pragma once

#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpSampledHeightFieldShape.h"

#include <cstdint>

// The collision shape of a terrain height-field slot: a sampled height field over the slot's copy of the
// heights (sample (x, z) is element z + x * zRes), which the slot owns and keeps alive as long as the shape.
class PeHeightFieldShape final : public hkpSampledHeightFieldShape
{
public:
    PeHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info, float* samples);

    // Callers stay inside the grid.
    void SetHeight(int32_t x, int32_t z, float height)
    {
        m_samples[z + x * m_zRes] = height;
        hkpQueryEdits::note();
    }
    float getHeightAtImpl(int32_t x, int32_t z) const override { return m_samples[z + x * m_zRes]; }
    // Every cell is split along the same diagonal, the one GetHeightAt interpolates over.
    bool getTriangleFlipImpl() const override { return false; }
    // The height of the surface over a local point (x, z); outside the grid the plane of the nearest edge
    // cell goes on.
    float GetHeightAt(float x, float z) const;

private:
    ~PeHeightFieldShape() override = default;

    float* m_samples;
};
