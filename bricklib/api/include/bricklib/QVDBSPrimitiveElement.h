#pragma once

#include "bricklib/PrimitiveElement.h"

#include <cstdint>

namespace BRIK
{

class QVBrickImplementation;

// A placed primitive with the public brick of its part and that part's index there, so a pick or a
// connection found in the scene leads to the public brick.
class QVDBSPrimitiveElement : public PrimitiveElement
{
public:
    using PrimitiveElement::PrimitiveElement;

    QVBrickImplementation* publicBrick = nullptr;
    uint32_t partIndex = 0;
};

} // namespace BRIK
