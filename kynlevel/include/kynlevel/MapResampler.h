#pragma once

#include <cstdint>

// Resizes the terrain's per-texel maps (colour, blend and light maps) with a separable filter: a vertical
// pass and then a horizontal one, each applying the caller's kernel. Element (x, y, channel k) of a W-wide
// image of C channels is at k + C × (x + W × y). Tap l of an n-tap kernel applies at offset l − n / 2. With
// the one-tap kernel {1.0} an enlarged map is interpolated linearly and a shrunk one point-sampled.
//
// A destination element whose taps all fall outside the source gets 0: there is nothing to average.

// One pass along y (vertical) or x, from a source of sourceWidth × sourceHeight into the destination's size.
void FilterPass(const float* source, uint32_t sourceWidth, uint32_t sourceHeight, float* destination,
                uint32_t destinationWidth, uint32_t destinationHeight, const float* kernel, uint32_t taps,
                bool vertical, uint32_t channels);

void ResampleFloatMap(const float* source, uint32_t sourceWidth, uint32_t sourceHeight, float* destination,
                      uint32_t destinationWidth, uint32_t destinationHeight, const float* kernel,
                      uint32_t taps, uint32_t channels);

// Results are stored by their whole part; a kernel with negative or oversized weights is held to 0-255.
void ResampleByteMap(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t* destination,
                     uint32_t destinationWidth, uint32_t destinationHeight, const float* kernel,
                     uint32_t taps, uint32_t channels);
