#pragma once

#include "platform/physics/hkpSampledHeightFieldShape.h"

#include <vector>

// A sampled height field that keeps its own samples (sample (x, z) is element z + x * zRes): what a physics
// file's height field is read into.
class hkpStorageSampledHeightFieldShape : public hkpSampledHeightFieldShape
{
public:
    // samples holds xRes x zRes values.
    hkpStorageSampledHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info, std::vector<float> samples)
        : hkpSampledHeightFieldShape(info, HEIGHTFIELD_USER), m_storage(std::move(samples))
    {
    }
    float getHeightAtImpl(int32_t x, int32_t z) const override { return m_storage[z + x * m_zRes]; }
    bool getTriangleFlipImpl() const override { return false; }

protected:
    ~hkpStorageSampledHeightFieldShape() override = default;

private:
    std::vector<float> m_storage;
};
