#pragma once

#include <cstdint>

namespace BRIK
{

// Told after each tested body of a batch placement test.
class PhysicsProgressCallback
{
public:
    virtual ~PhysicsProgressCallback() = default;
    // False stops the test.
    virtual bool OnProgress(uint32_t done, uint32_t total) = 0;
};

} // namespace BRIK
