#pragma once

#include <cmath>

namespace BRIK
{

// Order of the geometry caches keyed by radii: values within 0.001 fall together.
struct Real32Less
{
    bool operator()(float a, float b) const { return std::fabs(a - b) > 0.001f && a < b; }
};

} // namespace BRIK
