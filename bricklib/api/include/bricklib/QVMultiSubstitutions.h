#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class QVBrick;

// The result of a whole-scene substitution search: one row per scene brick without an identical candidate,
// with the candidates of its design nearest first. Rows and indices must be below their counts; beyond them
// the getters give 0 and null.
class QVMultiSubstitutions : public QVObject
{
public:
    virtual uint32_t GetNumberOfBricks() = 0;
    // The row's scene brick as the public brick it belongs to, with a reference for the caller.
    virtual QVBrick* GetBrick(uint32_t row) = 0;
    virtual uint32_t GetNumberOfSubstitutions(uint32_t row) = 0;
    // With a reference for the caller.
    virtual const QVBrick* GetSubstitution(uint32_t row, uint32_t index) = 0;
};

} // namespace BRIK
