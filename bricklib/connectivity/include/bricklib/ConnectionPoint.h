#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/HugePagePool.h"

#include <cstdint>

namespace BRIK
{

class ConnectionField;

// One lattice point of a planar field: what kind of feature sits there, how much of it is still free, and
// the point of another field it is joined to.
struct ConnectionPoint
{
    // Bits 0-1 of the flags: the point state; bits 8 and 9: marks that EvaluatePointRules reads.
    static constexpr uint32_t StateMask = 0x3;
    static constexpr uint32_t RuleMark = 0x100;
    static constexpr uint32_t KnobMark = 0x200;

    bool IsFull() const { return free == 0 && capacity != 0; }

    ConnectionPoint* partner = nullptr;
    ConnectionField* field = nullptr;
    uint32_t flags = 0;
    int8_t kind = 0;
    uint8_t free = 0;
    uint8_t capacity = 0;
    uint8_t knobIndex = 0;
};

// A field's lattice, kept in the huge-page pool beside the field objects the connection search reads.
using ConnectionPointArray = BasicArray<ConnectionPoint, HugePageAllocator<ConnectionPoint>>;

} // namespace BRIK
