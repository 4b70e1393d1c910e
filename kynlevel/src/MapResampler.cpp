/*
 * Resizes maps of interleaved float or byte channels with a caller's one-dimensional kernel.
 * ResampleByteMap widens its bytes to float and hands them to ResampleFloatMap, which runs
 * FilterPass first down the columns and then along the rows. Each pass asks an AxisSampler for one
 * weighted mean per destination channel. The source is read completely before the destination is
 * written in both resample functions, so the two may share memory.
 */
#include "kynlevel/MapResampler.h"

#include <algorithm>
#include <vector>

namespace
{
// Whole part, dropping the fraction toward zero.
int64_t WholePart(float value)
{
    // Truncation is not floor: -0.5 gives 0, so a position between -1 and 0 still counts as
    // element 0 in Filter.
    return static_cast<int64_t>(value);
}

// The weighted samples of one destination element along one axis of the source.
struct AxisSampler
{
    const float* source;
    uint32_t width;
    uint32_t channels;
    uint32_t length;
    bool vertical;

    // Filter works in along and across; this swaps them back to x and y. The index is computed in
    // 64 bits, so large maps do not wrap.
    float At(int64_t along, int64_t across, uint32_t channel) const
    {
        const int64_t x = vertical ? across : along;
        const int64_t y = vertical ? along : across;
        return source[channel + channels * (x + int64_t{width} * y)];
    }

    // The kernel is centred on position, with taps / 2 entries before it: 3 taps cover offsets -1
    // to 1, 4 taps cover -2 to 1.
    float Filter(float position, float scale, int64_t across, uint32_t channel, const float* kernel,
                 uint32_t taps) const
    {
        float sum = 0.0f;
        float weights = 0.0f;
        const auto half = static_cast<int64_t>(taps / 2);
        for (uint32_t l = 0; l < taps; ++l)
        {
            const int64_t offset = int64_t{l} - half;
            const float w = kernel[l];
            // A scale below 1 means enlarging, where positions fall between elements and are
            // blended. With 2 elements stretched to 4, the second output sits at 0.5 and, for the
            // offset 0 tap, takes half of each element.
            if (scale < 1.0f)
            {
                const float p = position + static_cast<float>(offset);
                const int64_t lo = WholePart(p);
                const int64_t hi = WholePart(p + 1.0f);
                const float a = static_cast<float>(hi) - p;
                if (lo >= 0 && lo < int64_t{length})
                {
                    if (hi < int64_t{length})
                    {
                        sum += (1.0f - a) * w * At(hi, across, channel) + a * w * At(lo, across, channel);
                    }
                    else
                    {
                        // There is no upper neighbour past the last element, so that element takes
                        // the full weight.
                        sum += w * At(lo, across, channel);
                    }
                    weights += w;
                }
            }
            else
            {
                // Shrinking picks whole elements: going from 4 to 2, output 1 sits at 2 and 3 taps
                // read elements 1, 2 and 3.
                const int64_t at = WholePart(position) + offset;
                if (at >= 0 && at < int64_t{length})
                {
                    sum += w * At(at, across, channel);
                    weights += w;
                }
            }
        }
        // Taps outside the map add to neither sum, so dividing by the weights actually used keeps
        // edges from darkening and lets the kernel be unnormalised. A zero total gives 0 instead
        // of a division by zero.
        return weights == 0.0f ? 0.0f : sum / weights;
    }
};
} // namespace

void FilterPass(const float* source, uint32_t sourceWidth, uint32_t sourceHeight, float* destination,
                uint32_t destinationWidth, uint32_t destinationHeight, const float* kernel, uint32_t taps,
                bool vertical, uint32_t channels)
{
    // An empty source has nothing to sample, yet the destination still gets defined contents.
    if (sourceWidth == 0 || sourceHeight == 0)
    {
        std::fill(destination, destination + size_t{destinationWidth} * destinationHeight * channels, 0.0f);
        return;
    }
    if (destinationWidth == 0 || destinationHeight == 0)
    {
        return;
    }
    // Source elements per destination element: 100 rows into 50 gives 2.
    const float ry = static_cast<float>(sourceHeight) / static_cast<float>(destinationHeight);
    const float rx = static_cast<float>(sourceWidth) / static_cast<float>(destinationWidth);
    const AxisSampler sampler{source, sourceWidth, channels, vertical ? sourceHeight : sourceWidth, vertical};
    for (uint32_t j = 0; j < destinationHeight; ++j)
    {
        const float ty = static_cast<float>(j) * ry;
        for (uint32_t i = 0; i < destinationWidth; ++i)
        {
            const float tx = static_cast<float>(i) * rx;
            float* out = destination + size_t{channels} * (i + size_t{destinationWidth} * j);
            for (uint32_t k = 0; k < channels; ++k)
            {
                out[k] = vertical ? sampler.Filter(ty, ry, WholePart(tx), k, kernel, taps)
                                  : sampler.Filter(tx, rx, WholePart(ty), k, kernel, taps);
            }
        }
    }
}

void ResampleFloatMap(const float* source, uint32_t sourceWidth, uint32_t sourceHeight, float* destination,
                      uint32_t destinationWidth, uint32_t destinationHeight, const float* kernel,
                      uint32_t taps, uint32_t channels)
{
    // The intermediate map already has the final height but still the source width, so each pass
    // changes one dimension and has a ratio of 1 in the other.
    std::vector<float> columns(size_t{sourceWidth} * destinationHeight * channels);
    FilterPass(source, sourceWidth, sourceHeight, columns.data(), sourceWidth, destinationHeight, kernel,
               taps, true, channels);
    FilterPass(columns.data(), sourceWidth, destinationHeight, destination, destinationWidth,
               destinationHeight, kernel, taps, false, channels);
}

void ResampleByteMap(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t* destination,
                     uint32_t destinationWidth, uint32_t destinationHeight, const float* kernel,
                     uint32_t taps, uint32_t channels)
{
    const size_t sourceCount = size_t{sourceWidth} * sourceHeight * channels;
    const size_t destinationCount = size_t{destinationWidth} * destinationHeight * channels;
    std::vector<float> in(source, source + sourceCount);
    std::vector<float> out(destinationCount);
    ResampleFloatMap(in.data(), sourceWidth, sourceHeight, out.data(), destinationWidth, destinationHeight,
                     kernel, taps, channels);
    for (size_t i = 0; i < destinationCount; ++i)
    {
        // Negative kernel weights can push a result outside the byte range, and without the clamp
        // 256 would wrap to 0. The fraction is dropped, so 254.9 becomes 254.
        destination[i] = static_cast<uint8_t>(WholePart(std::clamp(out[i], 0.0f, 255.0f)));
    }
}
