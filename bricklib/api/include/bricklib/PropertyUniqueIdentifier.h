#pragma once

#include "bricklib/Object.h"

#include <cstdint>

namespace BRIK
{

// The property identifier that the bricks placed from one stored model share (0 for none); a change to one
// of those bricks sets it to 0 for all of them.
class PropertyUniqueIdentifier : public Object
{
public:
    explicit PropertyUniqueIdentifier(uint64_t value_ = 0) : value(value_) {}

    uint64_t value;
};

} // namespace BRIK
